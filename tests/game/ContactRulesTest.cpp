// The contact rules, driven with contacts between the game's real fixtures.
// A contact is handed to Game::BeginContact directly, so the order of two
// contacts inside one physics step is chosen by the test.
#include <array>
#include <string>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "game/Constants.h"
#include "game/Disadvantage.h"
#include "game/GameData.h"
#include "game/GameObject.h"
#include "objects/Ball.h"
#include "objects/BallGhost.h"
#include "objects/DarkHole.h"
#include "objects/Paddle.h"
#include "objects/PowerUp.h"
#include "objects/Wall.h"
#include "platform/Audio.h"
#include "platform/ParticleSystem.h"
#include "progress/Keys.h"
#include "tests/game/RecordingHooks.h"
#include "tests/support/GameFixture.h"

namespace {

// A contact between two given fixtures, as Box2D would report it.
class TestContact : public b2Contact {
public:
    // Both child indices are 0. The contact is built outside the world's contact manager, so it
    // appears in no contact list and needs no removal.
    TestContact(b2Fixture* a, b2Fixture* b) : b2Contact(a, 0, b, 0) {}
    // b2Contact declares this pure virtual, so it needs a body. The world never updates this
    // contact, and its manifold stays without points.
    void Evaluate(b2Manifold*, const b2Transform&, const b2Transform&) override {}
};

// Adds up the plays of the numbered variants, base1.wav to base3.wav. Which variant sounds is
// drawn at random, so tests count the sum and not one file.
int playsOf(const char* base) {
    int n = 0;
    for (int i = 1; i <= 3; ++i) n += eng::Audio::instance().playCount(std::string(base) + std::to_string(i) + ".wav");
    return n;
}

// Gives blue for red and red for anything else, so the result differs from the ball's colour
// whatever that is.
b2Color otherColorThan(const b2Color& c) { return SameColor(c, COLOR_RED) ? COLOR_BLUE : COLOR_RED; }

// Brings a game to its first playing frames and offers short ways to reach its objects and to hand
// it contacts. Tests paint a wall, report a contact and read the outcome at once; step(1) moves on
// to a new frame, which matters because scoring is guarded per frame.
class ContactTest : public fwtest::GameFixture {
protected:
    // Installed before the game exists, so label updates sent during its creation are recorded
    // too.
    void BeforeGame() override { GameHooks::Install(&hooks); }
    void SetUp() override {
        GameFixture::SetUp();
        // The splash lasts 150 frames, and a game is started only after it.
        step(150);
        if (startGame) StartGame();
        step(1);
        // Last in the set-up, so that sounds of the splash and the start do not enter the counts.
        eng::Audio::instance().resetCounters();
    }

    Ball* ball() const { return game().GetBallObject(); }
    BallGhost* ghost() const { return game().GetBallGhost(); }
    Wall* wall(int index) const { return game().GetWalls()[index]; }  // top, bottom, right, left
    // Box2D puts the newest fixture at the head of the list, so this is one fixture of possibly
    // several. Paddle tests pick their segment with GetBarFixture instead.
    static b2Fixture* fixtureOf(GameObject* o) { return o->getBody()->GetFixtureList(); }

    // The contact lives for this call alone. The world is not stepping here and so is not locked:
    // Box2D would not object if a rule changed a body, which is why a later test compares
    // snapshots.
    void contact(b2Fixture* a, b2Fixture* b) {
        TestContact c(a, b);
        game().BeginContact(&c);
    }
    void contact(GameObject* a, GameObject* b) { contact(fixtureOf(a), fixtureOf(b)); }

    // Gives the wall the ball's colour (or another one) right before a contact.
    void colourWall(Wall* w, bool matching) {
        // Tests repeat this before a further bounce, because a scored bounce deals the walls anew
        // and an earlier choice may no longer hold.
        w->SetColor(matching ? ball()->getColor() : otherColorThan(ball()->getColor()));
    }
    // Same order as wall(): top, bottom, right, left. The arrangement table further down relies on
    // it.
    std::array<bool, 4> matchFlags() const {
        return {wall(0)->GetMatchBall(), wall(1)->GetMatchBall(), wall(2)->GetMatchBall(), wall(3)->GetMatchBall()};
    }

