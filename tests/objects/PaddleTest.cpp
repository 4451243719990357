// The paddle: bars by swipe length for each size class, the short-paddle cap
// and its upgrade, growth during one swipe, the vanish after a bounce, the
// fixture under each bar, the angle and its debug line, and the skins.
#include <algorithm>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/GameData.h"
#include "objects/Paddle.h"
#include "progress/Keys.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

using objtest::kFrame;

// Plays finger gestures on the paddle and compares the bars shown, the solid fixtures, the body's
// position and angle, and the text printed. Most tests write the first and last touch points
// straight into the paddle and run a single paddle frame, while a few send touches through the
// game's handlers. The paddle reacts only while the screen counts as touched, so the helpers put a
// finger down first. Swipe begins with a Restart and forgets the earlier gesture, whereas MoveTo
// continues it, which matters because a paddle keeps its bars within one swipe.
constexpr float kPi = 3.14159265f;

class PaddleFixture : public objtest::StartedGame {
protected:
    Paddle& paddle() { return *game().GetPaddle(); }
    // One paddle frame; returns what it printed.
    std::string TickPaddle(float dt = kFrame) {
        // Googletest allows one capture of standard output at a time, so each must be closed by
        // GetCapturedStdout before the next. Do not call this helper inside another capture.
        testing::internal::CaptureStdout();
        paddle().Tick(dt);
        return testing::internal::GetCapturedStdout();
    }
    // A fresh swipe from (x, y) of `length` points at `degrees` counter-clockwise
    // from the x axis, with the finger down.
    void Swipe(float length, float degrees = 0, float x = 200, float y = 300) {
        // Swipe is called repeatedly in loops, and the finger may still be down from the previous
        // call.
        if (!game().GetScreenIsBeingTouched()) touchBegan(x, y);
        // Without this a short swipe after a long one would keep its five bars. Restart also lifts
        // the short-paddle cap, so set that after Swipe and not before.
        paddle().Restart();
        paddle().setFirstTouchXandY(x, y);
        const float radians = degrees * kPi / 180;
        paddle().setLastTouchXandY(x + length * std::cos(radians), y + length * std::sin(radians));
        TickPaddle();
    }
    void MoveTo(float length) {
        // Moves the finger level with the first touch and to its right. There is no Restart, so
        // bars and cap carry over from the swipe.
        paddle().setLastTouchXandY(paddle().GetFirstXTouch() + length, paddle().GetFirstYTouch());
        TickPaddle();
    }
    int SolidFixtures() {
        int solid = 0;
        // A sensor lets the ball through, so a bar counts as solid only when its fixture is not a
        // sensor.
        for (int k = 0; k < AMOUNT_OF_BARS_FOR_PADDLE; ++k) solid += paddle().GetBarFixture(k)->IsSensor() ? 0 : 1;
        return solid;
    }
};

// ---- Thresholds by size class ----------------------------------------------

struct LengthCase {
    float length;
    // Bars expected at this length. The thresholds are exclusive: a swipe exactly as long as one
    // does not yet earn the bar.
    int bars;
};
struct ClassTable {
    objtest::Device device;
    std::vector<LengthCase> cases;
};
void PrintTo(const ClassTable& t, std::ostream* out) {
    objtest::PrintTo(t.device, out);
    *out << ", " << t.cases.size() << " lengths";
}

class PaddleLengthTest : public PaddleFixture, public ::testing::WithParamInterface<ClassTable> {
protected:
    objtest::Device TheDevice() const override { return GetParam().device; }
};

TEST_P(PaddleLengthTest, BarsAppearOnlyBeyondEachThresholdOfTheSizeClass) {
    const int screenClass = GameData::Instance()->GetScreenProportion();
    for (const LengthCase& c : GetParam().cases) {
        Swipe(c.length);
        EXPECT_EQ(paddle().ShownBarCount(), c.bars) << "swipe " << c.length;
        // Pictures and physics must agree, or the ball would pass through a visible bar or bounce
        // off a hidden one.
        EXPECT_EQ(SolidFixtures(), c.bars) << "swipe " << c.length;
        for (int k = 0; k < c.bars; ++k) EXPECT_TRUE(paddle().GetBar(k)->isVisible()) << "bar " << k;
        // The static rule is asked with no cap and level 0, and has to give the same count as the
        // whole paddle.
        EXPECT_EQ(Paddle::BarsForLength(c.length, screenClass, false, 0), c.bars) << "swipe " << c.length;
    }
}

