// Ball motion: constant diagonal speed, the stuck and standstill rules, the lost
// ball, the dark hole's suck-in and teleport, and the speed for each device.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GameData.h"
#include "objects/Ball.h"
#include "objects/DarkHole.h"
#include "platform/KeyValueStore.h"
#include "progress/Keys.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

using objtest::kFrame;
using objtest::PlaceAt;
using objtest::PointsX;
using objtest::PointsY;

class BallTest : public objtest::StartedGame {
protected:
    Ball& ball() { return *game().GetBallObject(); }
    b2Body& body() { return *ball().getBody(); }
    void SetVelocity(float x, float y) { body().SetLinearVelocity(b2Vec2(x, y)); }
    // Runs the ball's own Tick instead of stepping the whole game, so a velocity or position read
    // afterwards is what the test set and Tick made of it.
    void Tick() { ball().Tick(kFrame); }
};

TEST_F(BallTest, KeepsItsSpeedAlongEachAxis) {
    const float s = ball().GetSpeed();
    // With a speed of zero the expected values below would all collapse to zero and prove nothing.
    ASSERT_GT(s, 0);
    struct Case {
        b2Vec2 before;
        b2Vec2 after;
    };
    // Each component keeps its sign and has its size replaced by s, however large or small it was:
    // -100 and -0.01 both become -s.
    const Case cases[] = {
        {{3, -0.2f}, {s, -s}},
        {{-100, 50}, {-s, s}},
        {{-0.01f, -0.01f}, {-s, -s}},
        {{3, 0}, {s, 0}},  // a zero component stays zero
    };
    for (const Case& c : cases) {
        SetVelocity(c.before.x, c.before.y);
        Tick();
        const b2Vec2 v = body().GetLinearVelocity();
        EXPECT_FLOAT_EQ(v.x, c.after.x) << c.before.x << ", " << c.before.y;
        EXPECT_FLOAT_EQ(v.y, c.after.y) << c.before.x << ", " << c.before.y;
        EXPECT_EQ(ball().GetLastDirection(), v);
    }
}

TEST_F(BallTest, StuckFramesAddUpOverTheGameAndTheTwentyFifthResetsTheBall) {
    const float s = ball().GetSpeed();
    // Any point away from the window's centre will do; the reset moves the ball to the centre, so
    // the jump can be seen.
    PlaceAt(body(), 100, 200);
    // 24 stuck frames, each followed by a normal one: the count is never reset.
    for (int i = 0; i < STUCK_TIMER_MAX - 1; ++i) {
        // Even rounds move straight along y and odd rounds straight along x, so both kinds of
        // one-axis motion are shown to count as stuck.
        SetVelocity(i % 2 ? 3.0f : 0.0f, i % 2 ? 0.0f : -3.0f);
        Tick();
        SetVelocity(2, 2);
        Tick();
    }
    EXPECT_EQ(ball().GetStuckCounter(), STUCK_TIMER_MAX - 1);
    EXPECT_FLOAT_EQ(PointsX(body()), 100);
    EXPECT_FLOAT_EQ(PointsY(body()), 200);

    // This is stuck frame number STUCK_TIMER_MAX. It clears the count, centres the ball and sends
    // it off at (-s, -s), whatever its direction was before.
    SetVelocity(0, 5);
    Tick();
    EXPECT_EQ(ball().GetStuckCounter(), 0);
    EXPECT_FLOAT_EQ(PointsX(body()), Width() / 2);
    EXPECT_FLOAT_EQ(PointsY(body()), Height() / 2);
    EXPECT_FLOAT_EQ(body().GetLinearVelocity().x, -s);
    EXPECT_FLOAT_EQ(body().GetLinearVelocity().y, -s);
}

// A ball with both components zero is handled apart from one with a single zero: it is started at
// (-s, -s) on the same tick and the stuck count stays untouched.
TEST_F(BallTest, StandingBallIsSetMovingWhileTheGameRuns) {
    const float s = ball().GetSpeed();
    SetVelocity(0, 0);
    Tick();
    EXPECT_FLOAT_EQ(body().GetLinearVelocity().x, -s);
    EXPECT_FLOAT_EQ(body().GetLinearVelocity().y, -s);
    EXPECT_EQ(ball().GetStuckCounter(), 0);
}

