// The pickup: on the field from 40 to 60 seconds of its cycle, placed in the
// middle half of the width and the half of the height away from the ball,
// keeping the dark hole away while it is there.
#include <gtest/gtest.h>

#include <cmath>

#include "objects/Ball.h"
#include "objects/DarkHole.h"
#include "objects/PowerUp.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

using objtest::FramesToReach;
using objtest::kFrame;
using objtest::PlaceAt;
using objtest::PointsX;
using objtest::PointsY;

// Drives the pickup through its cycle by calling Tick by hand with a fixed frame time, then reads
// back its active flag, timer, particles and body position. Some tests count every frame to the
// edges of the cycle; others set the timer to the arrival time, so that a single Tick places the
// pickup. The flag and timer change at once when the pickup goes, while its body moves off the
// field one Tick later, so OnField and IsActive can disagree for a frame.
class PowerUpFixture : public objtest::StartedGame {
protected:
    PowerUp& pickup() { return *game().GetPowerUp(); }
    Ball& ball() { return *game().GetBallObject(); }
    bool OnField() {
        const float x = PointsX(*pickup().getBody()), y = PointsY(*pickup().getBody());
        return x > 0 && x < Width() && y > 0 && y < Height();
    }
};

TEST_F(PowerUpFixture, ComesAtFortySecondsOfFrameTimeAndLeavesAtSixty) {
    pickup().Restart();
    const int arrives = FramesToReach(TIME_TO_CREATE_POWERUP);
    const int leaves = FramesToReach(TIME_TO_DESTROY_POWERUP);
    // Stops one frame short of the arrival, so the single Tick after the loop is the one that must
    // place the pickup. An arrival one frame early fails here, one frame late fails below.
    for (int frame = 1; frame < arrives; ++frame) {
        pickup().Tick(kFrame);
        ASSERT_FALSE(pickup().IsActive()) << "frame " << frame;
    }
    pickup().Tick(kFrame);
    EXPECT_TRUE(pickup().IsActive());
    EXPECT_TRUE(OnField());
    EXPECT_TRUE(pickup().GetParticlesEffect()->isActive());
    EXPECT_FLOAT_EQ(pickup().GetParticlesEffect()->getPositionX(), PointsX(*pickup().getBody()));
    // The arrival frame has already been ticked, hence the start at arrives + 1. The last frame
    // before leaving is again left to the Tick after the loop.
    for (int frame = arrives + 1; frame < leaves; ++frame) {
        pickup().Tick(kFrame);
        ASSERT_TRUE(pickup().IsActive()) << "frame " << frame;
    }
    pickup().Tick(kFrame);
    EXPECT_FALSE(pickup().IsActive());
    EXPECT_FALSE(pickup().GetParticlesEffect()->isActive());
    EXPECT_EQ(pickup().GetTimer(), 0);
    // The body follows on the next frame.
    EXPECT_TRUE(OnField());
    pickup().Tick(kFrame);
    EXPECT_FALSE(OnField());
    EXPECT_FLOAT_EQ(pickup().getBody()->GetPosition().x, POSITION_OUTSIDE_SCREEN);
}

TEST_F(PowerUpFixture, RestartLeavesTheBodyForTheNextTickToMoveAway) {
    pickup().SetTimer(TIME_TO_CREATE_POWERUP);
    pickup().Tick(kFrame);
    ASSERT_TRUE(OnField());
    pickup().Restart();
    EXPECT_FALSE(pickup().IsActive());
    EXPECT_EQ(pickup().GetTimer(), 0);
    EXPECT_TRUE(OnField());
    pickup().Tick(kFrame);
    EXPECT_FALSE(OnField());
}

TEST_F(PowerUpFixture, WhileOnTheFieldNoDarkHoleLives) {
    DarkHole& hole = *game().GetDarkHole();
    hole.SetLifeSpan(DARK_HOLE_DEFAULT_LIFE_SPAN);
    pickup().SetTimer(TIME_TO_CREATE_POWERUP);
    pickup().Tick(kFrame);  // placed
    EXPECT_LE(hole.GetLifeSpan(), 0);
    // The hole is given life again because the first Tick only shows that placing the pickup ends
    // it. The second shows that an active pickup keeps doing so on later frames.
    hole.SetLifeSpan(DARK_HOLE_DEFAULT_LIFE_SPAN);
    pickup().Tick(kFrame);  // still there
    EXPECT_LE(hole.GetLifeSpan(), 0);
}

// One ball height with the band the pickup must land in. Both limits are cut to whole points; lowY
// itself is allowed, highY is not.
struct PlacementCase {
    const char* name;
    float ballY;  // fraction of the height
    float lowY;   // allowed pickup heights, fractions of the height
    float highY;
};
// GoogleTest finds this by argument type and uses it to describe the parameter in failure
// messages.
void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name << ": ball at " << c.ballY << " H, pickup between " << c.lowY << " and " << c.highY << " H";
}

class PowerUpPlacementTest : public PowerUpFixture, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PowerUpPlacementTest, LandsInTheMiddleHalfOfTheWidthAndTheHalfOfTheHeightAwayFromTheBall) {
    const PlacementCase& c = GetParam();
    PlaceAt(*ball().getBody(), Width() / 2, c.ballY * Height());
    float minX = Width(), maxX = 0;
    for (int round = 0; round < 80; ++round) {
        pickup().Restart();
        pickup().SetTimer(TIME_TO_CREATE_POWERUP);
        pickup().Tick(kFrame);
        ASSERT_TRUE(pickup().IsActive());
        const float x = PointsX(*pickup().getBody()), y = PointsY(*pickup().getBody());
        EXPECT_GE(x, std::trunc(Width() / 4));
        EXPECT_LT(x, std::trunc(Width() - Width() / 4));
        EXPECT_GE(y, std::trunc(c.lowY * Height()));
        EXPECT_LT(y, std::trunc(c.highY * Height()));
        minX = std::min(minX, x), maxX = std::max(maxX, x);
    }
    // The allowed range is half the width, so the 80 landings must spread over more than half of
    // it. At a width of 720, x runs from 180 up to but not including 540, and the spread must
    // exceed 180. A fixed position would give 0.
    EXPECT_GT(maxX - minX, Width() / 4);
}

INSTANTIATE_TEST_SUITE_P(BallHeights, PowerUpPlacementTest,
                         ::testing::Values(PlacementCase{"BallHigh", 0.8f, 1.0f / 6, 0.5f},
                                           PlacementCase{"BallJustAboveMiddle", 0.51f, 1.0f / 6, 0.5f},
                                           PlacementCase{"BallAtMiddle", 0.5f, 0.5f, 5.0f / 6},
                                           PlacementCase{"BallLow", 0.1f, 0.5f, 5.0f / 6}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