    // Read during SetUp, so a subclass has to change it in its constructor; a test body would be
    // too late.
    bool startGame = true;
    gametest::RecordingHooks hooks;
};

}  // namespace

TEST_F(ContactTest, BallOnAWallOfItsColourScores) {
    Wall* top = wall(0);
    colourWall(top, true);
    const b2Color wallColor = top->getColor();
    contact(ball(), top);

    EXPECT_EQ(game().GetScore(), 1);
    EXPECT_EQ(game().GetScoreText(), "1");
    ASSERT_FALSE(hooks.scoreLabels.empty());
    EXPECT_EQ(hooks.scoreLabels.back(), "1");
    EXPECT_EQ(game().GetLastScoreTime(), game().GetTimePassed());
    EXPECT_FLOAT_EQ(game().GetWrongWallGrace(), 0.0125f);
    EXPECT_FLOAT_EQ(top->GetBrightness(), 1.0f);
    // The score has already dealt the walls anew, yet the wall that was hit must still show the
    // colour it was hit in.
    EXPECT_TRUE(SameColor(top->getColor(), wallColor));
    EXPECT_EQ(playsOf("HitWallSound"), 1);
    EXPECT_EQ(playsOf("explosion"), 0);
    EXPECT_FALSE(game().getGameOver());

    // The pair is recognised whichever fixture Box2D puts first.
    step(1);
    colourWall(top, true);
    contact(top, ball());
    EXPECT_EQ(game().GetScore(), 2);
}

TEST_F(ContactTest, SecondWallInTheSameStepMeetsTheGuard) {
    colourWall(wall(0), true);
    colourWall(wall(1), true);
    contact(ball(), wall(0));
    contact(ball(), wall(1));
    // Both walls match, so without the guard a ball in a corner would score 2 here.
    EXPECT_EQ(game().GetScore(), 1);
    EXPECT_EQ(playsOf("HitWallSound"), 1);
    // The guarded contact has no visible effect either: the second wall does not light up.
    EXPECT_FLOAT_EQ(wall(1)->GetBrightness(), 0.0f);

    step(1);  // next frame: a new bounce scores again
    colourWall(wall(1), true);
    contact(ball(), wall(1));
    EXPECT_EQ(game().GetScore(), 2);
}

TEST_F(ContactTest, WrongWallAfterAScoringOneInTheSameStepIsIgnored) {
    colourWall(wall(0), true);
    colourWall(wall(1), false);
    contact(ball(), wall(0));
    // On its own this contact would be fatal. Coming after the scoring one in the same frame, it
    // neither scores nor ends the game.
    contact(ball(), wall(1));
    EXPECT_EQ(game().GetScore(), 1);
    EXPECT_FALSE(game().getGameOver());
    EXPECT_EQ(playsOf("explosion"), 0);
}

TEST_F(ContactTest, AWrongWallEndsTheGame) {
    colourWall(wall(0), true);
    colourWall(wall(1), false);
    // No scoring bounce came first, so nothing shields the ball from the wrong colour.
    contact(ball(), wall(1));
    EXPECT_TRUE(game().getGameOver());
    EXPECT_EQ(playsOf("explosion"), 1);
    EXPECT_EQ(ball()->getBody()->GetLinearVelocity(), b2Vec2(0, 0));
    EXPECT_EQ(ball()->GetSpeed(), 0.0f);
    EXPECT_FALSE(ball()->getTexture()->isVisible());  // exploded
    EXPECT_EQ(progress::Get(progress::AmountOfGameOvers), 1);
}

TEST_F(ContactTest, OneGameOverPerGameWhateverHitsFollow) {
    colourWall(wall(1), false);
    colourWall(wall(2), false);
    contact(ball(), wall(1));
    contact(ball(), wall(2));
    step(1);
    // Painted again, since the frame in between may have changed the wall's colour.
    colourWall(wall(1), false);
    contact(ball(), wall(1));
    EXPECT_EQ(progress::Get(progress::AmountOfGameOvers), 1);
    EXPECT_EQ(playsOf("explosion"), 3);  // each hit explodes; only the first ends the game
}