TEST_F(BallTest, BallOfSpeedZeroNeverMovesAndIsNeverStuck) {
    // With speed 0 the first tick scales (3, 0) down to (0, 0), and the (-s, -s) start for a
    // standing ball is zero as well.
    ball().setSpeed(0);
    SetVelocity(3, 0);
    for (int i = 0; i < 2 * STUCK_TIMER_MAX; ++i) Tick();
    EXPECT_EQ(body().GetLinearVelocity(), b2Vec2(0, 0));
    EXPECT_EQ(ball().GetStuckCounter(), 0);
}

TEST_F(BallTest, TheWindowEdgeIsStillInside) {
    const float w = Width(), h = Height();
    // All four sides and two corners, since the limits are inclusive on both axes. LostBallTest
    // covers the other half of the rule, half a point further out.
    const b2Vec2 onEdge[] = {{w, h / 2}, {0, h / 2}, {w / 2, h}, {w / 2, 0}, {0, 0}, {w, h}};
    for (const b2Vec2& p : onEdge) {
        PlaceAt(body(), p.x, p.y);
        Tick();
        EXPECT_FALSE(game().getGameOver()) << p.x << ", " << p.y;
    }
}

struct OutsidePoint {
    float fx, fy;  // fractions of the window...
    float dx, dy;  // ...plus points
};
void PrintTo(const OutsidePoint& p, std::ostream* out) {
    *out << "(" << p.fx << " W + " << p.dx << ", " << p.fy << " H + " << p.dy << ")";
}

class LostBallTest : public BallTest, public ::testing::WithParamInterface<OutsidePoint> {};

TEST_P(LostBallTest, JustBeyondTheEdgeTheBallIsLostOnce) {
    const OutsidePoint& p = GetParam();
    // For example, {1, 0.5, 0.5, 0} gives (W + 0.5, H / 2), half a point past the right edge and
    // level with the middle of the window.
    PlaceAt(body(), p.fx * Width() + p.dx, p.fy * Height() + p.dy);
    Tick();
    EXPECT_TRUE(game().getGameOver());
    EXPECT_FALSE(ball().getTexture()->isVisible());
    EXPECT_EQ(body().GetLinearVelocity(), b2Vec2(0, 0));
    // Further frames outside do not end the game again.
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(progress::Get(progress::AmountOfGameOvers), 1);
}

INSTANTIATE_TEST_SUITE_P(Edges, LostBallTest,
                         ::testing::Values(OutsidePoint{1, 0.5f, 0.5f, 0}, OutsidePoint{0, 0.5f, -0.5f, 0},
                                           OutsidePoint{0.5f, 1, 0, 0.5f}, OutsidePoint{0.5f, 0, 0, -0.5f}));

// Derives from GameFixture, not StartedGame, because the test needs a game that exists but has not
// been started.
class BallBeforeFirstStartTest : public fwtest::GameFixture {};

TEST_F(BallBeforeFirstStartTest, IsNotLostBeforeAGameHasBeenStarted) {
    Ball& ball = *game().GetBallObject();
    step(10);
    ASSERT_LT(PointsX(*ball.getBody()), 0);  // parked far outside
    EXPECT_FALSE(game().getGameOver());
    EXPECT_FALSE(ball.getTexture()->isVisible());
    EXPECT_EQ(progress::Get(progress::AmountOfGameOvers), 0);
}

class SuckInTest : public BallTest {
protected:
    DarkHole& hole() { return *game().GetDarkHole(); }
    // Puts hole and ball into the sucked-in state by hand, without a collision. The life span and
    // collision timer are non-zero here, so the zeros checked after the teleport must come from
    // the teleport itself.
    void StartSuckIn() {
        hole().SetLifeSpan(DARK_HOLE_DEFAULT_LIFE_SPAN);
        hole().SetTimerForCollision(30);
        ball().SetTeleport(true);
        ball().SetAnchorPointForDarkHole(1.0f);
    }
};

