// Power-downs inside a running game: restart, requests and their draws, the
// spent budget, extreme mode, the dark hole and the shrinking walls.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <string>

#include "game/Constants.h"
#include "game/Disadvantage.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "objects/Ball.h"
#include "objects/DarkHole.h"
#include "objects/Paddle.h"
#include "objects/Wall.h"
#include "progress/Keys.h"
#include "tests/powerdowns/PowerDownProbe.h"
#include "tests/support/GameFixture.h"

namespace {

using namespace powerdowns_test;

// Indices into GetWalls() and into the per-wall getters, and also the offsets that WallDraw
// expects. A search for the first free wall runs in this order, so renumbering changes which
// fallback wall the tests below expect.
constexpr int kTop = 0, kBottom = 1, kRight = 2, kLeft = 3;

// The downcast is unchecked and the pointer is dereferenced at once, so call this only while a
// game is running and its ball is a Ball.
Ball& TheBall(Game& game) { return *static_cast<Ball*>(game.getBall()); }

// ---- Restart on each device -------------------------------------------------

struct DeviceRow {
    std::string name;
    // Screen size in pixels; with dpi it is what Options() hands to the fixture. The remaining
    // fields are expected results.
    float width, height;
    int dpi;
    int sizeClass;
    // topLevel is compared with NewBallSpeed(), which yields the highest speed level and not a
    // speed: the phone starts at 6 and has 11 as its top.
    float shrinkSpeed, speedLevel, speedStep, topLevel;
};
// googletest finds this overload by argument-dependent lookup and uses it to describe the row when
// a test fails.
void PrintTo(const DeviceRow& d, std::ostream* out) {
    *out << d.name << " " << d.width << "x" << d.height << " at " << d.dpi << " dpi";
}

class RestartOnDevice : public fwtest::GameFixture, public ::testing::WithParamInterface<DeviceRow> {
protected:
    fwtest::FixtureOptions Options() const override {
        return fwtest::ScreenOptions(GetParam().width, GetParam().height, GetParam().dpi);
    }
};

// Checks that a started game ends up with the values the static device formulas give, so the
// screen has to travel correctly from the fixture options through GameData to Restart.
TEST_P(RestartOnDevice, GivesTheDeviceSpeedsAndAClearedState) {
    const DeviceRow& row = GetParam();
    StartGame();
    const Disadvantage& d = Powerdowns();

    // Fatal on purpose: the size class is an input of the speed formulas, so with a wrong class
    // the comparisons below would only repeat the same failure.
    ASSERT_EQ(GameData::Instance()->GetScreenProportion(), row.sizeClass);
    EXPECT_NEAR(d.GetWallStartShrinkSpeed(), row.shrinkSpeed, 5e-6);
    EXPECT_NEAR(d.GetBallSpeedLevel(), row.speedLevel, 5e-5);
    EXPECT_NEAR(d.GetBallSpeedStep(), row.speedStep, 5e-6);
    EXPECT_FLOAT_EQ(d.NewBallSpeed(), row.topLevel);

    // Two of the three entries start true, which is why the fewer-matching-walls kind can apply
    // twice and no more.
    EXPECT_EQ(d.GetWallsMatching(), (std::vector<bool>{true, false, true}));
    for (int wall = 0; wall < AMOUNT_OF_WALLS; ++wall) {
        EXPECT_FALSE(d.IsWallShrinking(wall));
        // Each wall holds its own speed even while it stands still. CountSteps recognises a
        // doubled wall by exact comparison with twice the start speed, so the two must begin
        // equal.
        EXPECT_EQ(d.GetWallShrinkSpeed(wall), d.GetWallStartShrinkSpeed());
    }
    EXPECT_FALSE(d.IsPaddleShort());
    EXPECT_FALSE(d.IsBallChangingColor());
    EXPECT_FALSE(d.IsDarkHoleActive());
    EXPECT_EQ(d.GetDarkHoleTimer(), 0);
    // A life span of zero or less means that no hole is out.
    EXPECT_LE(game().GetDarkHole()->GetLifeSpan(), 0);
}

INSTANTIATE_TEST_SUITE_P(WorkedDevices, RestartOnDevice,
                         ::testing::Values(DeviceRow{"phone", 720, 1280, 320, 1, 0.923077f, 6, 1.2f, 11},
                                           DeviceRow{"phoneHd", 1080, 1920, 420, 2, 1.75385f, 10.2857f, 2.05714f, 19},
                                           DeviceRow{"small", 320, 480, 160, 0, 0.369231f, 4.5f, 0.25f, 6}),
                         [](const auto& info) { return info.param.name; });

// ---- Requests on the phone ------------------------------------------------

class PowerdownsOnPhone : public fwtest::GameFixture {
protected:
    // Starts a game and notes the speed level from which StepsNow counts faster-ball steps. Call
    // it before StepsNow, or the count is taken from level 0.
    void StartClean(bool extreme = false) {
        StartGame(extreme);
        m_startLevel = BallSpeedLevelAtStart();
    }
    // Computed from the device instead of read from the running game, because an extreme start has
    // already raised the game's level by the time StartGame returns.
    static float BallSpeedLevelAtStart() { return Disadvantage::BallSpeedLevelFor(Disadvantage::CurrentDevice()); }
    Steps StepsNow() const { return CountSteps(m_startLevel); }

