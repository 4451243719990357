// The dark hole: its life in frames, retirement, the blink-in and collision
// timer without particles, and how it becomes able to swallow the ball.
#include <gtest/gtest.h>

#include "objects/Ball.h"
#include "objects/DarkHole.h"
#include "progress/Keys.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

using objtest::kFrame;
using objtest::PlaceAt;
using objtest::PointsX;

// Drives the hole of a started game in two ways. Calling Tick advances the hole by itself, while
// step runs whole game frames, which is what makes particles appear and lets the ball touch the
// hole. Place gives the hole a life span, shows its two sprites and moves its body, and Retired
// then reads the body position to tell whether it has gone. The derived fixtures either switch
// particles off in the BeforeGame hook or add helpers that hold the ball away and then bring it in
// on a chosen frame.
class DarkHoleFixture : public objtest::StartedGame {
protected:
    DarkHole& hole() { return *game().GetDarkHole(); }
    Ball& ball() { return *game().GetBallObject(); }
    // What the power-down driver does when it places the hole.
    void Place(float x, float y) {
        hole().SetLifeSpan(DARK_HOLE_DEFAULT_LIFE_SPAN);
        hole().getTexture()->setVisible(true);
        hole().getTextureHue()->setVisible(true);
        PlaceAt(*hole().getBody(), x, y);
    }
    // The limit is far beyond the window, so a hole lying exactly at x = 0 still counts as
    // present.
    bool Retired() { return PointsX(*hole().getBody()) < -1e6f; }
};

TEST_F(DarkHoleFixture, APlacedHoleLivesFourHundredNinetyNineFrames) {
    Place(300, 500);
    for (int frame = 1; frame <= 499; ++frame) {
        hole().Tick(kFrame);
        ASSERT_FALSE(Retired()) << "frame " << frame;
    }
    hole().Tick(kFrame);
    EXPECT_TRUE(Retired());
    // Compared in physics units without PTM_RATIO, unlike the sprite position in the restart test,
    // which is in points.
    EXPECT_FLOAT_EQ(hole().getBody()->GetPosition().x, POSITION_OUTSIDE_SCREEN);
    EXPECT_FALSE(hole().getTexture()->isVisible());
    EXPECT_FALSE(hole().getTextureHue()->isVisible());
    EXPECT_FALSE(hole().GetParticleSystem()->isActive());
    EXPECT_EQ(hole().GetTimerForCollision(), 0);
}

TEST_F(DarkHoleFixture, ALifeSpanOfZeroRetiresItOnTheNextTick) {
    Place(300, 500);
    hole().Tick(kFrame);
    hole().SetLifeSpan(0);
    hole().Tick(kFrame);
    EXPECT_TRUE(Retired());
    // The count goes one below zero on the retiring frame, so an expired hole reads -1 here and
    // not 0.
    EXPECT_EQ(hole().GetLifeSpan(), -1);
}

// An expired life span is not enough to retire the hole: with one coordinate exactly on a border
// it stays put. Checking x is sufficient, because retirement moves x far to the left.
TEST_F(DarkHoleFixture, AHoleOnTheWindowEdgeIsNotRetired) {
    for (const b2Vec2 p : {b2Vec2(0, 500), b2Vec2(Width(), 500), b2Vec2(300, 0), b2Vec2(300, Height())}) {
        PlaceAt(*hole().getBody(), p.x, p.y);
        // Set again for each point, so that every pass starts from an expired count whatever the
        // previous Tick left behind.
        hole().SetLifeSpan(0);
        hole().Tick(kFrame);
        EXPECT_FLOAT_EQ(PointsX(*hole().getBody()), p.x);
    }
}

TEST_F(DarkHoleFixture, WithParticlesTheBlackBallShowsWithTheSwirlAndTheTimerStaysAtZero) {
    ASSERT_TRUE(hole().GetParticlesEnabled());
    Place(300, 500);
    hole().Tick(kFrame);
    EXPECT_TRUE(hole().GetParticleSystem()->isActive());
    EXPECT_FLOAT_EQ(hole().GetParticleSystem()->getPositionX(), 300);
    EXPECT_FALSE(hole().getTexture()->isVisible());  // no particles yet
    EXPECT_TRUE(hole().getTextureHue()->isVisible());
    // Tick alone emits nothing. Whole frames are needed before the particle count rises above
    // zero, and the black ball stays hidden until then.
    step(3);
    EXPECT_GT(hole().GetParticleSystem()->getParticleCount(), 0);
    EXPECT_TRUE(hole().getTexture()->isVisible());
    EXPECT_EQ(hole().GetTimerForCollision(), 0);
}

