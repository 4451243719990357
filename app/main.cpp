#include <iostream>

#include "app/AppDelegate.h"
#include "app/AssetCheck.h"
#include "app/Options.h"
#include "game/Game.h"
#include "autoplay/Install.h"
#include "platform/Engine.h"
#include "platform/sdl/Application.h"

namespace {

// A replay's run ends with its game: the final score on standard output, and
// where it went otherwise on standard error.
void reportPlayback(const Game::PlaybackResult& result) {
    eng::Application& runner = eng::Application::instance();
    if (!result.stopped) std::cout << "score " << result.score << " frames " << result.frames << std::endl;
    if (result.stopped)
        std::cerr << "fourwalls: replay stopped by the player at frame " << result.frames << "\n";
    else if (!result.reached)
        std::cerr << "fourwalls: replay diverged at frame " << result.divergedAt << "\n";
    runner.setExitStatus(result.reached ? 0 : 1);
    runner.quit();
}

}  // namespace

int main(int argc, char** argv) {
    // The engine first and gone last: the delegate, the runner's run and the
    // game all live inside it.
    eng::Engine engine;
    AppOptions options;
    int exitCode = 0;
    if (!AppOptionTable(options).parse(argc, argv, exitCode)) return exitCode;
    if (!options.game.replayFile.empty()) {
        // A file that is not a replay stops the run before anything else happens.
        try {
            auto replay = std::make_shared<replay::Replay>(replay::Load(options.game.replayFile));
            options.run.device = {"replay", replay->width, replay->height, replay->dpi};
            options.game.replay = std::move(replay);
        } catch (const replay::ReplayError& e) {
            std::cerr << "fourwalls: " << e.what() << '\n';
            return 2;
        }
    }
    const ScratchStore scratch(options);
    if (scratch.failed()) return 1;
    std::string autoplayError;
    if (!autoplay::install(eng::Application::instance(), options.autoplay, &autoplayError)) {
        std::cerr << "fourwalls: " << autoplayError << '\n';
        return 2;
    }

    eng::Application::instance().missingAssets = MissingAssets;
    options.game.showKeys = true;  // a desktop has a keyboard
    const bool replaying = options.game.replay != nullptr;
    options.game.onGameCreated = [replaying](Game& game) {
        game.crashText = &eng::Application::instance().crashText;
        if (replaying) game.onPlaybackEnded = reportPlayback;
    };
    AppDelegate app(options.game);
    return eng::Application::instance().run(app, options.run);
}
