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
    AppOptions options;
    int exitCode = 0;
    if (!AppOptionTable(options).parse(argc, argv, exitCode)) return exitCode;
    const ScratchStore scratch(options);
    if (scratch.failed()) return 1;
    std::string autoplayError;
    if (!autoplay::install(eng::Application::instance(), options.autoplay, &autoplayError)) {
        std::cerr << "fourwalls: " << autoplayError << '\n';
        return 2;
    }

    eng::Application::instance().missingAssets = MissingAssets;
    options.game.showKeys = true;  // a desktop has a keyboard
    AppDelegate app(options.game);
    return eng::Application::instance().run(app, options.run);
}
