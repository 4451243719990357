// The extra white ball: launched one second after the pickup is taken, from
// the pickup's place, at the ball's speed; removed when it leaves the window
// or the game ends; while it plays, no dark hole and no new pickup.
#include <gtest/gtest.h>

#include <cmath>

#include "objects/Ball.h"
#include "objects/BallGhost.h"
#include "objects/DarkHole.h"
#include "objects/PowerUp.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

using objtest::FramesToReach;
using objtest::kFrame;
using objtest::PlaceAt;
using objtest::PointsX;
using objtest::PointsY;

// Runs the extra ball's tick by hand: a test hands the ball a place, a speed and the in-game flag,
// then calls Tick with one-frame steps, so no physics step moves the body between checks.
// GetIsInGame covers the wait before the launch, IsInPlay the time after it, and Parked tells
// whether the body is far off screen. The last test instead runs whole game frames through step,
// so that a real contact starts the same sequence.
class BallGhostFixture : public objtest::StartedGame {
protected:
    BallGhost& ghost() { return *game().GetBallGhost(); }
    Ball& ball() { return *game().GetBallObject(); }
    // The limit lies far beyond the window, so a ball that has merely crossed the left edge does
    // not count as parked.
    bool Parked() { return PointsX(*ghost().getBody()) < -1e5f; }
    // What the contact rules do when the ball takes the pickup at (x, y) points.
    void TakePickupAt(float x, float y) {
        // SetX and SetY take physics units, hence the division of window points by PTM_RATIO.
        ghost().SetX(x / PTM_RATIO);
        ghost().SetY(y / PTM_RATIO);
        ghost().SetIsInGame(true);
        ghost().SetSpeed(ball().GetSpeed());
    }
    void Launch() {
        TakePickupAt(400, 700);
        for (int i = 0; i < FramesToReach(1.0f); ++i) ghost().Tick(kFrame);
        // A failed ASSERT in a helper leaves only the helper; the calling test still runs on.
        ASSERT_TRUE(ghost().IsInPlay());
    }
};

TEST_F(BallGhostFixture, LaunchesOneSecondAfterThePickupMovingDownLeft) {
    TakePickupAt(400, 700);
    const int launch = FramesToReach(1.0f);
    // Stops one tick short of the launch: the flag must stay set and the body parked during the
    // whole wait.
    for (int frame = 1; frame < launch; ++frame) {
        ghost().Tick(kFrame);
        ASSERT_TRUE(Parked()) << "frame " << frame;
        ASSERT_TRUE(ghost().GetIsInGame());
    }
    ghost().Tick(kFrame);
    EXPECT_FALSE(ghost().GetIsInGame());
    EXPECT_TRUE(ghost().IsInPlay());
    // The place matches exactly because Tick gives the body its velocity but no physics step has
    // moved it yet.
    EXPECT_FLOAT_EQ(PointsX(*ghost().getBody()), 400);
    EXPECT_FLOAT_EQ(PointsY(*ghost().getBody()), 700);
    const float s = ball().GetSpeed();
    EXPECT_FLOAT_EQ(ghost().getBody()->GetLinearVelocity().x, -s);
    EXPECT_FLOAT_EQ(ghost().getBody()->GetLinearVelocity().y, -s);
    EXPECT_EQ(ghost().getBody()->GetGravityScale(), 0);
}

TEST_F(BallGhostFixture, TheWindowEdgeIsInsideAndJustBeyondItTheWhiteBallIsRemoved) {
    Launch();
    PlaceAt(*ghost().getBody(), 0, 500);
    ghost().Tick(kFrame);
    EXPECT_TRUE(ghost().IsInPlay());
    // Half a point past the left edge is enough, and the same tick both removes the ball and parks
    // it.
    PlaceAt(*ghost().getBody(), -0.5f, 500);
    ghost().Tick(kFrame);
    EXPECT_FALSE(ghost().IsInPlay());
    EXPECT_TRUE(Parked());
    EXPECT_FLOAT_EQ(ghost().getBody()->GetPosition().x, POSITION_OUTSIDE_SCREEN);
}

