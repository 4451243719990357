#pragma once
// The command line of the game's runner: one option table, read once. The
// runner, the game and the player in code each add their own rows with typed
// fields, and each layer is handed its own part.
#include "app/AppDelegate.h"
#include "autoplay/Install.h"
#include "platform/sdl/Application.h"
#include "platform/sdl/OptionTable.h"
#include "platform/sdl/RunOptions.h"

struct AppOptions {
    eng::RunOptions run;
    GameRunOptions game;
    autoplay::Options autoplay;
};

// The game's rows: --start, --seed, --verbose, --colour-assist.
void AddGameOptions(eng::OptionTable& table, GameRunOptions& game);
// --seed alone (the browser's page passes no other game option).
void AddSeedOption(eng::OptionTable& table, GameRunOptions& game);

// Every option the runner takes: its own, the game's and the autoplay
// player's. --seed fixes the clock and, unless --autoplay-seed is given, the
// autoplayed games' seeds too. The table fills `options`, which must outlive it.
eng::OptionTable AppOptionTable(AppOptions& options);

// The player in code never plays on the player's own progress unless the
// store is named: without --store an autoplayed run gets a fresh store in a
// new temporary folder, removed with it. Says so in one line on standard
// error. Does nothing otherwise.
class ScratchStore {
public:
    explicit ScratchStore(AppOptions& options);
    ~ScratchStore();
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;
    const std::string& folder() const { return m_folder; }  // empty: none made
    bool failed() const { return m_failed; }                // no folder could be made

private:
    std::string m_folder;
    bool m_failed = false;
};