TEST_F(ContactTest, BouncesInLaterFramesStillScoreAfterALongRun) {
    // Near 40000 neighbouring single-precision values lie about 0.004 apart. A clock kept that
    // coarsely could lose the small advance of a frame, and a later bounce would then look like
    // one in the same frame.
    game().SetTimePassed(40000.0);  // about eight days of frames
    step(1);
    for (int bounce = 1; bounce <= 3; ++bounce) {
        colourWall(wall(0), true);
        contact(ball(), wall(0));
        EXPECT_EQ(game().GetScore(), bounce);
        step(1);
    }
}

namespace {
// The parameter pairs the number of frames between the two contacts with whether the second one is
// fatal.
class GraceTest : public ContactTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};
}  // namespace

// A scoring bounce shields the ball for a short while: a wrong wall 1 or 2 frames later is
// forgiven, and from the third frame on it ends the game. The values 2 and 3 pin that edge from
// both sides.
TEST_P(GraceTest, WrongWallAfterABounce) {
    const auto [framesLater, fatal] = GetParam();
    colourWall(wall(0), true);
    contact(ball(), wall(0));
    ASSERT_EQ(game().GetScore(), 1);
    // Frames pass before the wall is painted, so nothing that happens in them can undo the wrong
    // colour.
    step(framesLater);
    colourWall(wall(1), false);
    contact(ball(), wall(1));
    EXPECT_EQ(game().getGameOver(), fatal) << framesLater << " frames after the bounce";
    EXPECT_EQ(playsOf("explosion"), fatal ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Frames, GraceTest,
                         ::testing::Values(std::pair{1, false}, std::pair{2, false}, std::pair{3, true},
                                           std::pair{10, true}),
                         [](const auto& info) { return std::to_string(info.param.first) + "FramesLater"; });

TEST_F(ContactTest, GraceTimerIsNotSetByTheWhiteBall) {
    colourWall(wall(2), false);
    // The white ball scores here even on a wrong colour, but leaves the grace timer at 0.
    contact(ghost(), wall(2));
    EXPECT_FLOAT_EQ(game().GetWrongWallGrace(), 0.0f);
    step(1);
    colourWall(wall(1), false);
    // One frame after a bounce of the normal ball this hit would be forgiven. After one of the
    // white ball it is fatal.
    contact(ball(), wall(1));
    EXPECT_TRUE(game().getGameOver());
}

// What the game over banked is what stays shown: neither ball scores after it,
// whether the bounce comes in the same step as the wrong-wall hit or later.
TEST_F(ContactTest, NoBounceScoresOnceTheGameIsOver) {
    step(5);  // past any grace window
    colourWall(wall(1), false);
    colourWall(wall(2), true);
    contact(ball(), wall(1));
    ASSERT_TRUE(game().getGameOver());
    // Read right at the game over and compared with later, so the test does not depend on what was
    // scored in the steps before.
    const int banked = game().GetBankedScore();
    contact(ball(), wall(2));  // reported after the wrong hit, in the same step
    step(1);
    // The white ball scores on any colour, so only the finished game can stop this contact from
    // counting.
    contact(ghost(), wall(3));
    EXPECT_EQ(game().GetScore(), banked);
    EXPECT_EQ(progress::Get(progress::TotalScore), banked);
    EXPECT_EQ(progress::Get(progress::TopNormalScore), banked);
}

TEST_F(ContactTest, WhiteBallScoresOnAnyWall) {
    const auto flags = matchFlags();
    // A wrong colour on purpose: the same contact by the normal ball would end the game.
    colourWall(wall(3), false);
    contact(ghost(), wall(3));
    EXPECT_EQ(game().GetScore(), 1);
    EXPECT_FALSE(game().getGameOver());
    EXPECT_EQ(playsOf("HitWallSound"), 1);
    EXPECT_FLOAT_EQ(wall(3)->GetBrightness(), 1.0f);
    EXPECT_EQ(game().GetLastScoreTime(), game().GetTimePassed());
    EXPECT_EQ(matchFlags(), flags);  // walls are not re-dealt

    step(1);
    colourWall(wall(0), true);
    contact(wall(0), ghost());
    EXPECT_EQ(game().GetScore(), 2);

    // Same frame as that bounce: the ball's bounce meets the guard.
    colourWall(wall(1), true);
    // The guard is shared by the two balls, so a matching wall gives the normal ball nothing in a
    // frame where the white one has scored.
    contact(ball(), wall(1));
    EXPECT_EQ(game().GetScore(), 2);
}

TEST_F(ContactTest, PaddleIsUsedUpOnlyBySolidSegments) {
    Paddle* paddle = game().GetPaddle();
    b2Fixture* bar = paddle->GetBarFixture(0);
    ASSERT_NE(bar, nullptr);

    // As a sensor the segment lets the ball pass through, so touching it must not use the paddle
    // up.
    bar->SetSensor(true);
    contact(fixtureOf(ball()), bar);
    EXPECT_FALSE(paddle->IsDisabled());

    bar->SetSensor(false);
    contact(bar, fixtureOf(ball()));
    EXPECT_TRUE(paddle->IsDisabled());
    // A paddle hit gives neither a point nor a sound from the rule.
    EXPECT_EQ(game().GetScore(), 0);
    EXPECT_EQ(eng::Audio::instance().totalPlays(), 0);

    // Makes the paddle usable again, so that the next check shows the white ball's own effect.
    paddle->DisablePaddle(false);
    contact(fixtureOf(ghost()), bar);
    EXPECT_TRUE(paddle->IsDisabled());
}

TEST_F(ContactTest, DarkHoleSwallowsTheBallOnceItsTimerReaches25) {
    DarkHole* hole = game().GetDarkHole();
    // One below the threshold: the contact must leave the ball alone. The same contact at 25
    // swallows it.
    hole->SetTimerForCollision(24);
    ASSERT_LT(hole->GetParticleSystem()->getParticleCount(), 65);
    contact(ball(), hole);
    EXPECT_FALSE(ball()->GetTeleport());
    EXPECT_EQ(eng::Audio::instance().playCount("DarkHoleSound.wav"), 0);

    hole->SetTimerForCollision(25);
    // Any value other than 1 would do. It makes the reset to 1 visible.
    ball()->SetAnchorPointForDarkHole(0.7f);
    contact(hole, ball());
    EXPECT_TRUE(ball()->GetTeleport());
    EXPECT_FLOAT_EQ(ball()->GetAnchorPointForDarkHole(), 1.0f);
    EXPECT_EQ(eng::Audio::instance().playCount("DarkHoleSound.wav"), 1);
    // Being swallowed is a teleport and not a loss, so the game goes on.
    EXPECT_FALSE(game().getGameOver());
}

TEST_F(ContactTest, PowerUpLaunchesTheWhiteBallFromItsPlace) {
    PowerUp* powerUp = game().GetPowerUp();
    // Position, visibility, timer and particles are all set away from what the rule should leave
    // behind, so each check below sees a real change.
    powerUp->getBody()->SetTransform(b2Vec2(5.5f, 9.25f), 0);
    powerUp->setVisible(true);
    powerUp->SetTimer(41);
    powerUp->GetParticlesEffect()->resetSystem();

    contact(ball(), powerUp);
    EXPECT_FLOAT_EQ(ghost()->GetX(), 5.5f);
    EXPECT_FLOAT_EQ(ghost()->GetY(), 9.25f);
    EXPECT_TRUE(ghost()->GetIsInGame());
    // The white ball leaves from the power-up's position but with the speed of the ball that hit
    // it.
    EXPECT_FLOAT_EQ(ghost()->GetSpeed(), ball()->GetSpeed());
    EXPECT_FLOAT_EQ(powerUp->GetTimer(), 0.0f);
    EXPECT_FALSE(powerUp->isVisible());
    EXPECT_FALSE(powerUp->GetParticlesEffect()->isActive());
    EXPECT_EQ(eng::Audio::instance().totalPlays(), 0);
}

TEST_F(ContactTest, PowerUpAfterGameOverDoesNothing) {
    // Ends the game directly, without a wall contact, so no other rule has run.
    game().InitGameOver();
    PowerUp* powerUp = game().GetPowerUp();
    powerUp->setVisible(true);
    powerUp->SetTimer(41);
    contact(powerUp, ball());
    EXPECT_FALSE(ghost()->GetIsInGame());
    EXPECT_TRUE(powerUp->isVisible());
    // The timer keeps its 41 and the item stays visible: the rule is skipped as a whole, not just
    // the launch.
    EXPECT_FLOAT_EQ(powerUp->GetTimer(), 41.0f);
}

TEST_F(ContactTest, BallsTouchingMakeSparksAndASoundButNoScore) {
    contact(ball(), ghost());
    EXPECT_EQ(eng::Audio::instance().playCount("HitPaddleSound.wav"), 1);
    EXPECT_EQ(game().GetScore(), 0);

    // Not in the frame of a scored bounce.
    step(1);
    colourWall(wall(0), true);
    contact(ball(), wall(0));
    contact(ghost(), ball());
    // Still 1, from the first touch: the scored bounce in this frame silences the second one.
    EXPECT_EQ(eng::Audio::instance().playCount("HitPaddleSound.wav"), 1);
}

// Covers contacts that reach the rules but match none: a plain GameObject, a body with no object
// attached, wall against wall, the white ball with the dark hole, and a null contact.
TEST_F(ContactTest, PairsWithoutARuleAreIgnored) {
    auto plain = eng::make<GameObject>();
    b2BodyDef def;
    def.type = b2_staticBody;
    b2Body* body = game().getWorld()->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 1;
    b2Fixture* plainFixture = body->CreateFixture(&circle, 1);
    GameObject::AttachTo(body, plain.get());
    b2Body* anonymous = game().getWorld()->CreateBody(&def);
    b2Fixture* anonymousFixture = anonymous->CreateFixture(&circle, 1);

    const int before = game().GetScore();
    contact(fixtureOf(ball()), plainFixture);
    contact(fixtureOf(ball()), anonymousFixture);
    contact(fixtureOf(wall(0)), fixtureOf(wall(1)));
    contact(fixtureOf(ghost()), fixtureOf(game().GetDarkHole()));
    game().BeginContact(nullptr);
    EXPECT_EQ(game().GetScore(), before);
    EXPECT_FALSE(game().getGameOver());
    EXPECT_EQ(eng::Audio::instance().totalPlays(), 0);
    // Both bodies go while the plain object still exists, so the world keeps no body attached to
    // an object that ends with the test.
    game().destroyPhysicsBody(body);
    game().destroyPhysicsBody(anonymous);
}

namespace {
// Every body of the world with where it stands and how many fixtures it has.
struct BodyState {
    b2Body* body;
    b2Vec2 position;
    float angle;
    int fixtures;
    // Positions and angles are compared exactly, without tolerance, because even the smallest move
    // counts. The pointer tells a body from another one standing in the same place.
    bool operator==(const BodyState& o) const {
        return body == o.body && position == o.position && angle == o.angle && fixtures == o.fixtures;
    }
};
// Walks the world's body list in its own order. A created or destroyed body changes the length or
// the pointers, so comparing two snapshots catches it as well as a move.
std::vector<BodyState> snapshot(b2World& world) {
    std::vector<BodyState> out;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        int n = 0;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
        out.push_back({b, b->GetPosition(), b->GetAngle(), n});
    }
    return out;
}
}  // namespace

