// Walls: bands and boxes W / 20 thick, colours that follow or avoid the ball,
// the white flash, the reset after shrinking, nothing drawn before a first game.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <stdexcept>

#include "game/GDRandom.h"
#include "game/GameData.h"
#include "objects/Ball.h"
#include "objects/Wall.h"
#include "platform/Renderer.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

using objtest::kFrame;

// Checks the four walls in three ways: their bands and physics boxes on several screen sizes,
// their colour against the ball's, and the flash that fades as they are drawn. Colour and body
// position are settled by Tick, so those tests set a state and tick once. The flash advances in
// draw instead, so its tests call RenderWall once for each frame. Most tests use the top wall,
// which is first in the game's list, an order the geometry test pins down.
bool IsGameColor(const b2Color& c) {
    return SameColor(c, COLOR_RED) || SameColor(c, COLOR_GREEN) || SameColor(c, COLOR_BLUE) ||
           SameColor(c, COLOR_PURPLE);
}

// Gives -1 for a colour outside the table, so a caller that indexes an array with the result must
// first check IsGameColor. In a set of seen colours, the -1 makes the comparison fail.
int ColorIndex(const b2Color& c) {
    const b2Color all[] = {COLOR_PURPLE, COLOR_BLUE, COLOR_GREEN, COLOR_RED};
    for (int i = 0; i < 4; ++i)
        if (SameColor(c, all[i])) return i;
    return -1;
}

Wall& WallOfSide(Game& game, int side) {
    for (Wall* wall : game.GetWalls())
        if (wall->GetWallSide() == side) return *wall;
    // A reference can't stand for a missing wall, so the search throws, which GoogleTest reports
    // as a failure of the running test.
    throw std::runtime_error("no wall of that side");
}

// Draws the wall the way one rendered frame does.
void RenderWall(Wall& wall) {
    // The renderer is thrown away afterwards: callers want only what drawing does to the wall
    // itself, such as fading its flash.
    eng::Renderer renderer;
    wall.draw(renderer, eng::Affine::identity(), 0);
}

class WallGeometryTest : public fwtest::GameFixture, public ::testing::WithParamInterface<objtest::Device> {
protected:
    fwtest::FixtureOptions Options() const override { return objtest::OptionsFor(GetParam()); }
};