TEST_F(BallGhostFixture, WhileInPlayNoDarkHoleLivesAndThePickupCycleWaits) {
    Launch();
    DarkHole& hole = *game().GetDarkHole();
    PowerUp& pickup = *game().GetPowerUp();
    // Both values start above zero, so the zeros below can only come from the white ball's tick.
    hole.SetLifeSpan(DARK_HOLE_DEFAULT_LIFE_SPAN);
    pickup.SetTimer(30);
    ghost().Tick(kFrame);
    EXPECT_EQ(hole.GetLifeSpan(), 0);
    EXPECT_EQ(pickup.GetTimer(), 0);
}

TEST_F(BallGhostFixture, FollowsTheBallsSpeedOneFrameLater) {
    Launch();
    const float old = ball().GetSpeed();
    ball().setSpeed(old + 2);
    ghost().Tick(kFrame);
    // The first tick still applies the speed known from before the change; the new one shows on
    // the second.
    EXPECT_FLOAT_EQ(std::fabs(ghost().getBody()->GetLinearVelocity().x), old);
    ghost().Tick(kFrame);
    EXPECT_FLOAT_EQ(std::fabs(ghost().getBody()->GetLinearVelocity().x), old + 2);
}

TEST_F(BallGhostFixture, GameOverTakesTheWhiteBallAway) {
    Launch();
    game().InitGameOver();
    ghost().Tick(kFrame);
    EXPECT_TRUE(Parked());
    EXPECT_EQ(ghost().GetTimer(), 0);
    EXPECT_EQ(ghost().getBody()->GetLinearVelocity(), b2Vec2(0, 0));
}

TEST_F(BallGhostFixture, APickupTakenJustBeforeTheGameEndsLaunchesNothingInTheNextGame) {
    TakePickupAt(400, 700);
    // One tick starts the wait before the game ends. The new game then runs for twice the delay,
    // long enough for a leftover countdown to show itself.
    ghost().Tick(kFrame);
    game().InitGameOver();
    for (int i = 0; i < 30; ++i) ghost().Tick(kFrame);
    StartGame();
    for (int i = 0; i < 2 * FramesToReach(1.0f); ++i) ghost().Tick(kFrame);
    EXPECT_FALSE(ghost().IsInPlay());
    EXPECT_FALSE(ghost().GetIsInGame());
    EXPECT_TRUE(Parked());
}

TEST_F(BallGhostFixture, SplashStartsInTheGivenColourAndFadesToWhite) {
    ghost().StartParticleHitWalls(3, COLOR_PURPLE);
    const eng::ParticleSystem& splash = *ghost().GetParticleHitWall(1);
    EXPECT_TRUE(splash.isActive());
    EXPECT_EQ(splash.getGravity(), (eng::Vec2{0, 90}));
    EXPECT_EQ(splash.getStartColor(), (eng::Color4F{0.5f, 0, 0.5f, 1}));
    EXPECT_EQ(splash.getEndColor(), (eng::Color4F{1, 1, 1, 1}));
}

// The whole path through the game: the ball meets the pickup, and the white
// ball comes out of the pickup's place one second later.
TEST_F(BallGhostFixture, TakingThePickupInPlayLaunchesTheWhiteBallFromIt) {
    PowerUp& pickup = *game().GetPowerUp();
    // Half a frame short of the limit, so the next single step creates the pickup.
    pickup.SetTimer(TIME_TO_CREATE_POWERUP - kFrame / 2);
    PlaceAt(*ball().getBody(), Width() / 2, Height() * 0.8f);
    step(1);
    ASSERT_TRUE(pickup.IsActive());
    // Copied by value before the pickup is taken, as GetPosition returns a reference into the live
    // body.
    const b2Vec2 at = pickup.getBody()->GetPosition();

    PlaceAt(*ball().getBody(), at.x * PTM_RATIO, at.y * PTM_RATIO);
    step(1);
    ASSERT_TRUE(ghost().GetIsInGame());
    EXPECT_FALSE(pickup.IsActive());

    const int launch = FramesToReach(1.0f);
    // The contact frame does not count towards the delay: the full number of frames follows it.
    step(launch - 1);
    EXPECT_TRUE(Parked());
    step(1);
    EXPECT_TRUE(ghost().IsInPlay());
    // It starts at the pickup and has moved one physics step down-left.
    EXPECT_NEAR(ghost().getBody()->GetPosition().x, at.x - ball().GetSpeed() * kFrame, 0.05f);
    EXPECT_NEAR(ghost().getBody()->GetPosition().y, at.y - ball().GetSpeed() * kFrame, 0.05f);
}

}  // namespace