// Each threshold appears twice, at its exact value and half a point or so beyond it. On the phone
// they are 27, 69, 111, 162 and 189. The small class halves them, so the first is 13.5, and the
// large class doubles them, so the first is 54.
INSTANTIATE_TEST_SUITE_P(
    SizeClasses, PaddleLengthTest,
    ::testing::Values(
        ClassTable{objtest::kPhone,
                   {{0, 0},
                    {27, 0},
                    {27.5f, 1},
                    {69, 1},
                    {69.5f, 2},
                    {111, 2},
                    {111.5f, 3},
                    {162, 3},
                    {162.5f, 4},
                    {189, 4},
                    {189.5f, 5},
                    {900, 5}}},
        ClassTable{
            objtest::kSmall,
            {{13.5f, 0}, {14, 1}, {34.5f, 1}, {35, 2}, {55.5f, 2}, {56, 3}, {81, 3}, {81.5f, 4}, {94.5f, 4}, {95, 5}}},
        ClassTable{objtest::kPhoneHd,
                   {{54, 0},
                    {54.5f, 1},
                    {138, 1},
                    {138.5f, 2},
                    {222, 2},
                    {222.5f, 3},
                    {324, 3},
                    {324.5f, 4},
                    {378, 4},
                    {378.5f, 5}}}),
    [](const auto& info) { return std::string(info.param.device.name); });

// ---- Short paddle and its upgrade --------------------------------------------

struct CapCase {
    // The value as saved, which may lie beyond the last level: 4 reads as 2.
    int storedLevel;
    bool extreme;
    int bars;
};
void PrintTo(const CapCase& c, std::ostream* out) {
    *out << "stored level " << c.storedLevel << (c.extreme ? " in extreme mode" : "") << ", " << c.bars << " bars";
}

class ShortPaddleTest : public PaddleFixture, public ::testing::WithParamInterface<CapCase> {};

TEST_P(ShortPaddleTest, TheCapLeavesThreeBarsPlusOnePerUpgradeLevel) {
    const CapCase& c = GetParam();
    progress::Set(progress::PaddleUnlockLevel, c.storedLevel);
    // The fixture has already started a game. It is started again here in the wanted mode, after
    // the level has been stored.
    StartGame(c.extreme);
    // A level beyond the last one reads as the last.
    EXPECT_EQ(paddle().GetPaddleUnlockLevel(), c.extreme ? 0 : std::min(c.storedLevel, 2));
    // Puts the finger down and restarts the paddle before the cap is set. The long move then has
    // to use MoveTo, because another Swipe would clear the cap.
    Swipe(0);
    paddle().SetPaddleIsShort(true);
    MoveTo(600);
    EXPECT_EQ(paddle().ShownBarCount(), c.bars);
    EXPECT_EQ(SolidFixtures(), c.bars);
    paddle().Restart();
    EXPECT_FALSE(paddle().GetPaddleIsShort());
}

// Three bars plus the level gives 3, 4 and 5. A stored 4 is held at level 2 and also gives 5,
// while extreme mode ignores the stored 2 and leaves 3.
INSTANTIATE_TEST_SUITE_P(Levels, ShortPaddleTest,
                         ::testing::Values(CapCase{0, false, 3}, CapCase{1, false, 4}, CapCase{2, false, 5},
                                           CapCase{4, false, 5}, CapCase{2, true, 3}));

TEST_F(PaddleFixture, WithoutThePowerDownEveryLevelGetsFiveBars) {
    Swipe(600);
    EXPECT_EQ(paddle().ShownBarCount(), 5);
}

// ---- One swipe ---------------------------------------------------------------

TEST_F(PaddleFixture, DuringOneSwipeThePaddleOnlyGrowsUntilTheSwipeComesBackWithinTheFirstThreshold) {
    // 200 points is beyond the last phone threshold of 189, so all five bars appear.
    Swipe(200);
    EXPECT_EQ(paddle().ShownBarCount(), 5);
    // A new swipe of 100 would earn two bars, being over 69 but not over 111. Within the same
    // swipe the five remain.
    MoveTo(100);
    EXPECT_EQ(paddle().ShownBarCount(), 5);
    EXPECT_EQ(SolidFixtures(), 5);
    // 20 is within the first threshold of 27, which clears the paddle and lets it grow afresh: the
    // 70 that follows gives two bars, not five.
    MoveTo(20);
    EXPECT_EQ(paddle().ShownBarCount(), 0);
    EXPECT_EQ(SolidFixtures(), 0);
    MoveTo(70);
    EXPECT_EQ(paddle().ShownBarCount(), 2);
}