TEST_P(WallGeometryTest, BandsAndBoxesAreAWindowWidthOverTwentyThick) {
    const float w = GetParam().width, h = GetParam().height, t = w / 20;
    // The body box is longer than the visible band: it starts a full screen length before the
    // origin. On the 1280 by 720 device t is 64, so the right band covers x 1216 to 1280 and y 0
    // to 720, while its box covers y -720 to 720.
    struct Expected {
        int side;
        b2Vec2 origin, destination;  // band, points
        b2Vec2 boxLower, boxUpper;   // body box, points
    };
    const Expected expected[] = {
        {Wall::SIDE_LEFT, {0, 0}, {t, h}, {0, -h}, {t, h}},
        {Wall::SIDE_RIGHT, {w - t, 0}, {w, h}, {w - t, -h}, {w, h}},
        {Wall::SIDE_BOTTOM, {0, 0}, {w, t}, {-w, 0}, {w, t}},
        {Wall::SIDE_TOP, {0, h - t}, {w, h}, {-w, h - t}, {w, h}},
    };
    const std::vector<Wall*> walls = game().GetWalls();
    ASSERT_EQ(walls.size(), 4u);
    // Other tests pick walls by index and rely on this order.
    EXPECT_EQ(walls[0]->GetWallSide(), Wall::SIDE_TOP);
    EXPECT_EQ(walls[3]->GetWallSide(), Wall::SIDE_LEFT);
    for (const Expected& e : expected) {
        Wall& wall = WallOfSide(game(), e.side);
        EXPECT_FLOAT_EQ(wall.GetThickness(), t);
        EXPECT_FLOAT_EQ(wall.GetOrigin().x, e.origin.x) << "side " << e.side;
        EXPECT_FLOAT_EQ(wall.GetOrigin().y, e.origin.y) << "side " << e.side;
        EXPECT_FLOAT_EQ(wall.GetXDestination(), e.destination.x) << "side " << e.side;
        EXPECT_FLOAT_EQ(wall.GetYDestination(), e.destination.y) << "side " << e.side;

        ASSERT_NE(wall.GetFixture(), nullptr);
        EXPECT_FALSE(wall.GetFixture()->IsSensor());
        EXPECT_FLOAT_EQ(wall.GetFixture()->GetFriction(), 0.2f);
        EXPECT_FLOAT_EQ(wall.GetFixture()->GetRestitution(), 0.0f);
        b2AABB box;
        wall.GetFixture()->GetShape()->ComputeAABB(&box, wall.getBody()->GetTransform(), 0);
        // Box2D widens a polygon's bounding box by the polygon radius on every side, so the box
        // may differ from the exact edges by that much, here converted from metres to points. The
        // extra 0.01 covers float rounding.
        const float slack = b2_polygonRadius * PTM_RATIO + 0.01f;
        EXPECT_NEAR(box.lowerBound.x * PTM_RATIO, e.boxLower.x, slack) << "side " << e.side;
        EXPECT_NEAR(box.lowerBound.y * PTM_RATIO, e.boxLower.y, slack) << "side " << e.side;
        EXPECT_NEAR(box.upperBound.x * PTM_RATIO, e.boxUpper.x, slack) << "side " << e.side;
        EXPECT_NEAR(box.upperBound.y * PTM_RATIO, e.boxUpper.y, slack) << "side " << e.side;
        EXPECT_EQ(wall.getBody()->GetType(), b2_staticBody);
        EXPECT_EQ(GameObject::FromBody(wall.getBody()), &wall);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, WallGeometryTest,
                         ::testing::Values(objtest::kPhone, objtest::kSmall,
                                           objtest::Device{"landscape", 1280, 720, 320}),
                         [](const auto& info) { return std::string(info.param.name); });

class WallTest : public objtest::StartedGame {
protected:
    Ball& ball() { return *game().GetBallObject(); }
    Wall& top() { return *game().GetWalls()[0]; }
    // Draws until the colour really differs, since a random draw may repeat the present one. The
    // cap of 100 turns a ball that never changes into a failure, not an endless loop.
    void NewBallColor() {
        const b2Color old = ball().getColor();
        for (int i = 0; i < 100 && SameColor(old, ball().getColor()); ++i) ball().RandomBallColor();
        ASSERT_FALSE(SameColor(old, ball().getColor()));
    }
};

TEST_F(WallTest, MatchingWallFollowsEveryChangeOfTheBallsColour) {
    top().setMatchBall(true);
    for (int i = 0; i < 10; ++i) {
        NewBallColor();
        top().Tick(kFrame);
        EXPECT_TRUE(SameColor(top().getColor(), ball().getColor()));
        EXPECT_FLOAT_EQ(top().getColor().a, ball().getColor().a);
    }
}

TEST_F(WallTest, NonMatchingWallCaughtUpByTheBallTakesEachOtherColourAboutAThirdOfTheTime) {
    top().setMatchBall(false);
    std::array<int, 4> counts{};
    const int rounds = 900;
    for (int i = 0; i < rounds; ++i) {
        // Puts the wall back on the ball's colour each round, because a non-matching wall that
        // already differs would keep its colour and no new choice would be made.
        top().SetColor(ball().getColor());
        top().Tick(kFrame);
        ASSERT_TRUE(IsGameColor(top().getColor()));
        ASSERT_FALSE(SameColor(top().getColor(), ball().getColor()));
        ++counts[ColorIndex(top().getColor())];
    }
    const int ballIndex = ColorIndex(ball().getColor());
    for (int i = 0; i < 4; ++i) {
        if (i == ballIndex) continue;
        // With 900 rounds and three colours left, each is expected 300 times, give or take 54, so
        // counts from 246 to 354 pass.
        EXPECT_NEAR(counts[i], rounds / 3.0, rounds * 0.06) << "colour " << i;
    }
}

TEST_F(WallTest, NonMatchingWallWithoutAColourYetTakesOneOtherThanTheBalls) {
    top().setMatchBall(false);
    for (int i = 0; i < 50; ++i) {
        // All zeros is none of the four game colours, so it stands for a wall that has not been
        // coloured yet.
        top().SetColor(b2Color(0, 0, 0, 0));
        top().Tick(kFrame);
        EXPECT_TRUE(IsGameColor(top().getColor()));
        EXPECT_FALSE(SameColor(top().getColor(), ball().getColor()));
    }
}

TEST_F(WallTest, NonMatchingWallOfAnotherColourKeepsIt) {
    top().setMatchBall(false);
    NewBallColor();
    // Red serves unless the ball is red itself, in which case blue does; either way the wall
    // starts on a colour it has no reason to leave.
    const b2Color other = SameColor(ball().getColor(), COLOR_RED) ? COLOR_BLUE : COLOR_RED;
    top().SetColor(other);
    top().Tick(kFrame);
    EXPECT_TRUE(SameColor(top().getColor(), other));
}

TEST_F(WallTest, RandWallColPicksFromItsTableAndNeverTheAvoidedColour) {
    struct Case {
        b2Color avoid;
        std::set<int> allowed;  // colour indices: 0 purple, 1 blue, 2 green, 3 red
    };
    const Case cases[] = {
        {COLOR_BLUE, {0, 2, 3}}, {COLOR_PURPLE, {1, 2, 3}}, {COLOR_RED, {0, 1, 2}}, {COLOR_GREEN, {0, 1, 3}}};
    for (const Case& c : cases) {
        std::set<int> seen;
        // Sixty draws make it very unlikely that one of three evenly chosen colours is missed, so
        // the set of seen colours can be compared exactly.
        for (int i = 0; i < 60; ++i) {
            top().RandWallCol(c.avoid);
            seen.insert(ColorIndex(top().getColor()));
            EXPECT_FLOAT_EQ(top().getColor().a, 1.0f);
        }
        EXPECT_EQ(seen, c.allowed);
    }
}

TEST_F(WallTest, RandWallColWithAnUnknownColourChangesNothingButStillDraws) {
    top().SetColor(COLOR_GREEN);
    // A copy of the game's generator, taken before the call, which then advances separately. After
    // one matching draw on the copy, both must give the same next number; if RandWallCol had drawn
    // nothing, or twice, the two sequences would be out of step.
    GDRandom reference = *GameData::Instance()->GetRandom();
    top().RandWallCol(b2Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_TRUE(SameColor(top().getColor(), COLOR_GREEN));
    reference.random(3);  // the draw RandWallCol made
    const unsigned next = reference.random(1000);
    EXPECT_EQ(static_cast<unsigned>(GameData::Instance()->randomSelection(0, 1000)), next);
}

// Each draw takes about 0.05 off the brightness, so a start of 1.0 lasts 20 draws and 0.5 lasts
// 10. Zero or below draws no flash, and the brightness stays as it is. Running 40 frames also
// shows that the fade stops once it is done.
TEST_F(WallTest, AFlashIsRedrawnOnTwentyFramesAndEndsTransparent) {
    struct Case {
        float start;
        int redraws;
    };
    for (const Case c : {Case{1.0f, 20}, Case{0.5f, 10}, Case{0.0f, 0}, Case{-1.0f, 0}}) {
        top().SetBrightness(c.start);
        int redraws = 0;
        for (int frame = 0; frame < 40; ++frame) {
            const float before = top().GetBrightness();
            RenderWall(top());
            redraws += top().GetBrightness() != before ? 1 : 0;
        }
        EXPECT_EQ(redraws, c.redraws) << "from " << c.start;
    }
    // The last redraw of a full flash is fully transparent.
    top().SetBrightness(1.0f);
    RenderWall(top());
    EXPECT_TRUE(top().GetFlashNode()->isVisible());
    // With the draw above, this makes twenty in all.
    for (int frame = 1; frame < 20; ++frame) RenderWall(top());
    EXPECT_LE(top().GetBrightness(), 0.0f);
    EXPECT_FALSE(top().GetFlashNode()->isVisible());
    // It still holds its rectangle, at alpha 0: the draw list leaves it out.
    EXPECT_EQ(top().GetFlashNode()->shapeCount(), 1u);
    eng::Renderer renderer;
    top().GetFlashNode()->draw(renderer, eng::Affine::identity(), 0);
    EXPECT_TRUE(renderer.vertices().empty());
}

TEST_F(WallTest, BandAndFlashNodesDrawWithLineWidthTwo) {
    for (Wall* wall : game().GetWalls()) {
        EXPECT_FLOAT_EQ(wall->GetColorNode()->getLineWidth(), 2.0f) << "side " << wall->GetWallSide();
        EXPECT_FLOAT_EQ(wall->GetFlashNode()->getLineWidth(), 2.0f) << "side " << wall->GetWallSide();
        EXPECT_EQ(wall->GetColorNode()->getParent(), wall);
        EXPECT_EQ(wall->GetColorNode()->getLocalZOrder(), 0);
        EXPECT_EQ(wall->GetFlashNode()->getParent(), wall);
        EXPECT_EQ(wall->GetFlashNode()->getLocalZOrder(), 1);
    }
}

// A new game within a flash's twenty frames: the flash goes, and the half-faded
// rectangle it was showing does not stay over the wall for the next game.
TEST_F(WallTest, RestartEndsAFlash) {
    top().SetBrightness(1.0f);
    // Five of the twenty frames leave the flash at roughly 0.75, still plainly visible when
    // Restart is called.
    for (int frame = 0; frame < 5; ++frame) RenderWall(top());
    ASSERT_TRUE(top().GetFlashNode()->isVisible());
    top().Restart();
    EXPECT_EQ(top().GetBrightness(), 0);
    // Drawing goes on after the restart because the flash is handled in draw, so a leftover
    // rectangle would show up here.
    for (int frame = 0; frame < 3; ++frame) RenderWall(top());
    EXPECT_FALSE(top().GetFlashNode()->isVisible());
    eng::Renderer renderer;
    top().GetFlashNode()->draw(renderer, eng::Affine::identity(), 0);
    EXPECT_TRUE(renderer.vertices().empty());
}

TEST_F(WallTest, FullSizeComesBackAtOnceAndTheBodyOnTheNextTick) {
    Wall& right = *game().GetWalls()[2];
    ASSERT_EQ(right.GetWallSide(), Wall::SIDE_RIGHT);
    // Imitates a shrunken wall by hand: the band ends 300 points lower and the body is shifted 3
    // metres down. SetWallDimensions must restore the band at once but leave the body at -3 until
    // Tick returns it to the origin.
    right.SetYDestination(Height() - 300);
    right.getBody()->SetTransform(b2Vec2(0, -3), 0);
    right.SetWallDimensions();
    EXPECT_FLOAT_EQ(right.GetYDestination(), Height());
    EXPECT_FLOAT_EQ(right.getBody()->GetPosition().y, -3);
    right.Tick(kFrame);
    EXPECT_EQ(right.getBody()->GetPosition(), b2Vec2(0, 0));
}

TEST_F(WallTest, BandIsDrawnInTheWallsColourWithFullAlpha) {
    top().setMatchBall(true);
    ball().RandomBallColor();
    top().Tick(kFrame);
    // Drawing the wall fills the colour node with its rectangle. The node is then drawn alone into
    // a fresh renderer, so the one quad found there must be the band.
    RenderWall(top());
    eng::Renderer renderer;
    top().GetColorNode()->draw(renderer, eng::Affine::identity(), 0);
    ASSERT_EQ(renderer.quadCount(), 1u);
    const eng::Color4B drawn = renderer.vertices()[0].color;
    EXPECT_EQ(drawn.a, 255);
    // Colour parts run from 0 to 1 and are rounded to the nearest byte, so 0.5 becomes 127.5 and
    // then 128.
    EXPECT_EQ(drawn.r, static_cast<int>(std::lround(ball().getColor().r * 255)));
    EXPECT_EQ(drawn.b, static_cast<int>(std::lround(ball().getColor().b * 255)));
}

TEST_F(WallTest, AWallWithAnUnknownSideHasNoFixtureAndDrawsNothing) {
    // Side 7 matches none of the four sides, so the wall gets a body with no fixture, and its
    // destinations stay at 0 even after SetWallDimensions.
    eng::Ref<Wall> odd = eng::make<Wall>(7, &ball());
    EXPECT_EQ(odd->GetFixture(), nullptr);
    EXPECT_EQ(odd->getBody()->GetFixtureList(), nullptr);
    odd->SetWallDimensions();
    EXPECT_EQ(odd->GetXDestination(), 0);
    EXPECT_EQ(odd->GetYDestination(), 0);
    // The Box2D world owns the body and this wall is not one of the game's four, so the test
    // removes the body itself while the wall still exists.
    game().getWorld()->DestroyBody(odd->getBody());
}

// Builds on the plain game fixture instead of the started one, so the test can look at the walls
// before calling StartGame itself.
class WallBeforeFirstStartTest : public fwtest::GameFixture {};

TEST_F(WallBeforeFirstStartTest, NoBandIsDrawnUntilAGameHasStarted) {
    step(5);
    for (Wall* wall : game().GetWalls()) EXPECT_EQ(wall->GetColorNode()->shapeCount(), 0u);
    StartGame();
    step(1);
    for (Wall* wall : game().GetWalls()) EXPECT_EQ(wall->GetColorNode()->shapeCount(), 1u);
}

}  // namespace
