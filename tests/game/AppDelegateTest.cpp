// The application entry and the game's own runner options.
#include <array>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "game/GDRandom.h"
#include "game/Game.h"
#include "platform/Director.h"
#include "tests/support/GameFixture.h"

TEST(GameRunOptionsTest, ReadsStartAndSeedInBothSpellings) {
    auto o = parseGameRunOptions({"--start", "extreme", "--seed=42"});
    ASSERT_TRUE(o.error.empty());
    ASSERT_TRUE(o.startExtreme.has_value());
    EXPECT_TRUE(*o.startExtreme);
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 42u);

    o = parseGameRunOptions({"--start=normal", "--seed", "4294967295", "--other"});
    EXPECT_FALSE(*o.startExtreme);
    EXPECT_EQ(*o.seed, 4294967295u);
    EXPECT_EQ(o.unknown, std::vector<std::string>{"--other"});

    o = parseGameRunOptions({});
    EXPECT_FALSE(o.startExtreme.has_value());
    EXPECT_FALSE(o.seed.has_value());
}

TEST(GameRunOptionsTest, RejectsMalformedValues) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--start"}, {"--start", "hard"}, {"--seed"}, {"--seed", "-1"}, {"--seed=12x"},
          {"--seed", "4294967296"}})
        EXPECT_FALSE(parseGameRunOptions(args).error.empty()) << args.back();
}

namespace {
class AppDelegateTest : public fwtest::GameFixture {
protected:
    fwtest::FixtureOptions Options() const override {
        fwtest::FixtureOptions o;
        o.createGame = false;
        return o;
    }
};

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
    EXPECT_EQ((std::array{attrs.red, attrs.green, attrs.blue, attrs.alpha, attrs.depth, attrs.stencil,
                          attrs.multisampling}),
              (std::array{8, 8, 8, 8, 24, 8, 0}));
    EXPECT_FALSE(director.isDisplayStats());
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

    harness().step(149);
    EXPECT_FALSE(game->GetGameStartedAtLeastOnce());
    harness().step(1);
    EXPECT_TRUE(game->GetGameStartedAtLeastOnce());
    EXPECT_TRUE(game->GetExtreme());
    EXPECT_FALSE(game->getGameOver());
    EXPECT_EQ(game->GetScore(), 0);

    // The seed option replaced the clock the generator seeds from.
    EXPECT_EQ(GDRandom::Now(), 99u);
}