TEST_F(PaddleFixture, ATapPivotsTheBodyOnTheTapWithTheOffsetAngleAndShowsNothing) {
    Swipe(0, 0, 250, 420);
    EXPECT_FLOAT_EQ(objtest::PointsX(*paddle().getBody()), 250);
    EXPECT_FLOAT_EQ(objtest::PointsY(*paddle().getBody()), 420);
    // A swipe of no length has no direction, so the fixed offset is all that remains of the angle.
    EXPECT_FLOAT_EQ(paddle().getBody()->GetAngle(), -1.57f);
    EXPECT_EQ(paddle().ShownBarCount(), 0);
}

TEST_F(PaddleFixture, TheAngleFollowsTheSwipeWithTheFixedOffsetAndIsPrinted) {
    struct Case {
        float degrees;
        float angle;
        const char* line;
    };
    // The angle is the swipe direction plus a quarter turn, wrapped to at most half a turn either
    // way, plus the offset of -1.57. For a swipe to the left, 180 + 90 = 270 degrees wraps to -90,
    // and -1.57 - 1.57 gives -3.14. Straight up wraps to minus half a turn, not plus, hence -4.71.
    const Case cases[] = {
        {0, -1.57f + kPi / 2, "0.00 paddle_angle\n"},     // right
        {90, -1.57f - kPi, "-4.71 paddle_angle\n"},       // up
        {180, -1.57f - kPi / 2, "-3.14 paddle_angle\n"},  // left
        {-90, -1.57f, "-1.57 paddle_angle\n"},            // down
    };
    for (const Case& c : cases) {
        if (!game().GetScreenIsBeingTouched()) touchBegan(300, 300);
        paddle().setFirstTouchXandY(300, 300);
        const float radians = c.degrees * kPi / 180;
        paddle().setLastTouchXandY(300 + 100 * std::cos(radians), 300 + 100 * std::sin(radians));
        const std::string printed = TickPaddle();
        EXPECT_NEAR(paddle().getBody()->GetAngle(), c.angle, 1e-4) << c.degrees;
        EXPECT_FLOAT_EQ(paddle().GetAngle(), paddle().getBody()->GetAngle());
        EXPECT_EQ(printed, c.line) << c.degrees;
    }
}

TEST_F(PaddleFixture, NothingMovesOrPrintsWhileTheScreenIsNotTouched) {
    ASSERT_FALSE(game().GetScreenIsBeingTouched());
    const b2Vec2 before = paddle().getBody()->GetPosition();
    paddle().setFirstTouchXandY(100, 100);
    // 300 points would show five bars if a finger were down. The touch state alone holds the
    // paddle back.
    paddle().setLastTouchXandY(400, 100);
    EXPECT_EQ(TickPaddle(), "");
    EXPECT_EQ(paddle().getBody()->GetPosition(), before);
    EXPECT_EQ(paddle().ShownBarCount(), 0);
}

// The desktop runner keeps standard output for what a user needs: the line
// is written only when asked for (--verbose), the body moves all the same.
TEST_F(PaddleFixture, WithTheDebugLinesOffTheAngleIsNotPrinted) {
    GameData::Instance()->SetDebugLines(false);
    touchBegan(300, 300);
    paddle().setFirstTouchXandY(300, 300);
    paddle().setLastTouchXandY(400, 300);
    const std::string printed = TickPaddle();
    // GameData is a shared instance and other tests compare the printed line, so the setting is
    // put back before anything is checked.
    GameData::Instance()->SetDebugLines(true);
    EXPECT_EQ(printed, "");
    EXPECT_NEAR(paddle().getBody()->GetAngle(), -1.57f + kPi / 2, 1e-4);
}

// ---- The vanish after a bounce ---------------------------------------------

struct VanishCase {
    float dt;
    // The number of the frame on which the paddle goes, counted from 1. It is still complete on
    // the frame before.
    int framesUntilGone;
};
void PrintTo(const VanishCase& c, std::ostream* out) {
    *out << "frames of " << c.dt << " s, gone after " << c.framesUntilGone;
}

