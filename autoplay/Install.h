#pragma once
// Hooks the autoplay player into the runner. With "--autoplay" among the
// runner's extra options, every game from the first start on is played by the
// AutoPlayer, in a window (to watch) or headless (to measure); with "--games
// N" the runner quits after N games, and "--report [FILE]" writes the bounces
// per game and their distribution to FILE (or standard output).
//
//   build/app/fourwalls --headless --autoplay --games 100 --seed 1 --report
#include <string>
#include <vector>

namespace eng {
class Application;
struct PassOption;
struct RunOptions;
}  // namespace eng

namespace autoplay {

// The options above, as the runner lists and accepts them.
std::vector<eng::PassOption> passOptions();

// Call before Application::run, before the game reads its own options: the
// autoplay options are taken out of `options.extra` ("--seed" stays, the
// game needs it too). Returns false (and sets `error`) for malformed autoplay
// options; plays nothing without "--autoplay".
bool install(eng::Application& app, eng::RunOptions& options, std::string* error = nullptr);

}  // namespace autoplay