TEST_F(SuckInTest, LastsFiftyOneFramesWithTheBodyStandingAndTheSpriteAtTheHole) {
    PlaceAt(*hole().getBody(), 200, 300);
    // Ten points away from the hole on each axis, so the checks can tell the body, which stays at
    // 210, from the sprite, which is drawn at the hole's 200.
    PlaceAt(body(), 210, 310);
    StartSuckIn();
    for (int frame = 1; frame <= 50; ++frame) {
        Tick();
        ASSERT_TRUE(ball().GetTeleport()) << "frame " << frame;
        EXPECT_EQ(body().GetLinearVelocity(), b2Vec2(0, 0));
        EXPECT_FLOAT_EQ(PointsX(body()), 210);
        EXPECT_FLOAT_EQ(ball().getTexture()->getPositionX(), 200);
        EXPECT_FLOAT_EQ(ball().getTexture()->getPositionY(), 300);
    }
    EXPECT_GT(ball().GetAnchorPointForDarkHole(), DARK_HOLE_TIME_TO_TELEPORT);

    // The 51st tick ends the suck-in: it clears the teleport flag, zeroes both of the hole's
    // timers and gives the ball its normal speed again.
    Tick();
    EXPECT_FALSE(ball().GetTeleport());
    EXPECT_EQ(hole().GetLifeSpan(), 0);
    EXPECT_EQ(hole().GetTimerForCollision(), 0);
    const b2Vec2 v = body().GetLinearVelocity();
    // Only the size is compared, because the test does not fix the direction in which the ball
    // leaves.
    EXPECT_FLOAT_EQ(std::fabs(v.x), ball().GetSpeed());
    EXPECT_FLOAT_EQ(std::fabs(v.y), ball().GetSpeed());
}