class PaddleVanishTest : public PaddleFixture, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(PaddleVanishTest, ADisabledPaddleGoesOnceFrameTimesReachTheDelayEvenWithTheFingerDown) {
    const VanishCase& c = GetParam();
    Swipe(200);
    ASSERT_EQ(paddle().ShownBarCount(), 5);
    paddle().DisablePaddle(true);
    // Covers the frames before the last one. When the paddle goes on the first frame, the loop
    // body does not run at all.
    for (int frame = 1; frame < c.framesUntilGone; ++frame) {
        TickPaddle(c.dt);
        ASSERT_EQ(paddle().ShownBarCount(), 5) << "frame " << frame;
    }
    TickPaddle(c.dt);
    EXPECT_EQ(paddle().ShownBarCount(), 0);
    EXPECT_EQ(SolidFixtures(), 0);
    EXPECT_FALSE(paddle().IsDisabled());
    EXPECT_EQ(paddle().GetDestroyTimer(), 0);
    // The touch points are sent off-screen together with the bars, so the old swipe cannot rebuild
    // the paddle on the next frame.
    EXPECT_EQ(paddle().GetFirstXTouch(), POSITION_OUTSIDE_SCREEN);
    EXPECT_EQ(paddle().GetLastYTouch(), POSITION_OUTSIDE_SCREEN);

    // The finger is still down and moves on: the pivot stays off-screen.
    ASSERT_TRUE(game().GetScreenIsBeingTouched());
    // Only the last point follows the finger. The first stays off-screen, and the body pivots on
    // the first.
    paddle().setLastTouchXandY(400, 500);
    TickPaddle(c.dt);
    EXPECT_LT(objtest::PointsX(*paddle().getBody()), -1000);
    EXPECT_LT(objtest::PointsY(*paddle().getBody()), -1000);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, PaddleVanishTest,
                         ::testing::Values(VanishCase{objtest::kFrame, objtest::FramesToReach(PADDLE_TIME_TO_DESTROY)},
                                           VanishCase{0.05f, 1}, VanishCase{0.03f, 2}, VanishCase{0.02f, 3}));

TEST_F(PaddleFixture, TheRealGestureBuildsThePaddleThroughTheTouchHandlers) {
    touchBegan(150, 250);
    touchMoved(150, 450);  // 200 points straight up
    step(1);
    // 200 points is over the phone's last threshold of 189, and a vertical swipe counts the same
    // as a level one.
    EXPECT_EQ(paddle().ShownBarCount(), 5);
    EXPECT_FLOAT_EQ(objtest::PointsX(*paddle().getBody()), 150);
    EXPECT_FLOAT_EQ(objtest::PointsY(*paddle().getBody()), 250);
    touchEnded(150, 450);
}

// Does not start a game by itself, so the test can touch the screen before the first start.
class PaddleBeforeFirstStartTest : public fwtest::GameFixture {};

