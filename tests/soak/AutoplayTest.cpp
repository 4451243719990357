// The autoplay player: its prediction of the next wall, its command line, and
// that it really plays the game through touch events.
#include <gtest/gtest.h>

#include "autoplay/AutoPlayer.h"
#include "autoplay/Prediction.h"
#include "autoplay/Session.h"
#include "objects/Paddle.h"
#include "tests/support/GameFixture.h"

namespace {

using autoplay::Field;
using autoplay::Motion;
using autoplay::Outcome;
using autoplay::PredictNextWall;

// A 720 x 1280 field with 36-point walls, every wall full length.
Field OpenField(bool left, bool right, bool bottom, bool top) {
    Field f;
    f.walls[autoplay::SideLeft] = {36, -1280, 1280, 0, left};
    f.walls[autoplay::SideRight] = {684, -1280, 1280, 0, right};
    f.walls[autoplay::SideBottom] = {36, -720, 720, 0, bottom};
    f.walls[autoplay::SideTop] = {1244, -720, 720, 0, top};
    return f;
}

Motion Ball(float x, float y, int sx, int sy) {
    Motion m;
    m.position = {x, y};
    m.sx = sx;
    m.sy = sy;
    m.step = 4;
    m.radius = 24;
    return m;
}

TEST(AutoplayPrediction, FindsTheFirstWallOnTheDiagonal) {
    struct Case {
        float x, y;
        int sx, sy;
        int side;
        float frames;
    };
    const Case cases[] = {
        {360, 640, 1, 1, autoplay::SideRight, (684 - 24 - 360) / 4.0f},
        {360, 640, -1, 1, autoplay::SideLeft, (360 - 24 - 36) / 4.0f},
        {360, 100, 1, -1, autoplay::SideBottom, (100 - 24 - 36) / 4.0f},
        {360, 1150, -1, 1, autoplay::SideTop, (1244 - 24 - 1150) / 4.0f},
    };
    const Field field = OpenField(true, true, true, true);
    for (const Case& c : cases) {
        const Outcome o = PredictNextWall(field, Ball(c.x, c.y, c.sx, c.sy));
        EXPECT_EQ(o.side, c.side) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(o.frames, c.frames) << c.x << "," << c.y;
        EXPECT_TRUE(o.scores);
    }
}

TEST(AutoplayPrediction, AWallOfAnotherColourDoesNotScore) {
    const Outcome o = PredictNextWall(OpenField(true, false, true, true), Ball(360, 640, 1, 1));
    EXPECT_EQ(o.side, autoplay::SideRight);
    EXPECT_FALSE(o.scores);
}

TEST(AutoplayPrediction, ACornerNextToABadWallLeavesLittleMargin) {
    // Heading for the top-right corner, meeting the top wall 8 points before the right one.
    const Field field = OpenField(true, false, true, true);
    const Motion m = Ball(684 - 24 - 300 - 8, 1244 - 24 - 300, 1, 1);
    const Outcome o = PredictNextWall(field, m);
    EXPECT_EQ(o.side, autoplay::SideTop);
    EXPECT_NEAR(o.margin, 8, 1e-3);
}

TEST(AutoplayPrediction, AShrinkingWallOpensAGapTheBallGoesThrough) {
    Field field = OpenField(true, true, true, true);
    // The top wall now ends at x 500 and loses 2 points a frame.
    field.walls[autoplay::SideTop].to = 500;
    field.walls[autoplay::SideTop].driftPerFrame = -2;
    // 100 frames away, at x 480: by then the wall ends at 300.
    const Outcome o = PredictNextWall(field, Ball(80, 1244 - 24 - 400, 1, 1));
    EXPECT_EQ(o.side, autoplay::SideTop);
    EXPECT_LT(o.margin, 0);
    EXPECT_FALSE(o.scores);
}

// Nothing is drawn: only the play matters here, and drawing every frame
// would make these minutes long.
class AutoplayGame : public fwtest::GameFixture {
protected:
    fwtest::FixtureOptions Options() const override {
        fwtest::FixtureOptions o;
        o.backend = false;
        return o;
    }
};

TEST_F(AutoplayGame, PlaysThroughTouchesAndScores) {
    step(151);  // the splash
    StartGame(false);
    autoplay::AutoPlayer player(game());
    int mostBars = 0;
    for (int frame = 0; frame < 3600 && !game().getGameOver(); ++frame) {
        step();
        player.Step();
        mostBars = std::max(mostBars, game().GetPaddle()->ShownBarCount());
    }
    // Without paddles a game rarely sees twenty bounces: the ball soon meets a
    // wall of another colour.
    EXPECT_GT(player.swipes(), 0);
    EXPECT_GE(mostBars, 3);
    EXPECT_GE(game().GetScore(), 20) << "after " << player.swipes() << " swipes";
}

TEST_F(AutoplayGame, ASessionCountsEveryGameOnce) {
    step(151);
    autoplay::SessionOptions options;
    options.games = 3;
    options.maxBounces = 4;
    options.mode = autoplay::Mode::Alternate;
    autoplay::Session session(game(), options);
    long frames = 0;
    do step();
    while (session.AfterFrame() && ++frames < 200000);
    ASSERT_EQ(session.results().size(), 3u);
    EXPECT_EQ(store().getIntegerForKey("AmountOfGameOvers"), 3);
    EXPECT_FALSE(session.results()[0].extreme);
    EXPECT_TRUE(session.results()[1].extreme);
    for (const auto& r : session.results()) EXPECT_LE(r.score, 4);
}

}  // namespace
