// Measures the autoplay player: plays seeded games headless, back to back, and
// prints the bounces of every game and their distribution.
//
//   fw_autoplay [--profile phone] [--games 100] [--seed 1] [--mode normal|extreme|alternate]
//               [--max-bounces N] [--quiet]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/HeadlessGame.h"
#include "autoplay/Session.h"
#include "game/Game.h"

int main(int argc, char** argv) {
    std::string profile = "phone";
    bool quiet = false;
    std::vector<std::string> sessionArgs = {"--autoplay", "--games", "100"};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--profile" && i + 1 < argc)
            profile = argv[++i];
        else if (a == "--quiet")
            quiet = true;
        else if (a == "--seed" && i + 1 < argc)
            sessionArgs.insert(sessionArgs.end(), {"--autoplay-seed", argv[++i]});
        else if (a == "--mode" && i + 1 < argc)
            sessionArgs.insert(sessionArgs.end(), {"--autoplay-mode", argv[++i]});
        else if ((a == "--games" || a == "--max-bounces") && i + 1 < argc)
            sessionArgs.insert(sessionArgs.end(), {a, argv[++i]});
        else {
            std::fprintf(stderr, "fw_autoplay: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::string error;
    auto commandLine = autoplay::ParseCommandLine(sessionArgs, error);
    const eng::DeviceProfile* device = harness::ProfileNamed(profile);
    if (!commandLine || !device) {
        std::fprintf(stderr, "fw_autoplay: %s\n", device ? error.c_str() : "unknown profile");
        return 2;
    }
    harness::HeadlessOptions options;
    options.device = *device;
    options.seed = commandLine->session.seed;
    options.assetDir = FW_ASSET_DIR;
    options.debugLines = false;  // only the tool's own lines
    harness::HeadlessGame headless(options);
    Game& game = headless.CreateGame();
    autoplay::Session session(game, commandLine->session);
    if (!quiet) {
        session.onGameOver = [](const autoplay::GameResult& r) {
            std::printf("game %d (%s, seed %u): %d bounces, %ld frames%s%s\n", r.index,
                        r.extreme ? "extreme" : "normal", r.seed, r.score, r.frames, r.ballLost ? ", ball lost" : "",
                        r.capped ? ", capped" : "");
            std::fflush(stdout);
        };
    }
    do headless.Frame(false);
    while (session.AfterFrame());
    std::printf("%s: %s", profile.c_str(), autoplay::Report(session.results()).c_str());
    std::printf("swipes %ld, abandoned %ld\n", session.player().swipes(), session.player().abandoned());
    return 0;
}