TEST_F(PaddleBeforeFirstStartTest, TouchesBeforeTheBallIsShownOrAfterGameOverLeaveThePaddleAlone) {
    Paddle& paddle = *game().GetPaddle();
    touchBegan(100, 200);
    touchMoved(300, 200);
    step(1);
    // Still the parked value: a gesture made before the start is not recorded, so it cannot turn
    // into a paddle later.
    EXPECT_EQ(paddle.GetFirstXTouch(), POSITION_OUTSIDE_SCREEN);
    EXPECT_EQ(paddle.GetLastXTouch(), POSITION_OUTSIDE_SCREEN);
    touchEnded(300, 200);

    StartGame();
    game().InitGameOver();
    touchBegan(100, 200);
    touchMoved(300, 200);
    // Keeps anything the frame prints out of the test log. The text is dropped, but the capture
    // still has to be closed.
    testing::internal::CaptureStdout();
    step(1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(paddle.GetFirstXTouch(), POSITION_OUTSIDE_SCREEN);
    EXPECT_EQ(paddle.ShownBarCount(), 0);
    touchEnded(300, 200);
}

// ---- Fixtures and pictures line up -----------------------------------------

class PaddleGeometryTest : public PaddleFixture, public ::testing::WithParamInterface<objtest::Device> {
protected:
    objtest::Device TheDevice() const override { return GetParam(); }
};

TEST_P(PaddleGeometryTest, EachFixtureLiesUnderItsBarAlongTheSwipe) {
    // Directions from several quadrants, so that a wrong sign in the rotation of either the
    // picture or the fixture would show.
    for (float degrees : {0.0f, 37.0f, 90.0f, 200.0f, 300.0f}) {
        const float x = Width() / 2, y = Height() / 2;
        // The width of the window is beyond the last threshold on each of the devices: 720 against
        // 189, 320 against 94.5 and 1080 against 378.
        Swipe(Width(), degrees, x, y);
        ASSERT_EQ(paddle().ShownBarCount(), 5);
        // The sprites are compared with the body, so they have to be drawn once after the paddle
        // frame that moved it.
        paddle().Draw();
        const float radians = degrees * kPi / 180;
        const eng::Vec2 along{std::cos(radians), std::sin(radians)};
        // Lower than any distance on the screen, so the first bar passes the growing-distance
        // check.
        float previous = -1e9f;
        for (int k = 0; k < AMOUNT_OF_BARS_FOR_PADDLE; ++k) {
            const eng::Sprite& bar = *paddle().GetBar(k);
            const eng::Size size = bar.getContentSize();
            ASSERT_GT(size.width, 0);
            // Sends the middle of the picture through the sprite's full transform, which takes in
            // its anchor as well as its rotation.
            const eng::Vec2 picture = bar.nodeToWorldTransform().apply({size.width / 2, size.height / 2});

            const b2Fixture& fixture = *paddle().GetBarFixture(k);
            // The cast below is valid only for a polygon shape, so the test stops here for any
            // other kind.
            ASSERT_EQ(fixture.GetType(), b2Shape::e_polygon);
            const auto& polygon = static_cast<const b2PolygonShape&>(*fixture.GetShape());
            const b2Vec2 centre = paddle().getBody()->GetWorldPoint(polygon.m_centroid);
            const eng::Vec2 body{centre.x * PTM_RATIO, centre.y * PTM_RATIO};

            const float tolerance = size.width * 0.1f;
            EXPECT_NEAR(picture.x, body.x, tolerance) << degrees << " degrees, bar " << k;
            EXPECT_NEAR(picture.y, body.y, tolerance) << degrees << " degrees, bar " << k;
            // Bars run from the pivot toward the finger, one width apart.
            const float distance = (body.x - x) * along.x + (body.y - y) * along.y;
            // The distance is the offset from the pivot projected on the swipe direction. Bar 0
            // sits on the pivot itself and bar 3 lies three widths along.
            EXPECT_NEAR(distance, k * size.width, tolerance) << degrees << " degrees, bar " << k;
            EXPECT_GT(distance, previous);
            previous = distance;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, PaddleGeometryTest,
                         ::testing::Values(objtest::kPhone, objtest::kSmall, objtest::kPhoneHd),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Skins -------------------------------------------------------------------

TEST_F(PaddleFixture, EachSkinGivesAllFiveBarsItsPicture) {
    // The position in this list is the stored skin number. The names have no size suffix because
    // this fixture runs on the normal-size phone.
    const char* names[] = {"bar.png", "barCandyCane.png", "Wood_Paddle.png", "Brick_Paddle.png", "barBlazzer.png"};
    for (int skin = 0; skin < Paddle::SKIN_COUNT; ++skin) {
        progress::Set(progress::BarSelected, skin);
        paddle().Restart();
        for (int k = 0; k < AMOUNT_OF_BARS_FOR_PADDLE; ++k)
            EXPECT_EQ(objtest::PictureOf(*paddle().GetBar(k)), names[skin]);
    }
    // An index outside the table reads as the free paddle.
    progress::Set(progress::BarSelected, 9);
    paddle().Restart();
    EXPECT_EQ(objtest::PictureOf(*paddle().GetBar(0)), names[0]);
}

TEST_F(PaddleFixture, TheBrickSkinFlickersUntilTheTintIsReset) {
    progress::Set(progress::BarSelected, 3);
    paddle().Restart();
    const eng::Color3B white{255, 255, 255};
    int changes = 0;
    eng::Color3B last = paddle().GetBar(0)->getColor();
    for (int frame = 0; frame < 10; ++frame) {
        paddle().Draw();
        changes += paddle().GetBar(0)->getColor() == last ? 0 : 1;
        last = paddle().GetBar(0)->getColor();
    }
    // Tints are random, so one of the ten draws may repeat the previous colour without failing the
    // test.
    EXPECT_GE(changes, 9);

    // Another skin keeps the last tint until a reset.
    progress::Set(progress::BarSelected, 0);
    // Changes the picture and the selected skin without a Restart, so the tint left by the brick
    // skin can still be seen afterwards.
    paddle().SetPaddleTexture();
    paddle().UpdateBarSelected();
    paddle().Draw();
    EXPECT_EQ(paddle().GetBar(0)->getColor(), last);
    paddle().ResetColor();
    for (int k = 0; k < AMOUNT_OF_BARS_FOR_PADDLE; ++k) EXPECT_EQ(paddle().GetBar(k)->getColor(), white);
}

}  // namespace
