// Ball skins and colours: colour skins swap the ball's picture, one-picture
// skins keep theirs and show the colour through the halo; the colour-change
// upgrade makes new colours rarer.
#include <gtest/gtest.h>

#include <climits>

#include <array>
#include <string>

#include "objects/Ball.h"
#include "progress/Keys.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

using objtest::PictureOf;

struct NamedColor {
    const char* word;
    b2Color color;
};
// Built on first use: the colour constants live in another translation unit.
const std::array<NamedColor, 4>& Colors() {
    // Order matters here: ColourSkinsShowTheirPictureForEachColour matches its expected pictures
    // to these entries by index. The words matter too, because the halo test builds file names
    // from them, such as "Red" + "BallHueBig.png".
    static const std::array<NamedColor, 4> colors{
        {{"Red", COLOR_RED}, {"Blue", COLOR_BLUE}, {"Green", COLOR_GREEN}, {"Purple", COLOR_PURPLE}}};
    return colors;
}

class BallSkinTest : public objtest::StartedGame {
protected:
    Ball& ball() { return *game().GetBallObject(); }
    // The skin reaches the ball through the stored setting, so the setting has to be written
    // before SetBallTexture runs; the other way round the ball would still show the previous
    // choice.
    void SelectSkin(int skin) {
        progress::Set(progress::BallSelected, skin);
        ball().SetBallTexture();
    }
    // Draws colours until the ball has `wanted` (level 0 redraws every time).
    void DrawColor(const b2Color& wanted) {
        // A redraw hits the wanted colour one time in four, so missing it 400 times in a row has a
        // chance of about 0.75^400, or 1e-50. If the ball already has the colour, nothing is drawn
        // at all.
        for (int i = 0; i < 400 && !SameColor(ball().getColor(), wanted); ++i) ball().RandomBallColor();
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(SameColor(ball().getColor(), wanted));
    }
    std::string BallPicture() { return PictureOf(*ball().getTexture()); }
    std::string HaloPicture() { return PictureOf(*ball().getHueSprite()); }
};

TEST_F(BallSkinTest, ColourSkinsShowTheirPictureForEachColour) {
    struct Case {
        int skin;
        const char* red;
        const char* blue;
        const char* green;
        const char* purple;
    };
    const Case cases[] = {
        {0, "ball.png", "ball_blue.png", "ball_green.png", "ball_purple.png"},
        {13, "basketballRed.png", "basketballBlue.png", "basketballGreen.png", "basketballPurple.png"},
        {20, "lionballRed.png", "lionballBlue.png", "lionballGreen.png", "lionballPurple.png"},
    };
    for (const Case& c : cases) {
        SelectSkin(c.skin);
        const char* expected[] = {c.red, c.blue, c.green, c.purple};
        for (int i = 0; i < 4; ++i) {
            DrawColor(Colors()[i].color);
            EXPECT_EQ(BallPicture(), expected[i]) << "skin " << c.skin;
            EXPECT_FALSE(ball().getHueSprite()->isVisible()) << "skin " << c.skin;
        }
    }
}

// The colour is drawn before the skin is chosen, so no draw follows that could refresh the
// picture: SetBallTexture itself has to apply purple.
TEST_F(BallSkinTest, SelectingAColourSkinAppliesTheCurrentColourAtOnce) {
    DrawColor(COLOR_PURPLE);
    SelectSkin(16);
    EXPECT_EQ(BallPicture(), "shellballPurple.png");
    EXPECT_FLOAT_EQ(ball().getHueSprite()->getPositionX(), POSITION_OUTSIDE_SCREEN);
}

TEST_F(BallSkinTest, OnePictureSkinKeepsItsPictureWhileTheHaloFollowsTheColour) {
    SelectSkin(5);
    for (const NamedColor& c : Colors()) {
        DrawColor(c.color);
        EXPECT_EQ(BallPicture(), "skullball.png");
        EXPECT_TRUE(ball().getHueSprite()->isVisible());
        EXPECT_EQ(HaloPicture(), std::string(c.word) + "BallHueBig.png");
    }
}

TEST_F(BallSkinTest, EveryOnePictureSkinHasItsOwnPicture) {
    const char* names[] = {"CowBall",  "ballCoco",      "Tire",    "skullball", "penguinBall", "mouseball",
                           "gearball", "checkeredball", "catball", "Baseball",  "abstractball"};
    // Entry 0 belongs to skin 2, so skin 12 reads names[10], "abstractball". Widening the loop
    // needs a new name in the table, or the index runs past its end.
    for (int skin = 2; skin <= 12; ++skin) {
        SelectSkin(skin);
        EXPECT_EQ(BallPicture(), std::string(names[skin - 2]) + ".png") << "skin " << skin;
    }
}