    // Lines up `draws`, makes one request and checks that it used exactly them.
    void RequestWithDraws(const std::vector<Draw>& draws) {
        // Spends draws on the live generator until its next outputs are the wanted ones, so the
        // request itself runs on real draws and nothing is mocked.
        AdvanceUntil(draws);
        // A copy by value, taken after the lining up and before the request. Taken any earlier, it
        // would count the skipped draws as the request's own.
        const GDRandom before = Generator();
        Powerdowns().RandomDisadvantage();
        // Replays the expected draws on the copy and compares what both generators yield next, so
        // a request that draws too often or too seldom fails even when its effect is right.
        EXPECT_TRUE(ConsumedExactly(before, draws));
    }

    float m_startLevel = 0;
};

TEST_F(PowerdownsOnPhone, StoredShrinkUpgradeCountsInNormalGamesOnly) {
    // Stored before the game starts, because the start speed is worked out during the restart.
    // Level 2 brings the phone from 0.923077 down to 0.561086.
    progress::Set(progress::WallsShrinkingSpeedUnlockLevel, 2);
    StartClean();
    EXPECT_NEAR(Powerdowns().GetWallStartShrinkSpeed(), 0.561086f, 5e-6);
    EXPECT_NEAR(Powerdowns().GetWallShrinkSpeed(kLeft), 0.561086f, 5e-6);

    // The stored level is still 2 here, yet the extreme game gets the level 0 speed. Only the
    // start speed is compared, since an extreme start has already doubled the walls' own speeds.
    StartClean(true);
    EXPECT_NEAR(Powerdowns().GetWallStartShrinkSpeed(), 0.923077f, 5e-6);
}

// A speed set during play replaces the start speed, but the next restart computes it afresh from
// the device and the stored level, which is 0 here.
TEST_F(PowerdownsOnPhone, BoughtShrinkSpeedHoldsUntilTheNextRestart) {
    StartClean();
    Powerdowns().SetWallStartShrinkSpeed(0.6f);
    EXPECT_FLOAT_EQ(Powerdowns().GetWallStartShrinkSpeed(), 0.6f);
    StartClean();
    EXPECT_NEAR(Powerdowns().GetWallStartShrinkSpeed(), 0.923077f, 5e-6);
}

// The kinds come in a different order for different seeds, but the budget is fixed: 2 + 4 + 4 + 1
// + 4 + 1 + 1 = 17. A request that draws a kind with nothing left draws again, so the total has to
// grow by exactly one each time.
TEST_F(PowerdownsOnPhone, EveryRequestAddsOneStepUntilAllSeventeenAreSpent) {
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        StartClean();
        // Seeded after the start, so that draws made while the game starts cannot shift the
        // sequence.
        Generator().setSeed(seed);
        const float ballSpeedAtStart = TheBall(game()).GetSpeed();
        for (int request = 1; request <= HOW_MANY_TIMES_DISADVANTAGE_CAN_OCCUR; ++request) {
            Powerdowns().RandomDisadvantage();
            const Steps steps = StepsNow();
            ASSERT_EQ(steps.total(), request);
            // Faster shrinking waits for the ball to reach its top level.
            if (steps.fasterShrinking > 0) {
                EXPECT_TRUE(Powerdowns().IsBallAtTopSpeedLevel());
            }
        }
        const Steps spent = StepsNow();
        EXPECT_EQ(spent.fewerMatching, 2);
        EXPECT_EQ(spent.shrinking, 4);
        EXPECT_EQ(spent.fasterShrinking, 4);  // each wall doubled once, never twice
        EXPECT_EQ(spent.shortPaddle, 1);
        EXPECT_EQ(spent.fasterBall, 4);
        EXPECT_EQ(spent.changingColor, 1);
        EXPECT_EQ(spent.darkHole, 1);
        EXPECT_TRUE(game().GetPaddle()->GetPaddleIsShort());
        EXPECT_FLOAT_EQ(Powerdowns().GetBallSpeedLevel(), 10.8f);
        // A step raises the level by 1.2 but the ball itself by 1.2 / 1.5 = 0.8, so four steps add
        // 3.2 to its speed.
        EXPECT_NEAR(TheBall(game()).GetSpeed(), ballSpeedAtStart + 4 * 1.2f / 1.5f, 1e-5);
        EXPECT_FALSE(Powerdowns().CanAnyKindApply());

        // Score 0 is far below the give-up limit; the request must still end.
        Powerdowns().RandomDisadvantage();
        // With every kind spent, the count stays at 17.
        EXPECT_EQ(StepsNow().total(), HOW_MANY_TIMES_DISADVANTAGE_CAN_OCCUR);
    }
}

