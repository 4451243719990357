#include <iostream>

#include "app/AppDelegate.h"
#include "app/AssetCheck.h"
#include "autoplay/Install.h"
#include "platform/sdl/Application.h"

int main(int argc, char** argv) {
    // The game's own options, then the autoplay player's: the runner accepts
    // these besides its own, and nothing else.
    std::vector<eng::PassOption> passOn{
        {"--start", "MODE", "normal, extreme or classic: press Play, Extreme or Classic once the splash ends"},
        {"--seed", "N", "fix the random seed (0 plays as the default seed 4357); otherwise from the clock"},
        {"--verbose", "", "the paddle's debug line on standard output, as the phone prints it"},
    };
    for (eng::PassOption& o : autoplay::passOptions()) passOn.push_back(std::move(o));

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
