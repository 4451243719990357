// The game in a browser. The page's main loop calls the runner's per-frame
// step (no blocking loop, so no ASYNCIFY); progress lives on the browser's
// persistent storage (IndexedDB through IDBFS), loaded before the game starts
// and written back after every commit of the store and when the page hides.
// The page loads one density's package; the backgrounds a player picks are
// fetched when the game comes to show them.
#include <SDL.h>
#include <emscripten.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "app/AppDelegate.h"
#include "app/AssetCheck.h"
#include "app/Options.h"
#include "game/Constants.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "menus/MenuManager.h"
#include "platform/Director.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Node.h"
#include "platform/sdl/Application.h"
#include "platform/sdl/RunOptions.h"

namespace {

constexpr const char* kStoreFolder = "/progress";
constexpr const char* kAssetFolder = "/assets";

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
            if (Module.onProgressLoaded) Module.onProgressLoaded();
            Module.ccall("fw_start", null, [], []);
        });
});

EM_JS(void, syncProgress, (), { Module.fwSyncProgress(); });

// Fetches a picture left out of the package (later/NAME) into the asset
// folder, once; a failed fetch may be asked for again a few seconds on.
EM_JS(void, fetchLater, (const char* fileName, const char* folderName), {
    const name = UTF8ToString(fileName);
    const folder = UTF8ToString(folderName);
    const asked = Module.fwLaterAsked || (Module.fwLaterAsked = new Set());
    if (asked.has(name)) return;
    asked.add(name);
    fetch("later/" + name)
        .then(function(response) {
            if (!response.ok) throw new Error(response.status);
            return response.arrayBuffer();
        })
        .then(function(bytes) {
            FS.writeFile(folder + "/" + name, new Uint8Array(bytes));
            if (Module.onLaterFetched) Module.onLaterFetched("later/" + name);
        })
        .catch(function(err) {
            console.warn("fourwalls: " + name + " could not be fetched: " + err);
            setTimeout(
                function() { asked.delete(name); }, 5000);
        });
});
EM_JS(void, tellPage, (const char* what), {
    const hook = Module[UTF8ToString(what)];
    if (hook) hook();
});

bool inAssets(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::string(kAssetFolder) + "/" + name, ec);
}

// The backgrounds are not in the package: the one the game shows is fetched
// (a returning player's choice, or one just picked), and on the unlock screen
// the one its button shows next. One that arrives after the game asked for
// it is put in place then.
void keepBackgroundsAtHand() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    auto* game = scene ? dynamic_cast<Game*>(scene->getChildByTag(0)) : nullptr;
    if (!game) return;  // the dialog or classic mode is on top; the game's scene waits beneath
    static const char* const Pictures[] = {nullptr, "bg3", "bg4", "bg5", "bg6"};
    const int index = game->GetBackgroundSelected();
    if (index < 1 || index > 4) return;
    const std::string shown = PictureName(Pictures[index]);
    if (!inAssets(shown)) fetchLater(shown.c_str(), kAssetFolder);
    const eng::Menu* button = MenuManager::Instance()->GetBackgroundButton();
    if (button && button->isVisible() && index < 4) {
        const std::string next = PictureName(Pictures[index + 1]);
        if (!inAssets(next)) fetchLater(next.c_str(), kAssetFolder);
    }
    if (game->GetSplashFrames() >= Game::SplashFrameCount && !game->getChildByTag(Game::BackgroundTagBase + index) &&
        inAssets(shown))
        game->SetBackground(false);
}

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
        return;
    }
    static bool drawn = false;
    if (!drawn) {
        drawn = true;
        tellPage("onFirstFrame");
    }
    keepBackgroundsAtHand();
}

// The page is hidden or shown again (another tab, the phone's home screen):
// the runner hears it as the app going to the background or coming back.
void tellRunner(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

}  // namespace

// Called from the page once the stored progress is loaded into the file system.
extern "C" EMSCRIPTEN_KEEPALIVE void fw_start() {
    g_engine = std::make_unique<eng::Engine>();
    eng::Application& runner = eng::Application::instance();
    // The page's package holds one density: what this screen's class draws.
    const int screenClass = GameData::ScreenProportionFor(static_cast<float>(g_options.device.width),
                                                          static_cast<float>(g_options.device.height));
    runner.missingAssets = [screenClass](const std::vector<std::string>& folders) {
        return MissingScreenAssets(folders, screenClass);
    };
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

// The page went out of sight: the runner goes to the background at once (its
// frames stop; no frame is drawn), the page's loop pauses, and what the
// store holds is committed and written to the browser before the page may be
// closed.
extern "C" EMSCRIPTEN_KEEPALIVE void fw_hidden() {
    if (!g_app) return;
    tellRunner(SDL_APP_WILLENTERBACKGROUND);
    eng::Application::instance().step();
    emscripten_pause_main_loop();
    eng::KeyValueStore::instance().flush();
    syncProgress();
}

// Shown again: the game goes on from where it stopped.
extern "C" EMSCRIPTEN_KEEPALIVE void fw_shown() {
    if (!g_app) return;
    tellRunner(SDL_APP_DIDENTERFOREGROUND);
    emscripten_resume_main_loop();
}

// Whether the game's frames run (the page's check of the pause).
extern "C" EMSCRIPTEN_KEEPALIVE int fw_running() {
    if (!eng::Engine::find()) return 0;
    return eng::Director::instance().isAnimating() ? 1 : 0;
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
    g_options.assetDir = kAssetFolder;
    g_options.storePath = std::string(kStoreFolder) + "/progress.db";

    mountProgress(kStoreFolder);
    // The runtime stays up after main returns; the page's loop drives the game.
    return 0;
}
