/*
 * Brings a headless game to a known state for measuring, and reads the process's memory use.
 * StartPlayedGame hands the game to an autoplay session, while StartOnScreen installs the menus
 * and leaves the game on a screen with nobody playing. Both write stored choices after the
 * HeadlessGame is built and before CreateGame, so that the game finds them when it starts. The
 * white ball helpers work on a game that is already running, and PlayWithWhiteBall launches the
 * ball again when it is missing.
 */
#include "bench/BenchSetup.h"

#include "autoplay/ScreenTaps.h"

#include <fstream>
#include <stdexcept>

#include "game/Game.h"
#include "game/Constants.h"
#include "game/GameData.h"
#include "game/GameHooks.h"
#include "menus/MenuManager.h"
#include "progress/Keys.h"
#include "objects/Ball.h"
#include "objects/BallGhost.h"
#include "objects/PowerUp.h"
#include "platform/Director.h"
#include "platform/ParticleSystem.h"

namespace bench {

// Throws on an unknown profile name. The one seed goes to both the headless game and the session
// that plays it.
std::unique_ptr<PlayedGame> StartPlayedGame(const std::string& profile, bool extreme, int warmFrames, unsigned seed,
                                            bool render, bool colourAssist, int background) {
    const eng::DeviceProfile* device = harness::ProfileNamed(profile);
    if (!device) throw std::runtime_error("no device profile " + profile);
    harness::HeadlessOptions options;
    options.device = *device;
    options.seed = seed;
    options.assetDir = FW_ASSET_DIR;
    options.debugLines = false;  // only the programs' own lines
    auto played = std::make_unique<PlayedGame>();
    played->headless = std::make_unique<harness::HeadlessGame>(options);
    if (background != 0) progress::Set(progress::BackgroundSelected, background);
    Game& game = played->headless->CreateGame();
    if (colourAssist) game.SetColourAssist(true, Game::Remember::No);
    // Stops here rather than let a caller measure frames that lack the particles.
    if (!GameData::Instance()->ParticlesEnabled()) throw std::runtime_error("particles are off");
    autoplay::SessionOptions session;
    session.seed = seed;
    session.mode = extreme ? autoplay::Mode::Extreme : autoplay::Mode::Normal;
    played->session = std::make_unique<autoplay::Session>(game, session);
    // The splash, then the first game starts.
    while (game.GetSplashFrames() <= Game::SplashFrameCount) played->Frame(render);  // it stops counting at 151
    // The warm frames are counted from the end of the splash, so the splash does not use them up.
    for (int i = 0; i < warmFrames; ++i) played->Frame(render);
    return played;
}

// A positive splashFrames returns early and leaves `frames` unused. Otherwise the wait for the
// splash has two ways out: the frame counter passing its limit or, with consent, a running dialog.
// The second is needed because nothing here answers the question, so the counter alone would not
// end the loop.
std::unique_ptr<harness::HeadlessGame> StartOnScreen(const std::string& profile, bool consent, int frames,
                                                     int background, int splashFrames) {
    const eng::DeviceProfile* device = harness::ProfileNamed(profile);
    if (!device) throw std::runtime_error("no device profile " + profile);
    harness::HeadlessOptions options;
    options.device = *device;
    options.assetDir = FW_ASSET_DIR;
    options.debugLines = false;
    auto headless = std::make_unique<harness::HeadlessGame>(options);
    if (!consent) progress::Set(progress::FirstGDPRPrompt, 1);
    if (background != 0) progress::Set(progress::BackgroundSelected, background);
    GameHooks::Install(MenuManager::Instance());
    Game& game = headless->CreateGame();
    if (splashFrames > 0) {
        headless->Frames(splashFrames, true);
        return headless;
    }
    // The splash waits for the data-use question's answer: with the question
    // asked, its dialog showing is the start.
    while (game.GetSplashFrames() <= Game::SplashFrameCount && !(consent && autoplay::RunningDialog()))
        headless->Frame(true);
    headless->Frames(frames, true);
    return headless;
}

void LaunchWhiteBall(Game& game) {
    BallGhost* ghost = game.GetBallGhost();
    PowerUp* pickup = game.GetPowerUp();
    // From the pick-up's place when it shows, else from the middle of the field.
    b2Vec2 at = pickup->getBody()->GetPosition();
    const eng::Size win = eng::Director::instance().getWinSize();
    // Body positions are in physics units, so they are multiplied by PTM_RATIO before being
    // compared with the window size in pixels, and the middle of the window is divided by it.
    if (!pickup->isVisible() || at.x < 0 || at.y < 0 || at.x * PTM_RATIO > win.width || at.y * PTM_RATIO > win.height)
        at = b2Vec2(win.width / 2 / PTM_RATIO, win.height / 2 / PTM_RATIO);
    ghost->SetX(at.x);
    ghost->SetY(at.y);
    ghost->SetIsInGame(true);
    ghost->SetSpeed(game.GetBallObject()->GetSpeed());
    // The pick-up is put away along with its particles, so it does not stay on the field beside
    // the ball it stands for.
    pickup->SetTimer(0);
    pickup->setVisible(false);
    pickup->GetParticlesEffect()->stopSystem();
}

bool PlayWithWhiteBall(PlayedGame& played, int inPlayFrames, int limit) {
    Game& game = played.headless->game();
    int inPlay = 0;
    for (int i = 0; i < limit; ++i) {
        BallGhost* ghost = game.GetBallGhost();
        // Both flags are checked so that a ball launched but not yet in play is not launched a
        // second time while it waits to enter.
        if (!ghost->GetIsInGame() && !ghost->IsInPlay() && !game.getGameOver()) LaunchWhiteBall(game);
        played.Frame(false);
        // Counts frames in a row: with inPlayFrames at 60, a game over after 59 starts the count
        // again from 0.
        inPlay = ghost->IsInPlay() && !game.getGameOver() ? inPlay + 1 : 0;
        if (inPlay >= inPlayFrames) return true;
    }
    return false;
}

namespace {

// The field name must include its colon, since the key is read up to the next white space: "VmRSS:
// 5120 kB" gives 5120. Returns -1 when the field is missing or the file cannot be opened, as on a
// system without /proc.
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = -1;
    while (status >> key) {
        if (key == field) {
            status >> value;
            return value;
        }
        // Drops the rest of the line, so that the next read starts at a field name.
        std::getline(status, key);
    }
    return -1;
}

}  // namespace

long ResidentKb() { return StatusKb("VmRSS:"); }
long PeakResidentKb() { return StatusKb("VmHWM:"); }

}  // namespace bench
