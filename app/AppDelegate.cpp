#include "app/AppDelegate.h"

#include "classic/CTClassic.h"
#include "game/GDRandom.h"
#include "game/GameData.h"
#include "game/Game.h"
#include "game/GameHooks.h"
#include "menus/MenuManager.h"
#include "platform/Controls.h"
#include "platform/Director.h"
#include "progress/Keys.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

constexpr float FrameInterval = 1.0f / 60.0f;  // 0.016666668f

// Starts a game as the title's Play or Extreme button does, once the splash is over.
void scheduleQuickStart(Game* game, bool extreme) {
    game->schedule(
        [game, extreme](float) {
            if (game->GetSplashFrames() < Game::SplashFrameCount) return;
            // Unscheduled before the game starts, so that the start happens once and not again on
            // a later tick.
            game->unschedule("quickStart");
            MenuManager::Instance()->StartGame(extreme);
        },
        "quickStart");
}

// Enters classic mode the way the title's Classic button does, once the
// splash is over.
void scheduleClassicStart(Game* game) {
    game->schedule(
        [game](float) {
            if (game->GetSplashFrames() < Game::SplashFrameCount) return;
            // Both quick starts share this key; applicationDidFinishLaunching schedules at most
            // one of them.
            game->unschedule("quickStart");
            CTClassic::EnterClassicMode();
        },
        "quickStart");
}

// Plays the replay as the Watch button does, once the splash is over.
void scheduleReplay(Game* game, std::shared_ptr<const replay::Replay> replay) {
    game->schedule(
        [game, replay](float) {
            if (game->GetSplashFrames() < Game::SplashFrameCount) return;
            game->unschedule("quickStart");
            if (!MenuManager::Instance()->WatchReplay(*replay) && game->onPlaybackEnded) {
                std::cerr << "fourwalls: the replay could not start\n";
                game->onPlaybackEnded(Game::PlaybackResult{false, false, 1, 0, 0});
            }
        },
        "quickStart");
}

// The replay's run plays on a store in memory: no first-start questions, and
// the field looks as it did in the recorded game.
void prepareReplayStore(const replay::Replay& replay) {
    progress::Set(progress::FirstGDPRPrompt, 2, progress::Flush::Later);
    progress::Set(progress::ShownTutorial, true, progress::Flush::Later);
    progress::Set(progress::WarnedExtremeNoUnlocks, true, progress::Flush::Later);
    progress::Set(progress::GameRanAtleastOnce, true, progress::Flush::Later);
    progress::Set(progress::NotTheFirstTimeGameRan, true, progress::Flush::Later);
    for (const replay::Setting& s : replay.settings) {
        if (s.name == progress::BackgroundSelected.name)
            progress::Set(progress::BackgroundSelected, s.value, progress::Flush::Later);
        if (s.name == progress::ParticlesEnabled.name)
            progress::Set(progress::ParticlesEnabled, s.value != 0, progress::Flush::Later);
    }
    progress::FlushStore();
}

}  // namespace

std::string WriteReplayFile(const std::string& folder, const replay::Replay& replay) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1; n < 100000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "replay-%04d.txt", n);
        const fs::path path = fs::path(folder) / name;
        if (fs::exists(path, ec)) continue;
        std::ofstream out(path, std::ios::binary);
        out << replay::Write(replay);
        out.close();
        if (!out) break;
        std::cerr << "fourwalls: replay written to " << path.string() << "\n";
        return path.string();
    }
    std::cerr << "fourwalls: could not write a replay into " << folder << "\n";
    return {};
}

AppDelegate::AppDelegate(GameRunOptions options) : m_options(std::move(options)) {}

// The keys' handler reaches the menus, which go with the engine.
AppDelegate::~AppDelegate() { eng::Controls::instance().setHandler(nullptr); }

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    if (!director.hasView()) director.createView("Four Walls", eng::GLContextAttrs{8, 8, 8, 8, 24, 8, 0});
    director.setDisplayStats(false);
    director.setAnimationInterval(FrameInterval);

    if (m_options.seed) {
        // 0 would stall the generator.
        GDRandom::SetClock(GDRandom::FrameClock(GDRandom::UsableSeed(*m_options.seed)));
    }

    GameData::Instance()->SetDebugLines(m_options.verbose);

    // The menus are the Game's hooks in every run: window, headless and tests.
    if (m_options.replay) prepareReplayStore(*m_options.replay);

    GameHooks::Install(MenuManager::Instance());
    eng::Controls::instance().setHandler([](eng::Control c) { return MenuManager::Instance()->OnControl(c); });
    eng::Ref<eng::Scene> scene = Game::scene();
    if (m_options.mute) MenuManager::Instance()->SetSoundOn(false, false);
    MenuManager::Instance()->SetShowKeys(m_options.showKeys);
    if (auto* game = dynamic_cast<Game*>(scene->getChildByTag(0))) {
        if (m_options.colourAssist) game->SetColourAssist(true, Game::Remember::No);
        if (!m_options.recordDir.empty()) {
            const std::string folder = m_options.recordDir;
            game->onGameRecorded = [folder](const replay::Replay& r) { WriteReplayFile(folder, r); };
        }
        if (m_options.onGameCreated) m_options.onGameCreated(*game);
        if (m_options.replay) {
            if (m_options.colourAssist) game->SetColourAssist(false, Game::Remember::No);  // the replay's own
            scheduleReplay(game, m_options.replay);
        } else if (m_options.startExtreme)
            scheduleQuickStart(game, *m_options.startExtreme);
        else if (m_options.startClassic)
            scheduleClassicStart(game);
    }
    director.runWithScene(scene.get());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    // A game waits, paused, for the player to come back.
    MenuManager::Instance()->PauseIfPlaying();
    eng::Director::instance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() { eng::Director::instance().startAnimation(); }
