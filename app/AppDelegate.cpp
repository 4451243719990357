#include "app/AppDelegate.h"

#include "classic/CTClassic.h"
#include "game/GDRandom.h"
#include "game/GameData.h"
#include "game/Game.h"
#include "game/GameHooks.h"
#include "menus/MenuManager.h"
#include "platform/Controls.h"
#include "platform/Director.h"

namespace {

constexpr float FrameInterval = 1.0f / 60.0f;  // 0.016666668f

// Starts a game as the title's Play or Extreme button does, once the splash is over.
void scheduleQuickStart(Game* game, bool extreme) {
    game->schedule(
        [game, extreme](float) {
            if (game->GetSplashFrames() < Game::SplashFrameCount) return;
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
            game->unschedule("quickStart");
            CTClassic::EnterClassicMode();
        },
        "quickStart");
}

}  // namespace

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
    GameHooks::Install(MenuManager::Instance());
    eng::Controls::instance().setHandler([](eng::Control c) { return MenuManager::Instance()->OnControl(c); });
    eng::Ref<eng::Scene> scene = Game::scene();
    if (m_options.mute) MenuManager::Instance()->SetSoundOn(false, false);
    MenuManager::Instance()->SetShowKeys(m_options.showKeys);
    if (auto* game = dynamic_cast<Game*>(scene->getChildByTag(0))) {
        if (m_options.colourAssist) game->SetColourAssist(true, Game::Remember::No);
        if (m_options.startExtreme)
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