TEST_F(SuckInTest, ThrowsTheBallIntoTheMiddleHalfOfTheWidthAndTwoThirdsOfTheHeight) {
    const int fixturesBefore = [&] {
        int n = 0;
        for (const b2Fixture* f = body().GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    }();
    // Without a fixture to begin with, the comparison at the end could hold with nothing being
    // re-applied.
    ASSERT_GT(fixturesBefore, 0);
    float minX = Width(), maxX = 0, minY = Height(), maxY = 0;
    for (int round = 0; round < 60; ++round) {
        PlaceAt(*hole().getBody(), 100, 100);
        StartSuckIn();
        // Exactly the 51 ticks a suck-in takes; one more would already run normal play on the
        // thrown ball.
        for (int i = 0; i < 51; ++i) Tick();
        ASSERT_FALSE(ball().GetTeleport());
        const float x = PointsX(body()), y = PointsY(body());
        // The limits are cut to whole points, with the lower one included and the upper one not.
        // In a window of 720 by 1280, x runs from 180 to below 540 and y from 213 to below 1066.
        EXPECT_GE(x, std::trunc(Width() * 0.25f));
        EXPECT_LT(x, std::trunc(Width() - Width() * 0.25f));
        EXPECT_GE(y, std::trunc(Height() / 6));
        EXPECT_LT(y, std::trunc(Height() - Height() / 6));
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // The draws spread over the allowed area rather than sitting in one place.
    EXPECT_GT(maxX - minX, Width() / 4);
    EXPECT_GT(maxY - minY, Height() / 3);
    // Every teleport re-applies the ball's shape without piling up fixtures.
    int fixturesAfter = 0;
    for (const b2Fixture* f = body().GetFixtureList(); f; f = f->GetNext()) ++fixturesAfter;
    EXPECT_EQ(fixturesAfter, fixturesBefore);
}

TEST_F(BallTest, SpinsSlowlyInPlayAndFastWhileSuckedIn) {
    const float before = ball().GetRotation();
    Tick();
    EXPECT_NEAR(ball().GetRotation() - before, BALL_CONSTANT_ROTATION_SPEED * kFrame, 1e-3);
    ball().SetTeleport(true);
    ball().SetAnchorPointForDarkHole(1.0f);
    // Measured afresh, since the slow tick above has already turned the ball.
    const float sucked = ball().GetRotation();
    Tick();
    EXPECT_NEAR(ball().GetRotation() - sucked, BALL_ROTATION_SPEED_WHEN_SUCKEDIN * kFrame, 1e-3);
}

TEST_F(BallTest, TrailTakesTheBallsColour) {
    for (int i = 0; i < 8; ++i) {
        // The colour is changed before the tick because the check expects the trail to have caught
        // up by the end of that same tick.
        ball().RandomBallColor();
        Tick();
        const eng::Color4F trail = ball().GetTrailParticles()->getStartColor();
        const b2Color c = ball().getColor();
        EXPECT_EQ(trail, (eng::Color4F{c.r, c.g, c.b, 1}));
    }
}

TEST_F(BallTest, SplashesAlternateBetweenTheTwoSystemsAndAimAwayFromTheWall) {
    // The first splash goes to system 1 and the next to system 0. The side number sets the pull:
    // side 1 pulls along +x, side 4 along -y, and the colour passed in replaces the system's own.
    ball().StartParticleHitWalls(1, COLOR_GREEN);
    eng::ParticleSystem& second = *ball().GetParticleHitWall(1);
    EXPECT_TRUE(second.isActive());
    EXPECT_EQ(second.getGravity(), (eng::Vec2{180, 0}));
    EXPECT_EQ(second.getStartColor(), (eng::Color4F{0, 1, 0, 1}));
    EXPECT_EQ(second.getEndColor(), (eng::Color4F{0, 1, 0, 1}));
    step(1);  // the second system now has live particles
    ASSERT_GT(second.getParticleCount(), 0);
    ball().StartParticleHitWalls(4, COLOR_BLUE);
    eng::ParticleSystem& first = *ball().GetParticleHitWall(0);
    EXPECT_EQ(first.getGravity(), (eng::Vec2{0, -90}));
    EXPECT_FLOAT_EQ(first.getAngle(), -90);
    EXPECT_EQ(first.getStartColor(), (eng::Color4F{0, 0, 1, 1}));
}

// Ball speed for the worked devices: max(W, H) / (dpi / 1.5), halved on big
// low-dpi screens that are not large, times 1.5 on large high-dpi screens.
struct SpeedCase {
    objtest::Device device;
    float speed;
};
void PrintTo(const SpeedCase& c, std::ostream* out) {
    objtest::PrintTo(c.device, out);
    *out << ", speed " << c.speed;
}

class BallSpeedTest : public fwtest::GameFixture, public ::testing::WithParamInterface<SpeedCase> {
protected:
    // GoogleTest sets the parameter before it constructs the test object, so GetParam() is already
    // valid when the fixture asks for its options.
    fwtest::FixtureOptions Options() const override { return objtest::OptionsFor(GetParam().device); }
};

TEST_P(BallSpeedTest, RestartGivesTheDevicesSpeedOnBothAxes) {
    StartGame();
    const Ball& ball = *game().GetBallObject();
    EXPECT_NEAR(ball.GetSpeed(), GetParam().speed, 1e-4);
    // The sign of each component is left open; what must hold is that both axes carry the full
    // speed, so the ball starts on a diagonal.
    const b2Vec2 v = ball.getBody()->GetLinearVelocity();
    EXPECT_NEAR(std::fabs(v.x), GetParam().speed, 1e-4);
    EXPECT_NEAR(std::fabs(v.y), GetParam().speed, 1e-4);
}

// The cases sit on either side of each rule. large240 and the tablet both divide by 160, but only
// the tablet is halved: 1920 / 160 stays 12, while 1600 / 160 = 10 becomes 5. The HD phone gives
// 1920 / 280 = 6.86, times 1.5 about 10.29, while normal400 keeps its plain 1280 / 266.7 = 4.8.
// The closing lambda turns device names into test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, BallSpeedTest,
    ::testing::Values(SpeedCase{objtest::kPhone, 6.0f},                                // 1280 / (320 / 1.5)
                      SpeedCase{objtest::kTablet, 5.0f},                               // 1600 / 160, halved
                      SpeedCase{{"large240", 1080, 1920, 240}, 12.0f},                 // large: not halved
                      SpeedCase{objtest::kPhoneHd, 1920.0f / (420.0f / 1.5f) * 1.5f},  // large, 420 dpi
                      SpeedCase{objtest::kSmall, 4.5f},                                // 480 / (160 / 1.5)
                      SpeedCase{{"normal400", 720, 1280, 400}, 4.8f}),                 // 401 dpi rule needs large
    [](const ::testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.device.name); });

}  // namespace
