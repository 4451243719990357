#pragma once
// Hooks the autoplay player into the runner. With "--autoplay" among the
// runner's extra options, every game from the first start on is played by the
// AutoPlayer, in a window (to watch) or headless (to measure); with "--games
// N" the runner quits after N games, and "--report" prints the bounces per
// game and their distribution.
//
//   build/app/fourwalls --headless --autoplay --games 100 --seed 1 --report
#include <string>

namespace eng {
class Application;
struct RunOptions;
}

namespace autoplay {

// Call before Application::run, before the game reads its own options: the
// autoplay options are taken out of `options.extra` ("--seed" stays, the
// game needs it too). Returns false (and sets `error`) for malformed autoplay
// options; plays nothing without "--autoplay".
bool install(eng::Application& app, eng::RunOptions& options, std::string* error = nullptr);

}  // namespace autoplay