TEST_F(BallSkinTest, OutOfRangeSelectionShowsTheNormalBall) {
    for (int stored : {21, -1, 1000}) {
        // Skin 5 goes first so that the fallback has something to undo: its own picture and a
        // visible halo.
        SelectSkin(5);
        SelectSkin(stored);
        EXPECT_EQ(ball().GetBallSkin(), 0) << stored;
        DrawColor(COLOR_GREEN);
        EXPECT_EQ(BallPicture(), "ball_green.png") << stored;
        EXPECT_FALSE(ball().getHueSprite()->isVisible()) << stored;
    }
}

// Both starts happen in one test on purpose. The first leaves the halo visible for skin 7, and the
// second must hide it again for skin 14.
TEST_F(BallSkinTest, ANewGameNeverShowsAHaloWithAColourSkin) {
    progress::Set(progress::BallSelected, 7);
    StartGame();
    EXPECT_TRUE(ball().getHueSprite()->isVisible());
    EXPECT_EQ(BallPicture(), "mouseball.png");
    progress::Set(progress::BallSelected, 14);
    StartGame();
    EXPECT_FALSE(ball().getHueSprite()->isVisible());
    EXPECT_EQ(ball().GetBallSkin(), 14);
}

class SmallBallSkinTest : public BallSkinTest {
protected:
    objtest::Device TheDevice() const override { return objtest::kSmall; }
};

TEST_F(SmallBallSkinTest, BlackBallIsOneFileOnEveryScreenClassAndOtherPicturesTakeTheSuffix) {
    SelectSkin(1);
    EXPECT_EQ(BallPicture(), "ball_black.png");
    DrawColor(COLOR_BLUE);  // the next colour draw shows the halo
    EXPECT_TRUE(ball().getHueSprite()->isVisible());
    EXPECT_EQ(BallPicture(), "ball_black.png");
    EXPECT_EQ(HaloPicture(), "BlueBallHueBig2s.png");
    SelectSkin(0);
    DrawColor(COLOR_RED);
    EXPECT_EQ(BallPicture(), "ball2s.png");
}

// How often RandomBallColor changes the colour: it redraws with probability
// 1 / (level + 1), and a redraw keeps the old colour one time in four.
struct LevelCase {
    int storedLevel;
    bool extreme;
    int effectiveLevel;
};
// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in
// failures, so it must stay in the namespace of LevelCase.
void PrintTo(const LevelCase& c, std::ostream* out) {
    *out << "stored level " << c.storedLevel << (c.extreme ? " in extreme mode" : "") << ", in effect "
         << c.effectiveLevel;
}

class ColorChangeLevelTest : public objtest::StartedGame, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ColorChangeLevelTest, NewColoursComeAsOftenAsTheLevelAllows) {
    const LevelCase& c = GetParam();
    // Stored before StartGame, so that the new game starts with this level.
    progress::Set(progress::BallColorFreqUnlockLevel, c.storedLevel);
    StartGame(c.extreme);
    Ball& ball = *game().GetBallObject();
    EXPECT_EQ(ball.GetBallColorChangeFreqUnlock(), c.effectiveLevel);

    const int calls = 4000;
    int changes = 0;
    for (int i = 0; i < calls; ++i) {
        // A copy, since the next call may change the ball's colour.
        const b2Color before = ball.getColor();
        ball.RandomBallColor();
        changes += SameColor(before, ball.getColor()) ? 0 : 1;
    }
    // Level 0 gives 0.75, level 1 0.375, level 3 0.1875 and level 5 0.125. Over 4000 calls the
    // tolerance is at least five standard deviations, so chance failures are very rare. It is too
    // wide to tell level 4 (0.15) from level 5; the exact check of the level above does that.
    const double expected = 0.75 / (c.effectiveLevel + 1);
    EXPECT_NEAR(static_cast<double>(changes) / calls, expected, 0.04);
}

// Levels are held to 0..5 and extreme mode counts as level 0 whatever is stored. INT_MAX also
// shows that the limit applies before the level is used, as level + 1 would overflow.
INSTANTIATE_TEST_SUITE_P(Levels, ColorChangeLevelTest,
                         ::testing::Values(LevelCase{0, false, 0}, LevelCase{1, false, 1}, LevelCase{3, false, 3},
                                           LevelCase{3, true, 0},
                                           // Stored levels the game never writes.
                                           LevelCase{-5, false, 0}, LevelCase{7, false, 5},
                                           LevelCase{INT_MAX, false, 5}));

}  // namespace
