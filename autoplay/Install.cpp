#include "autoplay/Install.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "autoplay/Session.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "platform/sdl/Application.h"
#include "platform/Director.h"

namespace autoplay {

namespace {

// A prompt the player cannot answer by swiping (the consent question) is
// dismissed after this many frames, as a person would tap it away.
constexpr int kDialogPatienceFrames = 60;

struct Installed {
    CommandLine commandLine;
    std::unique_ptr<Session> session;
    int dialogFrames = 0;
};

unsigned SeedFrom(const std::vector<std::string>& extra, unsigned fallback) {
    for (size_t i = 0; i + 1 < extra.size(); ++i)
        if (extra[i] == "--seed") return static_cast<unsigned>(std::strtoul(extra[i + 1].c_str(), nullptr, 10));
    return fallback;
}

}  // namespace

bool install(eng::Application& app, eng::RunOptions& options, std::string* error) {
    std::string problem;
    auto parsed = ParseCommandLine(options.extra, problem);
    if (!parsed) {
        if (error) *error = problem;
        return false;
    }
    options.extra = WithoutAutoplayOptions(options.extra);
    if (!parsed->autoplay) return true;
    bool seedGiven = false;
    for (const std::string& a : options.extra) seedGiven |= a == "--autoplay-seed";
    if (!seedGiven) parsed->session.seed = SeedFrom(options.extra, parsed->session.seed);

    auto state = std::make_shared<Installed>();
    state->commandLine = *parsed;
    app.afterFrame = [state, &app](unsigned long) {
        Game* game = GameData::Instance()->getGamePointer();
        if (!game) return;
        auto& director = eng::Director::instance();
        if (director.getRunningScene() != game->getScene()) {
            if (++state->dialogFrames >= kDialogPatienceFrames && director.sceneCount() > 1) {
                director.popScene();
                state->dialogFrames = 0;
            }
            return;
        }
        state->dialogFrames = 0;
        if (!state->session) {
            state->session = std::make_unique<Session>(*game, state->commandLine.session);
            if (state->commandLine.report) {
                state->session->onGameOver = [](const GameResult& r) {
                    std::printf("game %d (%s, seed %u): %d bounces, %ld frames%s%s\n", r.index,
                                r.extreme ? "extreme" : "normal", r.seed, r.score, r.frames,
                                r.ballLost ? ", ball lost" : "", r.capped ? ", capped" : "");
                    std::fflush(stdout);
                };
            }
        }
        if (!state->session->AfterFrame()) {
            if (state->commandLine.report) std::printf("%s", Report(state->session->results()).c_str());
            std::fflush(stdout);
            app.quit();
        }
    };
    return true;
}

}  // namespace autoplay
