// The application entry.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "classic/CTClassic.h"
#include "game/GDRandom.h"
#include "game/Game.h"
#include "menus/MenuManager.h"
#include "platform/Director.h"
#include "progress/Keys.h"
#include "tests/support/GameFixture.h"

namespace {
// Runs the real delegate inside the harness: each test constructs an AppDelegate, launches it and
// then steps frames by hand.
class AppDelegateTest : public fwtest::GameFixture {
protected:
    fwtest::FixtureOptions Options() const override {
        fwtest::FixtureOptions o;
        // The delegate must build the game itself, so the fixture may not make one first.
        o.createGame = false;
        return o;
    }
    // Consent answered in an earlier run: no prompt covers the game.
    void BeforeGame() override { progress::Set(progress::FirstGDPRPrompt, 1); }
};

// Finds the game as the child with tag 0 of the running scene. Gives null when no scene runs or
// the child is missing or of another type, so tests assert on it before use. Once another scene is
// pushed on top it no longer finds the game.
Game* runningGame() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    return scene ? dynamic_cast<Game*>(scene->getChildByTag(0)) : nullptr;
}
}  // namespace

TEST_F(AppDelegateTest, LaunchBuildsTheViewAndRunsTheGame) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    eng::Director& director = eng::Director::instance();
    EXPECT_TRUE(director.hasView());
    const eng::GLContextAttrs attrs = director.contextAttrs();
    EXPECT_EQ(
        (std::array{attrs.red, attrs.green, attrs.blue, attrs.alpha, attrs.depth, attrs.stencil, attrs.multisampling}),
        (std::array{8, 8, 8, 8, 24, 8, 0}));
    EXPECT_FALSE(director.isDisplayStats());
    // One sixtieth of a second, rounded to float.
    EXPECT_EQ(director.getAnimationInterval(), 0.016666668f);
    ASSERT_NE(runningGame(), nullptr);
    EXPECT_EQ(runningGame()->getLocalZOrder(), 1);

    app.applicationDidEnterBackground();
    EXPECT_FALSE(director.isAnimating());
    harness().step(10);
    EXPECT_EQ(runningGame()->GetSplashFrames(), 0);  // no frames while in the background
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director.isAnimating());
    harness().step(10);
    // 10 and not 20: the frames stepped in the background are not made up for on return.
    EXPECT_EQ(runningGame()->GetSplashFrames(), 10);
}

TEST_F(AppDelegateTest, StartOptionBeginsAGameRightAfterTheSplash) {
    GameRunOptions options;
    options.startExtreme = true;
    options.seed = 99;
    AppDelegate app(options);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Game* game = runningGame();
    ASSERT_NE(game, nullptr);

    // The menus are the game's hooks, and the option presses their Extreme button.
    MenuManager* menus = MenuManager::Instance();
    EXPECT_EQ(&GameHooks::Installed(), menus);
    // The game starts on frame 150 exactly: 149 steps leave it waiting, and one more begins it.
    harness().step(149);
    EXPECT_FALSE(game->GetGameStartedAtLeastOnce());
    harness().step(1);
    EXPECT_TRUE(game->GetGameStartedAtLeastOnce());
    EXPECT_FALSE(menus->GetPlayButton()->isVisible());
    EXPECT_TRUE(menus->GetPauseButton()->isVisible());
    EXPECT_TRUE(menus->GetScoreLabel()->isVisible());
    EXPECT_TRUE(game->GetExtreme());
    EXPECT_FALSE(game->getGameOver());
    EXPECT_EQ(game->GetScore(), 0);

    // The seed option replaced the clock the generator seeds from: it starts
    // at the seed and moves on a second for every 60 frames.
    EXPECT_EQ(GDRandom::Now(), 99u + 2u);
    // 150 frames have run, which is 2 whole seconds. Frame 179 still counts as 2, and frame 180
    // makes it 3.
    harness().step(29);
    EXPECT_EQ(GDRandom::Now(), 99u + 2u);
    harness().step(1);
    EXPECT_EQ(GDRandom::Now(), 99u + 3u);
}

TEST_F(AppDelegateTest, StartClassicEntersClassicModeAfterTheSplash) {
    GameRunOptions options;
    options.startClassic = true;
    AppDelegate app(options);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    eng::Director& director = eng::Director::instance();
    // The same boundary as the normal start: after 149 frames the game's scene is still alone, and
    // frame 150 pushes the second one.
    harness().step(149);
    EXPECT_EQ(director.sceneCount(), 1u);
    harness().step(1);
    // Classic mode sits above the game, in the 320 x 480 design space at 2x.
    ASSERT_EQ(director.sceneCount(), 2u);
    eng::Scene* top = director.getRunningScene();
    ASSERT_EQ(top->getChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<CTClassic*>(top->getChildren().front().get()), nullptr);
    EXPECT_EQ(director.getWinSize(), eng::Size(320, 480));
    EXPECT_EQ(director.getContentScaleFactor(), 2.0f);
}

namespace {
class FirstLaunchTest : public AppDelegateTest {
protected:
    // Overrides the parent's stored consent answer with nothing, which is what lets the prompt
    // appear at launch.
    void BeforeGame() override {}  // a fresh store
};
}  // namespace

TEST_F(FirstLaunchTest, TheConsentPromptCoversTheGameAtOnce) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Fetched before stepping, because the pushed dialog becomes the running scene and
    // runningGame() would then look in the wrong one.
    Game* game = runningGame();
    ASSERT_NE(game, nullptr);
    harness().step(10);
    eng::Scene* top = eng::Director::instance().getRunningScene();
    ASSERT_NE(top, game->getScene()) << "the prompt dialog is pushed above the game";
    EXPECT_EQ(eng::Director::instance().sceneCount(), 2u);
    EXPECT_EQ(progress::Get(progress::WhatToUnlock), 3030303);
    // Fewer than the 10 frames stepped, since the splash counter stops once the dialog covers the
    // game.
    EXPECT_LT(game->GetSplashFrames(), 10);  // the game waits beneath
}

TEST_F(AppDelegateTest, ColourAssistOptionTurnsTheAssistOnForTheRunOnly) {
    GameRunOptions options;
    options.colourAssist = true;
    AppDelegate app(options);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_NE(runningGame(), nullptr);
    EXPECT_TRUE(runningGame()->GetColourAssist());
    // Checks for the key and not its value: even a stored "off" would mean that the option had
    // written to the player's settings.
    EXPECT_FALSE(store().hasKey("ColourAssist"));
}
