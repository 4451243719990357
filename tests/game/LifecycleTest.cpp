// Restart, game over bookkeeping and the background cycle.
#include <gtest/gtest.h>

#include <climits>

#include "game/Constants.h"
#include "game/Disadvantage.h"
#include "objects/Ball.h"
#include "platform/Texture.h"
#include "progress/Keys.h"
#include "tests/game/RecordingHooks.h"
#include "tests/support/GameFixture.h"

namespace {

// Every test here starts with the splash finished and the recording hooks in place, so it can go
// straight to playing games and reading the labels the hooks hold.
class LifecycleTest : public fwtest::GameFixture {
protected:
    void BeforeGame() override { GameHooks::Install(&hooks); }
    void SetUp() override {
        // The base set-up must come first, because it creates the game that the 150 frames then
        // run.
        GameFixture::SetUp();
        step(150);
    }
    // Plays a game to the given score and ends it.
    void playTo(int score, bool extreme = false) {
        // The score is set directly, not earned by bounces, so the totals in the tests can be
        // worked out exactly. It is set after the game has started and just before the game over
        // that banks it.
        StartGame(extreme);
        step(2);
        game().SetScore(score);
        game().InitGameOver();
    }
    gametest::RecordingHooks hooks;
};

}  // namespace

// The total grows from 100 to 100 + 12 = 112, while the best stays at 15 because 12 does not beat
// it. The extreme records must stay at zero.
TEST_F(LifecycleTest, NormalGameOverAddsToTheTotalAndKeepsAHigherBest) {
    progress::Set(progress::TotalScore, 100);
    progress::Set(progress::TopNormalScore, 15);
    playTo(12);

    EXPECT_EQ(progress::Get(progress::TotalScore), 112);
    EXPECT_EQ(progress::Get(progress::TopNormalScore), 15);
    EXPECT_EQ(hooks.total->getString(), "Total Bounces: 112");
    EXPECT_EQ(hooks.highScore->getString(), "High Score: 15");
    EXPECT_EQ(progress::Get(progress::TotalScoreExtreme), 0);
    EXPECT_EQ(progress::Get(progress::TopExtremeScore), 0);
    EXPECT_EQ(progress::Get(progress::AmountOfGameOvers), 1);

    EXPECT_TRUE(game().getGameOver());
    EXPECT_EQ(game().GetBallObject()->GetSpeed(), 0.0f);
    EXPECT_TRUE(hooks.highScore->isVisible());
    EXPECT_TRUE(hooks.gameOver->isVisible());
    EXPECT_FALSE(hooks.pause->isVisible());
    EXPECT_TRUE(hooks.restart->isVisible());
    EXPECT_TRUE(hooks.back->isVisible());
    EXPECT_TRUE(hooks.total->isVisible());
    EXPECT_TRUE(hooks.totalExtreme->isVisible());
    EXPECT_EQ(hooks.ads, std::vector<std::string>{""});
}

TEST_F(LifecycleTest, BestScoreNeedsToBeBeaten) {
    progress::Set(progress::TopNormalScore, 12);
    playTo(12);
    EXPECT_EQ(progress::Get(progress::TopNormalScore), 12);
    EXPECT_EQ(hooks.highScore->getString(), "High Score: 12");

    // One point above the stored 12 is enough to replace it.
    playTo(13);
    EXPECT_EQ(progress::Get(progress::TopNormalScore), 13);
    EXPECT_EQ(hooks.highScore->getString(), "High Score: 13");

    playTo(3);
    EXPECT_EQ(progress::Get(progress::TopNormalScore), 13);
    // The total takes in all three games, whether or not they set a record: 12 + 13 + 3 = 28.
    EXPECT_EQ(progress::Get(progress::TotalScore), 28);
    EXPECT_EQ(progress::Get(progress::AmountOfGameOvers), 3);
}

// The extreme total becomes 50 + 7 = 57 and the extreme best rises from 4 to 7, while the normal
// records stay put. Both modes share the high score label, which shows the best of the mode just
// played.
TEST_F(LifecycleTest, ExtremeGamesKeepTheirOwnTotals) {
    progress::Set(progress::TotalScore, 100);
    progress::Set(progress::TopNormalScore, 15);
    progress::Set(progress::TotalScoreExtreme, 50);
    progress::Set(progress::TopExtremeScore, 4);
    playTo(7, true);

    EXPECT_EQ(progress::Get(progress::TotalScoreExtreme), 57);
    EXPECT_EQ(progress::Get(progress::TopExtremeScore), 7);
    EXPECT_EQ(progress::Get(progress::TotalScore), 100);
    EXPECT_EQ(progress::Get(progress::TopNormalScore), 15);
    EXPECT_EQ(hooks.totalExtreme->getString(), "Total Extreme Bounces: 57");
    EXPECT_EQ(hooks.highScore->getString(), "High Score: 7");
    EXPECT_EQ(hooks.total->getString(), "");  // the normal total label is not rewritten
    // The count of game overs is shared by both modes, so an extreme game raises it as well.
    EXPECT_EQ(progress::Get(progress::AmountOfGameOvers), 1);
}

