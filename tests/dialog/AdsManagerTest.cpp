// The interstitial at game over: asked for every time, shown when ready,
// covering the screen until a tap that never reaches the game.
#include <algorithm>
#include <array>
#include <utility>

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "platform/Ads.h"
#include "progress/Keys.h"
#include "tests/dialog/DialogTestSupport.h"
#include "tests/support/GameFixture.h"

namespace {

long CountCalls(const std::string& call) {
    const auto& calls = eng::AdPlugin::instance().calls();
    return std::count(calls.begin(), calls.end(), call);
}

class AdsManagerTest : public fwtest::GameFixture {
protected:
    void BeforeGame() override {
        GameHooks::Install(&hooks);
        progress::Set(progress::FirstGDPRPrompt, 1);
        eng::AdConfig config;
        config.secondsUntilReady = SecondsUntilReady();
        eng::AdPlugin::instance().setConfig(config);
        eng::AdPlugin::instance().uncap();
    }
    virtual float SecondsUntilReady() const { return 0; }
    // Plays a game to its end with the given score.
    void GameOver(int score) {
        StartGame();
        step(5);
        game().SetScore(score);
        game().InitGameOver();
        step(1);
    }
    PromptHooks hooks;
};

class AdsManagerNoAdTest : public AdsManagerTest {
protected:
    float SecondsUntilReady() const override { return 1000; }
};

}  // namespace

TEST_F(AdsManagerTest, TheListenerIsRegisteredOnceAtConstruction) {
    AdsManager* manager = AdsManager::GetInstance();
    EXPECT_EQ(AdsManager::GetInstance(), manager);
    EXPECT_EQ(eng::AdPlugin::instance().listener(), manager->GetListener());
    EXPECT_EQ(CountCalls("setListener"), 1);
}

TEST_F(AdsManagerTest, EveryGameOverShowsAnInterstitialWithNoCap) {
    step(150);
    eng::AdPlugin& ads = eng::AdPlugin::instance();
    for (int round = 1; round <= 3; ++round) {
        GameOver(round);
        EXPECT_TRUE(ads.isShowing()) << "game over " << round;
        EXPECT_EQ(CountCalls("show(interstitial)"), round);
        // The player closes it.
        touchBegan(360, 640);
        touchEnded(360, 640);
        EXPECT_FALSE(ads.isShowing());
    }
    // Any argument does the same.
    EXPECT_TRUE(AdsManager::GetInstance()->ShowAd("whatever"));
    EXPECT_EQ(CountCalls("show(interstitial)"), 4);
}

TEST_F(AdsManagerTest, TouchesUnderTheCoverNeverReachTheGame) {
    step(150);
    GameOver(3);
    ASSERT_TRUE(eng::AdPlugin::instance().isShowing());
    Game& g = game();
    ASSERT_FALSE(g.GetScreenIsBeingTouched());
    touchBegan(100, 200);  // closes the cover
    EXPECT_FALSE(eng::AdPlugin::instance().isShowing());
    EXPECT_FALSE(g.GetScreenIsBeingTouched());
    touchMoved(150, 250);
    touchEnded(150, 250);
    step(1);

    // A finger already down when the cover appears is the cover's while it shows.
    StartGame();
    touchBegan(300, 300, 2);
    EXPECT_TRUE(g.GetScreenIsBeingTouched());
    g.InitGameOver();
    ASSERT_TRUE(eng::AdPlugin::instance().isShowing());
    touchEnded(300, 300, 2);
    EXPECT_TRUE(g.GetScreenIsBeingTouched());  // the game never heard the lift
    touchBegan(100, 200);
    touchEnded(100, 200);
    EXPECT_FALSE(eng::AdPlugin::instance().isShowing());

    // The next tap after closing plays.
    touchBegan(100, 200);
    touchEnded(120, 220);
    EXPECT_FALSE(g.GetScreenIsBeingTouched());
    touchBegan(100, 200);
    EXPECT_TRUE(g.GetScreenIsBeingTouched());
}

TEST_F(AdsManagerNoAdTest, WithNoAdReadyAGameOverShowsNothingAndChangesNothingElse) {
    step(150);
    GameOver(7);
    EXPECT_FALSE(eng::AdPlugin::instance().isShowing());
    EXPECT_EQ(CountCalls("isAvailable(interstitial)"), 1);
    EXPECT_EQ(CountCalls("show(interstitial)"), 0);
    EXPECT_FALSE(AdsManager::GetInstance()->ShowAd(""));
    // The game over itself is the usual one.
    EXPECT_TRUE(game().getGameOver());
    EXPECT_EQ(progress::Get(progress::TotalScore), 7);
    EXPECT_EQ(progress::Get(progress::TopNormalScore), 7);
    EXPECT_EQ(progress::Get(progress::AmountOfGameOvers), 1);
    // And the next tap reaches the game at once.
    touchBegan(100, 200);
    EXPECT_TRUE(game().GetScreenIsBeingTouched());
}

TEST_F(AdsManagerTest, TheCoverIsDrawnOverTheWholeScreenUntilClosed) {
    step(150);
    GameOver(2);
    ASSERT_TRUE(eng::AdPlugin::instance().isShowing());
    step(1);
    eng::Image frame;
    ASSERT_TRUE(harness().readFrame(frame));
    auto at = [&](int x, int y) {
        const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const std::array<int, 3> cover{16, 18, 26};
    for (auto [x, y] : {std::pair{0, 0}, {719, 0}, {0, 1279}, {719, 1279}, {360, 100}, {360, 1200}})
        EXPECT_EQ(at(x, y), cover) << x << "," << y;
    int bright = 0;  // the card's texts
    for (int y = 320; y < 960; ++y)
        for (int x = 0; x < 720; ++x) bright += at(x, y)[0] > 200 && at(x, y)[1] > 200 && at(x, y)[2] > 200;
    EXPECT_GT(bright, 500);

    touchBegan(360, 640);
    touchEnded(360, 640);
    step(1);
    ASSERT_TRUE(harness().readFrame(frame));
    EXPECT_NE(at(0, 0), cover);  // the game shows again
}