// Contacts arrive while Box2D's world is locked: no rule, nor anything it
// calls (power-down requests included), may create, destroy or move a body.
TEST_F(ContactTest, RulesNeverCreateDestroyOrMoveBodies) {
    // The contacts here arrive with the world unlocked, so Box2D would let a forbidden change
    // pass. Comparing snapshots around each contact finds it instead.
    b2World& world = *game().getWorld();
    for (int bounce = 1; bounce <= 20; ++bounce) {
        // One short of a multiple of the modulus: for bounce 3 the score becomes 3 times the
        // modulus less 1, and the contact brings it to the multiple.
        game().SetScore(bounce * DISADVANTAGE_OCCUR_WHEN_MODULUS - 1);  // the next bounce requests a power-down
        colourWall(wall(bounce % 4), true);
        const auto before = snapshot(world);
        contact(ball(), wall(bounce % 4));
        ASSERT_EQ(game().GetScore(), bounce * DISADVANTAGE_OCCUR_WHEN_MODULUS);
        ASSERT_TRUE(snapshot(world) == before) << "bounce " << bounce;
        // Frames move bodies freely, so the step stays outside the compared span. It also gives
        // the next bounce a frame of its own, as the guard requires.
        step(1);
    }

    game().GetDarkHole()->SetTimerForCollision(30);
    game().GetPaddle()->GetBarFixture(0)->SetSensor(false);
    step(5);  // past the grace window of the last bounce
    auto before = snapshot(world);
    colourWall(wall(1), false);
    contact(ball(), wall(1));
    ASSERT_TRUE(game().getGameOver());
    EXPECT_TRUE(snapshot(world) == before) << "game over";

    game().Restart();
    // The power-up rule does nothing once the game is over. With the flag still up, its check
    // below would pass without having tested anything.
    game().SetGameOver(false);
    step(1);
    // Taken again, because the restart and the step may have moved bodies.
    before = snapshot(world);
    contact(ball(), game().GetDarkHole());
    EXPECT_TRUE(snapshot(world) == before) << "dark hole";
    contact(ball(), game().GetPowerUp());
    EXPECT_TRUE(snapshot(world) == before) << "power-up";
    contact(fixtureOf(ball()), game().GetPaddle()->GetBarFixture(0));
    EXPECT_TRUE(snapshot(world) == before) << "paddle";
    contact(ball(), ghost());
    EXPECT_TRUE(snapshot(world) == before) << "balls";
    contact(ghost(), wall(0));
    EXPECT_TRUE(snapshot(world) == before) << "white ball";
}

