// Measures the autoplay player: plays seeded games headless, back to back, and
// prints the bounces of every game and their distribution.
//
//   fw_autoplay [--profile phone] [--games 100] [--seed 1] [--mode normal|extreme|alternate]
//               [--max-bounces N] [--quiet]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/HeadlessGame.h"
#include "autoplay/Install.h"
#include "autoplay/Session.h"
#include "game/Game.h"
#include "platform/sdl/OptionTable.h"

// Parses the options, looks up the device profile, then alternates one headless frame with one
// step of the session until the session says it is done. An unknown profile exits with 2, and a
// refused parse with the code the option table set.
int main(int argc, char** argv) {
    std::string profile = "phone";
    bool quiet = false;
    autoplay::SessionOptions sessionOptions;
    sessionOptions.games = 100;
    eng::OptionTable table;
    table.text("--profile", "NAME", "the device profile (default phone)", profile);
    table.whole("--games", "N", "games to play (default 100)", sessionOptions.games, 1);
    table.whole("--seed", "N", "game i is played with seed N + i (default 1)", sessionOptions.seed);
    table.add({"--mode", "MODE", "normal, extreme or alternate", false, false,
               [&](const std::string& v) { return autoplay::readMode("--mode", v, sessionOptions.mode); }});
    table.whole("--max-bounces", "N", "end a game that reaches N bounces", sessionOptions.maxBounces, 0);
    table.flag("--quiet", "only the distribution, not every game", quiet);
    int exitCode = 0;
    if (!table.parse(argc, argv, exitCode)) return exitCode;
    const eng::DeviceProfile* device = harness::ProfileNamed(profile);
    if (!device) {
        std::fprintf(stderr, "fw_autoplay: unknown profile %s\n", profile.c_str());
        return 2;
    }
    harness::HeadlessOptions options;
    options.device = *device;
    // The same seed goes to the headless game and to the session.
    options.seed = sessionOptions.seed;
    options.assetDir = FW_ASSET_DIR;
    options.debugLines = false;  // only the tool's own lines
    harness::HeadlessGame headless(options);
    Game& game = headless.CreateGame();
    // Declared after the headless game, so it is destroyed first, while the game it was given
    // still exists.
    autoplay::Session session(game, sessionOptions);
    // With --quiet the callback stays unset and only the closing summary is printed.
    if (!quiet) {
        session.onGameOver = [](const autoplay::GameResult& r) {
            std::printf("game %d (%s, seed %u): %d bounces, %ld frames%s%s\n", r.index,
                        r.extreme ? "extreme" : "normal", r.seed, r.score, r.frames, r.ballLost ? ", ball lost" : "",
                        r.capped ? ", capped" : "");
            // Flushed after each game so that progress shows at once even when the output goes to
            // a pipe or a file.
            std::fflush(stdout);
        };
    }
    // The frame runs before the session looks at the game, so at least one frame is always played.
    // Passing false skips drawing.
    do headless.Frame(false);
    while (session.AfterFrame());
    std::printf("%s: %s", profile.c_str(), autoplay::Report(session.results()).c_str());
    std::printf("swipes %ld, abandoned %ld\n", session.player().swipes(), session.player().abandoned());
    return 0;
}
