#include <iostream>

#include "app/AppDelegate.h"
#include "app/AssetCheck.h"
#include "app/Options.h"
#include "autoplay/Install.h"
#include "platform/Engine.h"
#include "platform/sdl/Application.h"

int main(int argc, char** argv) {
    // The engine first and gone last: the delegate, the runner's run and the
    // game all live inside it.
    eng::Engine engine;
    const std::vector<eng::PassOption> passOn = GameOptionsPassedOn();

    eng::RunOptions options;
    int exitCode = 0;
    if (!eng::parseRunOptions(argc, argv, options, exitCode, passOn)) return exitCode;
    std::string autoplayError;
    if (!autoplay::install(eng::Application::instance(), options, &autoplayError)) {
        std::cerr << "fourwalls: " << autoplayError << '\n';
        return 2;
    }

    GameRunOptions gameOptions = parseGameRunOptions(options.extra);
    if (!gameOptions.error.empty()) {
        std::cerr << "fourwalls: " << gameOptions.error << '\n';
        return 2;
    }
    for (const std::string& arg : gameOptions.unknown) {
        std::cerr << "fourwalls: unknown option " << arg << '\n';
        return 2;
    }

    eng::Application::instance().missingAssets = MissingAssets;
    AppDelegate app(gameOptions);
    return eng::Application::instance().run(app, options);
}