TEST_F(LifecycleTest, TotalsAndTheGameCountStopAtTheLargestValue) {
    progress::Set(progress::TotalScore, INT_MAX);
    progress::Set(progress::AmountOfGameOvers, INT_MAX);
    // Two below the limit, so the extreme game's 5 points would overshoot by 3. The sum must stop
    // at INT_MAX, since going past it overflows a signed int.
    progress::Set(progress::TotalScoreExtreme, INT_MAX - 2);
    playTo(12);
    EXPECT_EQ(progress::Get(progress::TotalScore), INT_MAX);
    EXPECT_EQ(progress::Get(progress::AmountOfGameOvers), INT_MAX);
    EXPECT_EQ(hooks.total->getString(), "Total Bounces: 2147483647");
    playTo(5, true);
    EXPECT_EQ(progress::Get(progress::TotalScoreExtreme), INT_MAX);
    EXPECT_EQ(progress::Get(progress::TopExtremeScore), 5);
    EXPECT_EQ(hooks.totalExtreme->getString(), "Total Extreme Bounces: 2147483647");
}

TEST_F(LifecycleTest, AStoredTotalBeyondIntIsReadAsTheLargestValueNotWrapped) {
    // Raw text gets a number into the store that no int can hold. It reads as 2147483647, and
    // adding the 3 points must leave it there.
    store().setStringForKey("TotalScore", "99999999999");
    store().setStringForKey("TopNormalScore", "-40");
    playTo(3);
    EXPECT_EQ(hooks.total->getString(), "Total Bounces: 2147483647");
    EXPECT_EQ(hooks.highScore->getString(), "High Score: 3");
}

TEST_F(LifecycleTest, AGameOverThatCannotBeSavedIsKeptInMemoryAndSavedWhole) {
    progress::Set(progress::TotalScore, 100);
    // Makes just one commit fail, the one at game over, so the flush at the end of the test can
    // succeed.
    store().failNextCommitsForTesting(1);
    ::testing::internal::CaptureStderr();
    playTo(12);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("could not save progress"), std::string::npos) << said;
    EXPECT_TRUE(store().saveFailing());
    // The game goes on with the game banked in memory...
    EXPECT_EQ(progress::Get(progress::TotalScore), 112);
    EXPECT_EQ(progress::Get(progress::AmountOfGameOvers), 1);
    EXPECT_EQ(hooks.total->getString(), "Total Bounces: 112");
    // ...and the next commit writes it.
    ::testing::internal::CaptureStderr();
    // A successful commit also clears the failing state and reports the recovery.
    EXPECT_TRUE(progress::FlushStore());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("saved again"), std::string::npos);
    EXPECT_FALSE(store().saveFailing());
}

TEST_F(LifecycleTest, GameOverDuringATutorialStepStillShowsTheHighScore) {
    // The menus take the hint off the screen at game over, so the best score has its place.
    hooks.tutorialIndex = 2;
    playTo(4);
    EXPECT_TRUE(hooks.highScore->isVisible());
    EXPECT_TRUE(hooks.gameOver->isVisible());
}

TEST_F(LifecycleTest, RestartDealsAFreshGameAndLeavesGameOverToTheCaller) {
    playTo(9);
    hooks.highScore->setVisible(true);
    hooks.gameOver->setVisible(true);
    // Restart resets the score, its text, the grace time and the labels and sets the ball moving,
    // but it does not clear the game-over flag. Code that calls it directly has to do that itself,
    // or use BeginGame, which leaves the flag cleared.
    game().Restart();
    EXPECT_TRUE(game().getGameOver());  // the menus clear it
    EXPECT_EQ(game().GetScore(), 0);
    EXPECT_EQ(game().GetScoreText(), "0");
    EXPECT_FLOAT_EQ(game().GetWrongWallGrace(), 0.0f);
    EXPECT_TRUE(game().GetGameStartedAtLeastOnce());
    EXPECT_FALSE(hooks.highScore->isVisible());
    EXPECT_FALSE(hooks.gameOver->isVisible());
    EXPECT_TRUE(game().GetBallObject()->getTexture()->isVisible());
    EXPECT_GT(game().GetBallObject()->GetSpeed(), 0.0f);
}

TEST_F(LifecycleTest, BeginGameStartsTheChosenModeFromAGameOver) {
    playTo(9);
    game().BeginGame(true);
    EXPECT_TRUE(game().GetExtreme());
    EXPECT_FALSE(game().getGameOver());
    EXPECT_EQ(game().GetScore(), 0);
    // The power-downs were dealt for the new mode: an extreme game has them all.
    EXPECT_FALSE(Disadvantage::Instance()->CanAnyKindApply());
    EXPECT_TRUE(Disadvantage::Instance()->IsPaddleShort());

    // Ends the extreme game so that the switch back also starts from a game over. The power-downs
    // must be dealt again for the normal mode, or the short paddle would carry over.
    game().SetScore(4);
    game().InitGameOver();
    game().BeginGame(false);
    EXPECT_FALSE(game().GetExtreme());
    EXPECT_FALSE(game().getGameOver());
    EXPECT_EQ(game().GetScore(), 0);
    EXPECT_TRUE(Disadvantage::Instance()->CanAnyKindApply());
    EXPECT_FALSE(Disadvantage::Instance()->IsPaddleShort());
    EXPECT_GT(game().GetBallObject()->GetSpeed(), 0.0f);
}

