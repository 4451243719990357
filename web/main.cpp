// The game in a browser. The page's main loop calls the runner's per-frame
// step (no blocking loop, so no ASYNCIFY); progress lives on the browser's
// persistent storage (IndexedDB through IDBFS), loaded before the game starts
// and written back after every commit of the store.
#include <emscripten.h>

#include <iostream>
#include <memory>

#include "app/AppDelegate.h"
#include "app/AssetCheck.h"
#include "app/Options.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/sdl/Application.h"
#include "platform/sdl/RunOptions.h"

namespace {

constexpr const char* kStoreFolder = "/progress";

eng::RunOptions g_options;
GameRunOptions g_gameOptions;
// The engine of the one game a page plays, made when it starts and destroyed
// when it ends, after the delegate.
std::unique_ptr<eng::Engine> g_engine;
std::unique_ptr<AppDelegate> g_app;

// Mounts IndexedDB at `folder`, loads what it holds, then starts the game.
// Each later sync writes the folder back; one asked for while another runs
// follows it, so the last commit always reaches the browser's storage.
EM_JS(void, mountProgress, (const char* folderName), {
    const folder = UTF8ToString(folderName);
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    let syncing = false;
    let again = false;
    Module.fwSyncProgress = function() {
        if (syncing) {
            again = true;
            return;
        }
        syncing = true;
        FS.syncfs(
            false, function(err) {
                syncing = false;
                if (err) console.warn("fourwalls: progress not saved to the browser: " + err);
                if (Module.onProgressSaved) Module.onProgressSaved(err);
                if (again) {
                    again = false;
                    Module.fwSyncProgress();
                }
            });
    };
    // Whether a commit is still on its way to the browser's storage.
    Module.fwSyncPending = function() { return syncing || again; };
    FS.syncfs(
        true, function(err) {
            if (err) console.warn("fourwalls: stored progress could not be read: " + err);
            Module.ccall("fw_start", null, [], []);
        });
});

EM_JS(void, syncProgress, (), { Module.fwSyncProgress(); });
EM_JS(void, tellPage, (const char* what), {
    const hook = Module[UTF8ToString(what)];
    if (hook) hook();
});

void endGame() {
    g_app.reset();
    g_engine.reset();
    tellPage("onGameEnded");
}

void frame() {
    eng::Application& runner = eng::Application::instance();
    if (!runner.step()) {
        emscripten_cancel_main_loop();
        runner.finish();
        endGame();
    }
}

}  // namespace

// Called from the page once the stored progress is loaded into the file system.
extern "C" EMSCRIPTEN_KEEPALIVE void fw_start() {
    g_engine = std::make_unique<eng::Engine>();
    eng::Application& runner = eng::Application::instance();
    runner.missingAssets = MissingAssets;
    g_app = std::make_unique<AppDelegate>(g_gameOptions);
    if (!runner.start(*g_app, g_options)) {
        std::cerr << "fourwalls: the game could not start (" << runner.finish() << ")\n";
        endGame();
        return;
    }
    // Each commit is written through to IndexedDB; a sync already running is
    // followed by one more, so the last commit always reaches it.
    eng::KeyValueStore::instance().afterCommit = [] { syncProgress(); };
    tellPage("onGameStarted");
    emscripten_set_main_loop(frame, 0, 0);
}

// A stored whole number, for the page's own checks (the web test reads one
// back after a reload).
extern "C" EMSCRIPTEN_KEEPALIVE int fw_stored_integer(const char* key) {
    // Before the game starts and after it ends nothing stored is in reach.
    if (!eng::Engine::find()) return 0;
    return eng::KeyValueStore::instance().getIntegerForKey(key);
}

int main(int argc, char** argv) {
    int exitCode = 0;
    // The page passes the profile it picked and, when its address asks, a seed.
    eng::OptionTable table;
    eng::addRunOptions(table, g_options);
    AddSeedOption(table, g_gameOptions);
    if (!table.parse(argc, argv, exitCode)) return exitCode;
    g_options.headless = false;
    g_options.assetDir = "/assets";
    g_options.storePath = std::string(kStoreFolder) + "/progress.db";

    mountProgress(kStoreFolder);
    // The runtime stays up after main returns; the page's loop drives the game.
    return 0;
}