namespace {
class BeforeAnyGameTest : public ContactTest {
protected:
    // Set in the constructor because SetUp reads it. The splash still runs its 150 frames, but no
    // game follows.
    BeforeAnyGameTest() { startGame = false; }
};
}  // namespace

TEST_F(BeforeAnyGameTest, BallsTouchingBeforeTheFirstGameAreSilent) {
    contact(ball(), ghost());
    EXPECT_EQ(eng::Audio::instance().playCount("HitPaddleSound.wav"), 0);
}

// --- RandomWallColors ------------------------------------------------------------

namespace {

// The arrangement table: which of M0, M1, M2 (or "always", -1) each wall takes,
// for r = 0..3, walls in the order top, bottom, right, left.
constexpr int Always = -1;
// Each row holds 0, 1, 2 and Always once, so the number of matching walls is one more than the
// number of true entries in m, whichever row is drawn. With m = {true, false, true}, row 0 gives
// true, false, true, true.
constexpr std::array<std::array<int, 4>, 4> Table{{
    {0, 1, 2, Always},
    {0, 2, Always, 1},
    {1, Always, 2, 0},
    {Always, 2, 1, 0},
}};

// Checks the dealing against a second implementation of it. The prediction has to draw from the
// generator in the same order and number as the game does, or the two drift apart.
class WallColoursTest : public ContactTest {
protected:
    // What the next RandomWallColors must give, drawn from a copy of the generator.
    std::array<bool, 4> predict(const std::array<bool, 4>& before, const std::vector<bool>& m) const {
        // The generator is passed by value, so the prediction does not advance the one the game
        // draws from.
        return predict(before, m, *GameData::Instance()->GetRandom());
    }
    static std::array<bool, 4> predict(const std::array<bool, 4>& before, const std::vector<bool>& m, GDRandom copy) {
        const auto& row = Table[copy.random(4)];
        std::array<bool, 4> out{};
        for (int i = 0; i < 4; ++i) out[i] = row[i] == Always ? true : static_cast<bool>(m[row[i]]);
        // A repeat is replaced by exchanging the top and bottom pair with the right and left pair,
        // at the cost of a second draw. From {true, false, true, true}, a draw of 1 gives {true,
        // true, true, false} and a draw of 0 gives {true, true, false, true}. With a single odd
        // wall both differ from the arrangement before.
        if (out == before) {
            const auto [t, b, r, l] = out;
            out = copy.random(2) == 1 ? std::array<bool, 4>{r, l, t, b} : std::array<bool, 4>{l, r, b, t};
        }
        return out;
    }
    void checkDeals(int expectedMatching) {
        const std::vector<bool> m = Disadvantage::Instance()->GetWallsMatching();
        for (int i = 0; i < 300; ++i) {
            const auto before = matchFlags();
            // Must come before the deal, which moves the generator on and overwrites the flags.
            const auto expected = predict(before, m);
            game().RandomWallColors();
            const auto after = matchFlags();
            ASSERT_EQ(after, expected) << "deal " << i;
            // Follows from the table, but is checked separately so that an error shared by
            // prediction and game would still show.
            ASSERT_EQ(std::count(after.begin(), after.end(), true), expectedMatching) << "deal " << i;
            ASSERT_NE(after, before) << "deal " << i << ": the same arrangement twice in a row";
        }
    }
};

class ExtremeWallColoursTest : public WallColoursTest {
protected:
    void SetUp() override {
        // Calls the base fixture and skips ContactTest::SetUp, which would start a normal game
        // first.
        GameFixture::SetUp();
        step(150);
        StartGame(true);
    }
};

}  // namespace