TEST_F(PowerdownsOnPhone, FewerMatchingWallsClearsTheFirstTrueEntryUntilNoneIsLeft) {
    StartClean();
    RequestWithDraws({KindDraw(Disadvantage::KindFewerMatchingWalls)});
    EXPECT_EQ(Powerdowns().GetWallsMatching(), (std::vector<bool>{false, false, true}));
    RequestWithDraws({KindDraw(Disadvantage::KindFewerMatchingWalls)});
    EXPECT_EQ(Powerdowns().GetWallsMatching(), (std::vector<bool>{false, false, false}));

    // Nothing left to clear: the request draws again and the next kind applies.
    RequestWithDraws({KindDraw(Disadvantage::KindFewerMatchingWalls), KindDraw(Disadvantage::KindChangingBallColor)});
    EXPECT_EQ(Powerdowns().GetWallsMatching(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(Powerdowns().IsBallChangingColor());
    // Two cleared entries and the colour change; the failed draw in the third request adds
    // nothing.
    EXPECT_EQ(StepsNow().total(), 3);
}

TEST_F(PowerdownsOnPhone, DrawnWallAlreadyShrinkingPassesToTheFirstOneThatIsNot) {
    struct Row {
        int drawn;
        int fallback;
    };
    // Asks for the same wall twice. With the top wall drawn, the second request finds it taken and
    // moves on to the bottom; with right or left drawn, the top is the first free one.
    for (const Row row : {Row{kTop, kBottom}, Row{kRight, kTop}, Row{kLeft, kTop}}) {
        SCOPED_TRACE(row.drawn);
        StartClean();
        RequestWithDraws({KindDraw(Disadvantage::KindWallStartsShrinking), WallDraw(row.drawn)});
        // The draws are still one kind and one wall: the fallback is found by searching, without a
        // further draw.
        RequestWithDraws({KindDraw(Disadvantage::KindWallStartsShrinking), WallDraw(row.drawn)});
        for (int wall = 0; wall < AMOUNT_OF_WALLS; ++wall) {
            EXPECT_EQ(Powerdowns().IsWallShrinking(wall), wall == row.drawn || wall == row.fallback) << wall;
        }
    }
}

TEST_F(PowerdownsOnPhone, FasterBallRaisesLevelByAStepAndBallByTwoThirdsOfOne) {
    StartClean();
    Ball& ball = TheBall(game());
    const float speedAtStart = ball.GetSpeed();
    RequestWithDraws({KindDraw(Disadvantage::KindFasterBall)});
    EXPECT_FLOAT_EQ(Powerdowns().GetBallSpeedLevel(), 7.2f);
    EXPECT_FLOAT_EQ(ball.GetSpeed(), speedAtStart + 0.8f);

    // Three more steps make four: 6 + 4 * 1.2 = 10.8, which rounds to the top level 11.
    for (int more = 0; more < 3; ++more) RequestWithDraws({KindDraw(Disadvantage::KindFasterBall)});
    EXPECT_FLOAT_EQ(Powerdowns().GetBallSpeedLevel(), 10.8f);
    EXPECT_TRUE(Powerdowns().IsBallAtTopSpeedLevel());

    // At the top level the kind no longer applies.
    const float topSpeed = ball.GetSpeed();
    // The first draw fails and costs one kind draw, then the second one applies. Level and ball
    // speed must both stay put, as they are raised separately.
    RequestWithDraws({KindDraw(Disadvantage::KindFasterBall), KindDraw(Disadvantage::KindShortPaddle)});
    EXPECT_FLOAT_EQ(Powerdowns().GetBallSpeedLevel(), 10.8f);
    EXPECT_FLOAT_EQ(ball.GetSpeed(), topSpeed);
    EXPECT_TRUE(Powerdowns().IsPaddleShort());
}

TEST_F(PowerdownsOnPhone, FasterShrinkingWaitsForTopSpeedAndDoublesEachWallOnce) {
    StartClean();
    const float start = Powerdowns().GetWallStartShrinkSpeed();
    // Right is started before bottom, so the doubling order checked below can only come from the
    // wall index and not from the order in which the walls began to shrink.
    RequestWithDraws({KindDraw(Disadvantage::KindWallStartsShrinking), WallDraw(kRight)});
    RequestWithDraws({KindDraw(Disadvantage::KindWallStartsShrinking), WallDraw(kBottom)});

    // Below the top speed level it cannot apply.
    RequestWithDraws({KindDraw(Disadvantage::KindFasterShrinking), KindDraw(Disadvantage::KindDarkHole)});
    EXPECT_FLOAT_EQ(Powerdowns().GetWallShrinkSpeed(kBottom), start);
    EXPECT_FLOAT_EQ(Powerdowns().GetWallShrinkSpeed(kRight), start);
    EXPECT_TRUE(Powerdowns().IsDarkHoleActive());

    // Four steps lift the level to 10.8, which counts as the top and unlocks faster shrinking.
    for (int step = 0; step < 4; ++step) RequestWithDraws({KindDraw(Disadvantage::KindFasterBall)});

    // The shrinking walls double in wall order, bottom before right.
    RequestWithDraws({KindDraw(Disadvantage::KindFasterShrinking)});
    EXPECT_FLOAT_EQ(Powerdowns().GetWallShrinkSpeed(kBottom), 2 * start);
    EXPECT_FLOAT_EQ(Powerdowns().GetWallShrinkSpeed(kRight), start);
    RequestWithDraws({KindDraw(Disadvantage::KindFasterShrinking)});
    EXPECT_FLOAT_EQ(Powerdowns().GetWallShrinkSpeed(kRight), 2 * start);

    // Both doubled: a third try finds nothing and the request draws again.
    RequestWithDraws({KindDraw(Disadvantage::KindFasterShrinking), KindDraw(Disadvantage::KindShortPaddle)});
    EXPECT_FLOAT_EQ(Powerdowns().GetWallShrinkSpeed(kBottom), 2 * start);
    EXPECT_FLOAT_EQ(Powerdowns().GetWallShrinkSpeed(kRight), 2 * start);
    // The top wall never began to shrink, so it is passed over and keeps the start speed.
    EXPECT_FLOAT_EQ(Powerdowns().GetWallShrinkSpeed(kTop), start);
    EXPECT_TRUE(Powerdowns().IsPaddleShort());
}

// Below the limit a request whose kind cannot apply draws again; from the limit on it ends there.
// Level 0 gives (5 + 0) * 17 + 3 = 88 and level 3 gives (5 + 3) * 17 + 3 = 139, so the rows sit on
// both sides of each edge.
TEST_F(PowerdownsOnPhone, FromTheScoreLimitOnARequestGivesUpAfterOneFailedDraw) {
    struct Row {
        int lessOftenLevel;
        int score;
        bool givesUp;
    };
    // limit = (5 + level) * 17 + 3
    const Row rows[] = {{0, 87, false}, {0, 88, true}, {3, 138, false}, {3, 139, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.lessOftenLevel) + ", score " + std::to_string(row.score));
        progress::Set(progress::DisadvantageLessOftenUnlockLevel, row.lessOftenLevel);
        StartClean();
        // Uses up the dark hole, so that drawing it again below is sure to fail.
        RequestWithDraws({KindDraw(Disadvantage::KindDarkHole)});
        game().SetScore(row.score);
        if (row.givesUp) {
            // One kind draw is consumed and no second one follows, which leaves the dark hole as
            // the one step in force.
            RequestWithDraws({KindDraw(Disadvantage::KindDarkHole)});
            EXPECT_EQ(StepsNow().total(), 1);
        } else {
            RequestWithDraws({KindDraw(Disadvantage::KindDarkHole), KindDraw(Disadvantage::KindChangingBallColor)});
            EXPECT_EQ(StepsNow().total(), 2);
            EXPECT_TRUE(Powerdowns().IsBallChangingColor());
        }
    }
}

TEST_F(PowerdownsOnPhone, AGeneratorStuckOnOneSpentKindCannotHoldARequest) {
    StartClean();
    RequestWithDraws({KindDraw(Disadvantage::KindFewerMatchingWalls)});
    RequestWithDraws({KindDraw(Disadvantage::KindFewerMatchingWalls)});
    // Other kinds must still be able to apply. Otherwise the request could end simply because
    // nothing is left, and the bound on repeated draws would go untested.
    ASSERT_TRUE(Powerdowns().CanAnyKindApply());

    // An all-zero state draws kind 1 (fewer matching walls, now spent) for
    // ever; the request must still end, without effect.
    Generator().setState({});
    Powerdowns().RandomDisadvantage();
    EXPECT_EQ(StepsNow().total(), 2);
    EXPECT_TRUE(Powerdowns().CanAnyKindApply());
}

// The start itself makes the requests, so all seventeen steps are in force before the first frame
// is stepped.
TEST_F(PowerdownsOnPhone, ExtremeGameStartsWithEveryStepApplied) {
    StartClean(true);
    const Steps steps = StepsNow();
    EXPECT_EQ(steps.total(), HOW_MANY_TIMES_DISADVANTAGE_CAN_OCCUR);
    EXPECT_EQ(Powerdowns().GetWallsMatching(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(steps.fasterShrinking, 4);
    EXPECT_TRUE(game().GetPaddle()->GetPaddleIsShort());
    EXPECT_TRUE(Powerdowns().IsBallAtTopSpeedLevel());
    EXPECT_TRUE(Powerdowns().IsBallChangingColor());
    EXPECT_TRUE(Powerdowns().IsDarkHoleActive());
}

TEST_F(PowerdownsOnPhone, ExtremeRequestsFromScoreTwoOnDoNothing) {
    StartClean();  // a clean state, so a request that went through would show
    // Switched on after a normal start, because an extreme start would have spent the budget and
    // left no way to tell a blocked request from a spent one.
    game().SetExtreme(true);
    for (const int score : {2, 5, 10}) {
        game().SetScore(score);
        const GDRandom before = Generator();
        Powerdowns().RandomDisadvantage();
        EXPECT_EQ(StepsNow().total(), 0) << score;
        // An empty list means the generator has not moved at all: the request returns before its
        // first draw.
        EXPECT_TRUE(ConsumedExactly(before, {})) << score;
    }
    // Score 1 is the last one at which an extreme request still goes through.
    game().SetScore(1);
    Powerdowns().RandomDisadvantage();
    EXPECT_EQ(StepsNow().total(), 1);
}

// ---- Seed 0 ---------------------------------------------------------------

class ZeroSeedGame : public fwtest::GameFixture {
protected:
    fwtest::FixtureOptions Options() const override {
        fwtest::FixtureOptions options;
        options.seed = 0;
        return options;
    }
};

TEST_F(ZeroSeedGame, StartsInEitherModeAndDealsEveryPowerdown) {
    StartGame(true);  // an extreme start makes all seventeen requests at once
    EXPECT_FALSE(Powerdowns().CanAnyKindApply());

    StartGame(false);
    const float startLevel = Disadvantage::BallSpeedLevelFor(Disadvantage::CurrentDevice());
    for (int request = 1; request <= HOW_MANY_TIMES_DISADVANTAGE_CAN_OCCUR; ++request) {
        Powerdowns().RandomDisadvantage();
        // Fatal, because a single request without effect would put all later counts off by one.
        ASSERT_EQ(CountSteps(startLevel).total(), request);
    }
}

// ---- The small phone at 180 dpi: fewer than 17 steps fit ---------------------

class PowerdownsOnSlowSmallPhone : public fwtest::GameFixture {
protected:
    fwtest::FixtureOptions Options() const override { return fwtest::ScreenOptions(320, 480, 180); }
};

// The ball starts at level 4 with a step of 0.25 and a top of 5. After two steps it is at 4.5,
// which rounds up to 5, so two of the usual four faster-ball steps never fit: 17 - 2 = 15.
TEST_F(PowerdownsOnSlowSmallPhone, RequestsEndWithoutEffectOnceFifteenStepsAreSpent) {
    StartGame();
    const float startLevel = Powerdowns().GetBallSpeedLevel();
    ASSERT_FLOAT_EQ(startLevel, 4);
    ASSERT_FLOAT_EQ(Powerdowns().NewBallSpeed(), 5);
    for (int request = 1; request <= 15; ++request) {
        Powerdowns().RandomDisadvantage();
        ASSERT_EQ(CountSteps(startLevel).total(), request);
    }
    EXPECT_EQ(CountSteps(startLevel).fasterBall, 2);
    EXPECT_FALSE(Powerdowns().CanAnyKindApply());

    // Far below the limit of 88, a spent request ends after one try, with the
    // draws of that one try: a kind, and a wall when the kind is 2.
    for (int request = 0; request < 20; ++request) {
        // Foretells the draws on a copy, leaving the game's generator untouched. The kind comes
        // first because it decides whether a wall is drawn as well.
        GDRandom peek = Generator();
        std::vector<Draw> draws{{7, peek.random(7)}};
        // Offsets count from 0 and kinds from 1, hence the + 1. The wall is drawn even though all
        // four are already shrinking.
        if (draws[0].offset + 1 == Disadvantage::KindWallStartsShrinking) draws.push_back({4, peek.random(4)});
        const GDRandom before = Generator();
        Powerdowns().RandomDisadvantage();
        EXPECT_TRUE(ConsumedExactly(before, draws));
        EXPECT_EQ(CountSteps(startLevel).total(), 15);
    }
}

TEST_F(PowerdownsOnSlowSmallPhone, ExtremeGameStartsWithTheFifteenStepsThatFit) {
    StartGame(true);
    // Computed from the device, since the game's own level already includes the two steps made
    // during the start.
    const float startLevel = Disadvantage::BallSpeedLevelFor(Disadvantage::CurrentDevice());
    EXPECT_EQ(CountSteps(startLevel).total(), 15);
    EXPECT_TRUE(Powerdowns().IsBallAtTopSpeedLevel());
    EXPECT_FALSE(Powerdowns().CanAnyKindApply());
}

// ---- Dark hole ------------------------------------------------------------

class DarkHolePlacement : public PowerdownsOnPhone {
protected:
    // A thousand frames: nothing here needs pictures, so skip drawing them.
    fwtest::FixtureOptions Options() const override {
        fwtest::FixtureOptions options;
        options.backend = false;
        return options;
    }
    // Takes points and converts to the metres Box2D works in. The x stays at 360, the middle of
    // the 720 wide phone, because the tests vary the height alone.
    void PutBallAtHeight(float y) {
        b2Body* body = game().getBall()->getBody();
        body->SetTransform(b2Vec2(360 / PTM_RATIO, y / PTM_RATIO), 0);
    }
    // The way back from metres to points. The division and multiplication can lose a little
    // precision, so lower bounds are checked with a tolerance of 0.01.
    b2Vec2 HolePoints() const {
        const b2Vec2 metres = game().GetDarkHole()->getBody()->GetPosition();
        return b2Vec2(metres.x * PTM_RATIO, metres.y * PTM_RATIO);
    }
};

TEST_F(DarkHolePlacement, IsPlacedTheFrameAfterItsKindAndThenEveryThousandFrames) {
    StartClean();
    step(5);
    EXPECT_LE(game().GetDarkHole()->GetLifeSpan(), 0);  // not before its kind is applied

    RequestWithDraws({KindDraw(Disadvantage::KindDarkHole)});
    // Applying the kind only marks the hole as active; the next frame places it.
    EXPECT_LE(game().GetDarkHole()->GetLifeSpan(), 0);
    step();
    DarkHole& hole = *game().GetDarkHole();
    EXPECT_FLOAT_EQ(hole.GetLifeSpan(), DARK_HOLE_DEFAULT_LIFE_SPAN);
    EXPECT_TRUE(hole.getTextureHue()->isVisible());
    EXPECT_FLOAT_EQ(Powerdowns().GetDarkHoleTimer(), TIME_TO_CREATE_BAD_OBJECT);

    // The timer falls by one per frame and stands at 1 after 999, so the next frame is the one
    // that places the hole anew.
    step(999);
    EXPECT_FLOAT_EQ(Powerdowns().GetDarkHoleTimer(), 1);
    EXPECT_LT(hole.GetLifeSpan(), 0);  // expired in between
    step();
    EXPECT_FLOAT_EQ(hole.GetLifeSpan(), DARK_HOLE_DEFAULT_LIFE_SPAN);
    EXPECT_FLOAT_EQ(Powerdowns().GetDarkHoleTimer(), TIME_TO_CREATE_BAD_OBJECT);
    const b2Vec2 at = HolePoints();
    // The middle half of the width: 720 / 4 = 180 up to, but not including, 540.
    EXPECT_GE(at.x, 180 - 0.01f);
    EXPECT_LT(at.x, 540);
}

TEST_F(DarkHolePlacement, GoesToTheHalfOfTheScreenAwayFromTheBall) {
    StartClean();
    RequestWithDraws({KindDraw(Disadvantage::KindDarkHole)});
    struct Row {
        const char* where;
        float ballY;
        float low, high;  // the hole's y range, in points
    };
    // 1280 high: H / 6 truncates to 213, 5H / 6 to 1066. Exactly mid height is
    // not the upper half.
    const Row rows[] = {{"upper", 641, 213, 640}, {"middle", 640, 640, 1066}, {"lower", 100, 640, 1066}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        float lowest = 1e9f, highest = -1e9f;
        // Repeats the placement 40 times and keeps the extremes, so the whole y range is tested
        // and not one lucky draw. On the first round the timer is still 0, so the waiting loop is
        // skipped.
        for (int placement = 0; placement < 40; ++placement) {
            while (Powerdowns().GetDarkHoleTimer() > 1) Powerdowns().Tick(0);
            // Set right before the tick that places the hole, since the ball's height at that
            // moment decides the half.
            PutBallAtHeight(row.ballY);
            Powerdowns().Tick(0);
            // Proves that this very tick placed the hole; otherwise the position below would be
            // the previous one.
            ASSERT_FLOAT_EQ(Powerdowns().GetDarkHoleTimer(), TIME_TO_CREATE_BAD_OBJECT);
            const b2Vec2 at = HolePoints();
            EXPECT_GE(at.x, 180 - 0.01f);
            EXPECT_LT(at.x, 540);
            lowest = std::min(lowest, at.y);
            highest = std::max(highest, at.y);
            EXPECT_FLOAT_EQ(game().GetDarkHole()->getBody()->GetAngle(), 0);
        }
        // The low edge can be drawn, the high edge cannot: for a ball in the lower half y runs
        // from 640 to 1065.
        EXPECT_GE(lowest, row.low - 0.01f);
        EXPECT_LT(highest, row.high);
    }
}

TEST_F(DarkHolePlacement, DrawsItsXBeforeItsY) {
    StartClean();
    RequestWithDraws({KindDraw(Disadvantage::KindDarkHole)});
    PutBallAtHeight(100);  // lower half: the hole goes between H / 2 and 5H / 6
    // On the 720 x 1280 phone x is 180 to 539 and y 640 to 1065.
    GDRandom xFirst = Generator();
    const float x = 180.0f + static_cast<float>(xFirst.random(360));
    // 1066 - 640 = 426 possible values, drawn from the same copy right after the 360 for x.
    const float y = 640.0f + static_cast<float>(xFirst.random(426));
    GDRandom yFirst = Generator();
    const float yIfSwapped = 640.0f + static_cast<float>(yFirst.random(426));
    // If both orders gave the same y, the test would pass whichever came first, so such a seed is
    // rejected.
    ASSERT_NE(y, yIfSwapped) << "this seed would not show the order";

    Powerdowns().Tick(0);
    const b2Vec2 at = HolePoints();
    EXPECT_NEAR(at.x, x, 1e-3f);
    EXPECT_NEAR(at.y, y, 1e-3f);
}

// ---- Shrinking walls --------------------------------------------------------

TEST_F(PowerdownsOnPhone, ShrinkingWallsLoseTheirFarEndAndTheBodyFollows) {
    StartClean();
    RequestWithDraws({KindDraw(Disadvantage::KindWallStartsShrinking), WallDraw(kTop)});
    RequestWithDraws({KindDraw(Disadvantage::KindWallStartsShrinking), WallDraw(kRight)});
    const float v = Powerdowns().GetWallStartShrinkSpeed();
    // These are pointers to the live walls, so positions and ends are copied out below before
    // anything shrinks.
    const std::vector<Wall*> walls = game().GetWalls();
    std::vector<b2Vec2> bodies;
    std::vector<b2Vec2> ends;
    for (Wall* wall : walls) {
        bodies.push_back(wall->getBody()->GetPosition());
        ends.push_back(b2Vec2(wall->GetXDestination(), wall->GetYDestination()));
    }

    Powerdowns().ShrinkWalls();
    Powerdowns().ShrinkWalls();

    // Each call takes v / 10 off the far end, so two calls at v = 0.923077 take about 0.185. The
    // body shifts along the same axis by its own offset times v.
    EXPECT_NEAR(walls[kTop]->GetXDestination(), ends[kTop].x - 2 * v / 10, 1e-3);
    EXPECT_FLOAT_EQ(walls[kTop]->GetYDestination(), ends[kTop].y);
    EXPECT_NEAR(walls[kTop]->getBody()->GetPosition().x, bodies[kTop].x - 2 * WALL_MOVE_BODY_X_OFFSET * v, 1e-5);
    EXPECT_FLOAT_EQ(walls[kTop]->getBody()->GetPosition().y, bodies[kTop].y);

    // The upright walls lose twice as much per call as the level ones, about 0.369 after two
    // calls, while the body's shift has no such factor.
    EXPECT_NEAR(walls[kRight]->GetYDestination(), ends[kRight].y - 2 * 2 * v / 10, 1e-3);
    EXPECT_FLOAT_EQ(walls[kRight]->GetXDestination(), ends[kRight].x);
    EXPECT_NEAR(walls[kRight]->getBody()->GetPosition().y, bodies[kRight].y - 2 * WALL_MOVE_BODY_Y_OFFSET * v, 1e-5);
    EXPECT_FLOAT_EQ(walls[kRight]->getBody()->GetPosition().x, bodies[kRight].x);

    // Walls that were never picked must keep both their end and their body.
    for (const int still : {kBottom, kLeft}) {
        EXPECT_FLOAT_EQ(walls[still]->GetXDestination(), ends[still].x) << still;
        EXPECT_FLOAT_EQ(walls[still]->GetYDestination(), ends[still].y) << still;
        EXPECT_EQ(walls[still]->getBody()->GetPosition(), bodies[still]) << still;
    }
}

TEST_F(PowerdownsOnPhone, ARestoredWallStartsShrinkingAgainOnTheNextFrame) {
    StartClean(true);  // every wall shrinking at twice the start speed
    // Already the doubled speed, 2 * 0.923077 = 1.846154, so no further factor is needed for the
    // level walls below.
    const float v = Powerdowns().GetWallShrinkSpeed(kBottom);
    step(30);
    const std::vector<Wall*> walls = game().GetWalls();
    // Thirty frames should take off 30 * v / 10, about 5.5. Asking for more than 25 frames' worth
    // leaves some slack and still proves that the walls were well short before being restored.
    ASSERT_LT(walls[kBottom]->GetXDestination(), 720 - 25 * v / 10);
    ASSERT_LT(walls[kLeft]->GetYDestination(), 1280 - 25 * 2 * v / 10);

    for (Wall* wall : walls) wall->SetWallDimensions();  // what a scored bounce does
    step();
    // Exactly one frame's loss from the full width, about 0.185: the restore brings back the
    // length but does not stop the shrinking or reset its speed.
    EXPECT_NEAR(walls[kBottom]->GetXDestination(), 720 - v / 10, 1e-3);
    // The restore also puts the body back at 0, so what remains is the shift of a single frame.
    EXPECT_NEAR(walls[kBottom]->getBody()->GetPosition().x, -WALL_MOVE_BODY_X_OFFSET * v, 1e-5);
    EXPECT_NEAR(walls[kLeft]->GetYDestination(), 1280 - 2 * v / 10, 1e-3);
    EXPECT_NEAR(walls[kLeft]->getBody()->GetPosition().y, -WALL_MOVE_BODY_Y_OFFSET * v, 1e-5);
}

}  // namespace
