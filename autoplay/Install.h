#pragma once
// Hooks the autoplay player into the runner. With "--autoplay" every game
// from the first start on is played by the AutoPlayer, in a window (to watch)
// or headless (to measure); with "--games N" the runner quits after N games, and "--report [FILE]" writes the bounces
// per game and their distribution to FILE (or standard output).
//
//   build/app/fourwalls --headless --autoplay --games 100 --seed 1 --report
#include <string>

#include "autoplay/Session.h"

namespace eng {
class Application;
class OptionTable;
}  // namespace eng

namespace autoplay {

// What the command line asks of the player in code.
struct Options {
    bool enabled = false;    // --autoplay
    bool report = false;     // --report
    std::string reportFile;  // empty: standard output
    SessionOptions session;  // --games, --autoplay-mode, --autoplay-seed, --max-bounces
};

// The options above as rows of the runner's table; each but --autoplay plays
// only with --autoplay. The table fills `options`, which must outlive it.
void addOptions(eng::OptionTable& table, Options& options);

// Reads "normal", "extreme", "alternate" or "classic" into `mode`; an error
// text naming `option` otherwise.
std::string readMode(const std::string& option, const std::string& text, Mode& mode);

// Call before Application::run. Returns false (and sets `error`) when the
// report cannot be written; plays nothing unless `options.enabled`.
bool install(eng::Application& app, const Options& options, std::string* error = nullptr);

}  // namespace autoplay