TEST_F(WallColoursTest, NormalGameDealsThreeMatchingWalls) {
    // Two true entries and the wall that takes Always make the three matching walls.
    ASSERT_EQ(Disadvantage::Instance()->GetWallsMatching(), (std::vector<bool>{true, false, true}));
    checkDeals(3);
}

TEST_F(ExtremeWallColoursTest, AllPowerDownsLeaveOneMatchingWall) {
    // With no true entry left, only the wall that takes Always still matches, so the ball has one
    // good wall at a time.
    ASSERT_EQ(Disadvantage::Instance()->GetWallsMatching(), (std::vector<bool>{false, false, false}));
    checkDeals(1);
}

TEST_F(WallColoursTest, EveryScoredBounceReDealsTheWalls) {
    const auto before = matchFlags();
    colourWall(wall(0), true);
    contact(ball(), wall(0));
    EXPECT_NE(matchFlags(), before);
}

TEST_F(WallColoursTest, AScoredBounceDrawsItsSoundBeforeDealingTheWalls) {
    // Line the generator up so that the next two words pick different sounds:
    // then the sound played tells which draw it took.
    GDRandom& generator = *GameData::Instance()->GetRandom();
    // Tries two draws on a copy. If they are equal, one draw is spent on the real generator and
    // the search goes on from there. The limit turns an endless search into a failure.
    for (int spent = 0;; ++spent) {
        ASSERT_LT(spent, 1000);
        GDRandom peek = generator;
        const unsigned first = peek.random(3);
        if (peek.random(3) != first) break;
        generator.random(2);
    }
    GDRandom copy = generator;
    const unsigned sound = copy.random(3);
    // The copy has already given up the sound's draw, so this predicts a deal made after it. If
    // the game dealt first, the sound would come from a later draw.
    const auto expected = predict(matchFlags(), Disadvantage::Instance()->GetWallsMatching(), copy);

    colourWall(wall(2), true);
    contact(ball(), wall(2));
    ASSERT_EQ(game().GetScore(), 1);
    // The draw runs from 0 to 2 and the files from 1 to 3.
    EXPECT_EQ(eng::Audio::instance().playCount("HitWallSound" + std::to_string(sound + 1) + ".wav"), 1);
    EXPECT_EQ(matchFlags(), expected);
}