TEST_F(LifecycleTest, BackgroundCycleShowsOnePictureAtATime) {
    ASSERT_EQ(game().GetBackgroundSelected(), 0);
    // Index 0 means no picture, hence the null entry. The checks for 0 further down keep it from
    // being passed to the texture cache.
    const char* files[] = {nullptr, "bg3.png", "bg4.png", "bg5.png", "bg6.png"};
    // There are five states, 0 to 4. The sequence goes from 4 back to 0 and on to 1, so the
    // wrap-around is covered as well.
    for (int expected : {1, 2, 3, 4, 0, 1}) {
        // Has to be read before the switch, since it names the texture that should be gone
        // afterwards.
        const int previous = game().GetBackgroundSelected();
        game().SetBackground(true);
        EXPECT_EQ(game().GetBackgroundSelected(), expected);
        EXPECT_EQ(progress::Get(progress::BackgroundSelected), expected);
        for (int index = 1; index <= 4; ++index) {
            eng::Node* child = game().getChildByTag(Game::BackgroundTagBase + index);
            EXPECT_EQ(child != nullptr, index == expected) << "index " << index << " after moving to " << expected;
            if (child) {
                EXPECT_EQ(child->getLocalZOrder(), -4);
                EXPECT_FLOAT_EQ(child->getScale(), 1.0f);
                EXPECT_EQ(child->getPosition(), eng::Vec2(360, 640));
            }
        }
        if (previous != 0) {
            // The old picture must leave the cache as well as the node tree, so that cycling does
            // not pile up full-screen textures.
            EXPECT_EQ(eng::TextureCache::instance().find(files[previous]), nullptr)
                << files[previous] << " not released";
        }
        if (expected != 0) {
            EXPECT_NE(eng::TextureCache::instance().find(files[expected]), nullptr);
        }
    }
}

// --- Large windows scale the background ------------------------------------------

namespace {
struct WindowCase {
    float width, height;
    float scale;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// WindowCase. Failures then show the window and scale instead of raw bytes.
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.width << "x" << c.height << ", scale " << c.scale; }
class BackgroundScaleTest : public fwtest::GameFixture, public ::testing::WithParamInterface<WindowCase> {
protected:
    fwtest::FixtureOptions Options() const override {
        return fwtest::ScreenOptions(GetParam().width, GetParam().height, 264);
    }
    // Stored before the game is built, so picture 3 is the one put up when the splash ends.
    void BeforeGame() override { progress::Set(progress::BackgroundSelected, 3); }
};
}  // namespace

TEST_P(BackgroundScaleTest, ScaledFrom1668x2224) {
    step(150);
    eng::Node* picture = game().getChildByTag(Game::BackgroundTagBase + 3);
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->getScale(), GetParam().scale);
    EXPECT_EQ(picture->getPosition(), eng::Vec2(GetParam().width / 2, GetParam().height / 2));
}

// Both sides have to reach the threshold. 1667 x 2224 and 1668 x 2223 each miss it by one pixel
// and keep scale 1.0, while 1668 x 2224 gets 1.35.
INSTANTIATE_TEST_SUITE_P(Windows, BackgroundScaleTest,
                         ::testing::Values(WindowCase{1668, 2224, 1.35f}, WindowCase{1667, 2224, 1.0f},
                                           WindowCase{1668, 2223, 1.0f}, WindowCase{720, 1280, 1.0f}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

// --- The picture variant follows the size class ----------------------------------

namespace {
class SmallBackgroundTest : public fwtest::GameFixture {
protected:
    // A height of 480 is the largest that still counts as small, so pictures take the "2s" suffix
    // here.
    fwtest::FixtureOptions Options() const override { return fwtest::ScreenOptions(320, 480, 160); }
    void BeforeGame() override { progress::Set(progress::BackgroundSelected, 1); }
};
}  // namespace

TEST_F(SmallBackgroundTest, SmallScreensUseTheSmallPictures) {
    step(150);
    ASSERT_NE(game().getChildByTag(Game::BackgroundTagBase + 1), nullptr);
    EXPECT_NE(eng::TextureCache::instance().find("bg32s.png"), nullptr);
    // Moves from index 1 to 2. The release must use the suffixed name too, or "bg32s.png" would
    // stay in the cache.
    game().SetBackground(true);
    EXPECT_EQ(eng::TextureCache::instance().find("bg32s.png"), nullptr);
    EXPECT_NE(eng::TextureCache::instance().find("bg42s.png"), nullptr);
}
