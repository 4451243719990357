#include "bench/BenchSetup.h"

#include <fstream>
#include <stdexcept>

#include "game/Game.h"
#include "game/GameData.h"

namespace bench {

std::unique_ptr<PlayedGame> StartPlayedGame(const std::string& profile, bool extreme, int warmFrames, unsigned seed,
                                            bool render) {
    const eng::DeviceProfile* device = autoplay::ProfileNamed(profile);
    if (!device) throw std::runtime_error("no device profile " + profile);
    autoplay::HeadlessOptions options;
    options.device = *device;
    options.seed = seed;
    options.assetDir = FW_ASSET_DIR;
    auto played = std::make_unique<PlayedGame>();
    played->headless = std::make_unique<autoplay::HeadlessGame>(options);
    Game& game = played->headless->CreateGame();
    if (!GameData::Instance()->ParticlesEnabled()) throw std::runtime_error("particles are off");
    autoplay::SessionOptions session;
    session.seed = seed;
    session.mode = extreme ? autoplay::Mode::Extreme : autoplay::Mode::Normal;
    played->session = std::make_unique<autoplay::Session>(game, session);
    // The splash, then the first game starts.
    while (game.GetSplashFrames() <= Game::SplashFrameCount) played->Frame(render);  // it stops counting at 151
    for (int i = 0; i < warmFrames; ++i) played->Frame(render);
    return played;
}

namespace {

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = -1;
    while (status >> key) {
        if (key == field) {
            status >> value;
            return value;
        }
        std::getline(status, key);
    }
    return -1;
}

}  // namespace

long ResidentKb() { return StatusKb("VmRSS:"); }
long PeakResidentKb() { return StatusKb("VmHWM:"); }

}  // namespace bench