TEST_F(DarkHoleFixture, RestartSendsItAwayAndClearsTheSwirl) {
    Place(300, 500);
    step(5);
    hole().Restart();
    // Restart leaves exactly 0, whereas retirement through Tick leaves -1.
    EXPECT_EQ(hole().GetLifeSpan(), 0);
    EXPECT_TRUE(Retired());
    EXPECT_EQ(hole().GetParticleSystem()->getParticleCount(), 0);
    EXPECT_FALSE(hole().GetParticleSystem()->isActive());
    EXPECT_FALSE(hole().getTexture()->isVisible());
    EXPECT_FLOAT_EQ(hole().getTextureHue()->getPositionX(), POSITION_OUTSIDE_SCREEN);
}

// Without particles the hole blinks in on its third frame and counts its frames.
class DarkHoleWithoutParticlesTest : public DarkHoleFixture {
protected:
    void BeforeGame() override {
        progress::Set(progress::GameRanAtleastOnce, true);
        progress::Set(progress::ParticlesEnabled, false);
    }
};

TEST_F(DarkHoleWithoutParticlesTest, BlinksInOnTheThirdFrameAndCountsItsAliveFrames) {
    ASSERT_FALSE(hole().GetParticlesEnabled());
    Place(300, 500);
    // Indexed by frame - 1. Place has just made both sprites visible, so the first Tick has to
    // hide them again.
    const bool shownAfter[] = {false, false, true, true, true};
    for (int frame = 1; frame <= 30; ++frame) {
        hole().Tick(kFrame);
        EXPECT_EQ(hole().GetTimerForCollision(), frame);
        if (frame <= 5) {
            EXPECT_EQ(hole().getTexture()->isVisible(), shownAfter[frame - 1]) << "frame " << frame;
            EXPECT_EQ(hole().getTextureHue()->isVisible(), shownAfter[frame - 1]) << "frame " << frame;
        }
    }
    EXPECT_FALSE(hole().GetParticleSystem()->isActive());
    // Retirement also clears the timer, so a hole placed again has to count up from zero before it
    // can swallow.
    hole().SetLifeSpan(0);
    hole().Tick(kFrame);
    EXPECT_EQ(hole().GetTimerForCollision(), 0);
}

// Arming, seen through the game: the ball is moved into the hole at a given
// frame of the hole's life and the contact rules decide whether it is swallowed.
class DarkHoleArmingTest : public DarkHoleFixture {
protected:
    // Runs frames with the ball kept well away from the hole.
    void StepAway(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Put back before each frame because the ball moves. On the 720 x 1280 phone this is
            // (360, 960), 560 points above a hole at y = 400.
            PlaceAt(*ball().getBody(), Width() / 2, Height() * 0.75f);
            step(1);
        }
    }
    bool BallMeetsHole() {
        // The same point the tests give to Place, so the ball lands on the centre of the hole. The
        // step that follows also ages the hole by one frame.
        PlaceAt(*ball().getBody(), 300, 400);
        step(1);
        return ball().GetTeleport();
    }
};

TEST_F(DarkHoleArmingTest, WithParticlesTheSwirlMustReachSixtyFiveParticles) {
    Place(300, 400);
    StepAway(3);
    ASSERT_LT(hole().GetParticleSystem()->getParticleCount(), 65);
    EXPECT_FALSE(BallMeetsHole());
    int frames = 0;
    // The frame limit ends the loop if the swirl stops growing, and the assertion after it then
    // reports the shortfall.
    while (hole().GetParticleSystem()->getParticleCount() < 65 && frames < 600) {
        StepAway(1);
        ++frames;
    }
    ASSERT_GE(hole().GetParticleSystem()->getParticleCount(), 65);
    EXPECT_TRUE(BallMeetsHole());
}

struct MeetCase {
    int frame;  // frame of the hole's life on which the ball moves in
    bool swallowed;
};
void PrintTo(const MeetCase& c, std::ostream* out) {
    *out << "ball in at frame " << c.frame << (c.swallowed ? ", swallowed" : ", not swallowed");
}

class DarkHoleArmingWithoutParticlesTest : public DarkHoleArmingTest, public ::testing::WithParamInterface<MeetCase> {
protected:
    void BeforeGame() override {
        progress::Set(progress::GameRanAtleastOnce, true);
        progress::Set(progress::ParticlesEnabled, false);
    }
};

TEST_P(DarkHoleArmingWithoutParticlesTest, TheCollisionTimerArmsItOnTheTwentyFifthFrame) {
    Place(300, 400);
    // One frame fewer than the case, since BallMeetsHole runs the last one: for frame 25, 24 away
    // and then the 25th on the hole.
    StepAway(GetParam().frame - 1);
    EXPECT_EQ(BallMeetsHole(), GetParam().swallowed);
    EXPECT_EQ(hole().GetTimerForCollision(), GetParam().frame);
}

// Frames 24 and 25 enclose the threshold. Frame 60 shows that the hole stays armed after it.
INSTANTIATE_TEST_SUITE_P(Frames, DarkHoleArmingWithoutParticlesTest,
                         ::testing::Values(MeetCase{2, false}, MeetCase{24, false}, MeetCase{25, true},
                                           MeetCase{60, true}));

}  // namespace
