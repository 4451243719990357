// What every play-field object builds, per size class: pictures, z-orders,
// parents, particle settings and body kinds, and the order
// of the random draws that share the one generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/GDRandom.h"
#include "game/GameData.h"
#include "objects/Ball.h"
#include "objects/BallGhost.h"
#include "objects/DarkHole.h"
#include "objects/Paddle.h"
#include "objects/PowerUp.h"
#include "objects/Wall.h"
#include "platform/ParticleSystem.h"
#include "progress/Keys.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

// The size class of each test device: small 320 x 480, normal 720 x 1280,
// large 1080 x 1920 (a side of 1920 makes the class large).
struct ClassCase {
    objtest::Device device;
    // 0 is small, 1 normal and 2 large. The power-up test also uses it as an index into its list
    // of pictures.
    int screenClass;
    // Goes between the base name and the extension: "bar" becomes bar2s.png, bar.png or bar2x.png.
    const char* suffix;  // the usual picture suffix
};

void PrintTo(const ClassCase& c, std::ostream* out) { objtest::PrintTo(c.device, out); }

// Builds the game for one size class without starting it, so the tests see the objects as their
// setup leaves them, before any launch or swipe.
class ObjectSetupTest : public fwtest::GameFixture, public ::testing::WithParamInterface<ClassCase> {
protected:
    fwtest::FixtureOptions Options() const override { return objtest::OptionsFor(GetParam().device); }
    std::string Picture(const std::string& base) const { return base + GetParam().suffix + ".png"; }
    // Position of a node among the Game layer's children (insertion order).
    int IndexInGame(const eng::Node* node) {
        // Gives -1 for a node that is not a direct child. That value would pass a less-than
        // comparison, so confirm the parent with ExpectInGameAt before comparing indices.
        const auto& kids = game().getChildren();
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i].get() == node) return static_cast<int>(i);
        return -1;
    }
    void ExpectInGameAt(const eng::Node* node, int z, const char* what) {
        // A fatal assertion leaves only this helper, not the calling test. It is here to keep the
        // next two lines from using a null node.
        ASSERT_NE(node, nullptr) << what;
        EXPECT_EQ(node->getParent(), &game()) << what;
        EXPECT_EQ(node->getLocalZOrder(), z) << what;
    }
    static void ExpectColor(const eng::Color4F& c, float r, float g, float b, float a, const char* what) {
        EXPECT_FLOAT_EQ(c.r, r) << what;
        EXPECT_FLOAT_EQ(c.g, g) << what;
        EXPECT_FLOAT_EQ(c.b, b) << what;
        EXPECT_FLOAT_EQ(c.a, a) << what;
    }
    // The settings shared by the splashes of the ball and of the white ball. Scale is a parameter
    // because it differs by owner and by size class.
    static void ExpectSplashSettings(const eng::ParticleSystem& splash, float scale) {
        EXPECT_EQ(splash.preset(), eng::ParticlePreset::Fireworks);
        EXPECT_FLOAT_EQ(splash.getLife(), 0.2f);
        EXPECT_FLOAT_EQ(splash.getStartSize(), 5.5f);
        EXPECT_FLOAT_EQ(splash.getDuration(), 0.1f);
        EXPECT_FLOAT_EQ(splash.getEmissionRate(), 2000.0f);
        ExpectColor(splash.getEndColor(), 1, 1, 1, 1, "splash end colour");
        EXPECT_FLOAT_EQ(splash.getScale(), scale);
        EXPECT_FALSE(splash.isActive());
    }
    // Gives 0.5, 1 or 2 for the small, normal and large class. The tests multiply a preset's own
    // start size by it.
    float SizeFactor() const { return GetParam().screenClass == 0 ? 0.5f : GetParam().screenClass == 2 ? 2.0f : 1.0f; }
};

TEST_P(ObjectSetupTest, TheDeviceHasTheExpectedSizeClass) {
    // The other expectations are chosen by screenClass from the case table, so this check shows
    // directly when the table and the game disagree about a device.
    EXPECT_EQ(GameData::Instance()->GetScreenProportion(), GetParam().screenClass);
}

TEST_P(ObjectSetupTest, BallSpritesAndParticlesSitAtTheirZOrdersWithTheClassSettings) {
    Ball& ball = *game().GetBallObject();
    ExpectInGameAt(ball.getTexture(), 0, "ball sprite");
    ExpectInGameAt(ball.getHueSprite(), -1, "halo");
    ExpectInGameAt(ball.GetTrailParticles(), -3, "trail");
    ExpectInGameAt(ball.GetExplosionParticles(), -3, "explosion");
    ExpectInGameAt(ball.GetParticleHitWall(0), -3, "splash 0");
    ExpectInGameAt(ball.GetParticleHitWall(1), -3, "splash 1");
    // The halo shows the picture of the ball's colour.
    const b2Color c = ball.getColor();
    // The expected picture is worked out from the colour the ball has now, so the check holds
    // whichever colour it was given. Purple is the fallback when none of the three comparisons
    // matches.
    const char* halo = SameColor(c, COLOR_RED)     ? "RedBallHueBig"
                       : SameColor(c, COLOR_BLUE)  ? "BlueBallHueBig"
                       : SameColor(c, COLOR_GREEN) ? "GreenBallHueBig"
                                                   : "PurpleBallHueBig";
    EXPECT_EQ(objtest::PictureOf(*ball.getHueSprite()), Picture(halo));

    const eng::ParticleSystem& trail = *ball.GetTrailParticles();
    EXPECT_EQ(trail.preset(), eng::ParticlePreset::Meteor);
    EXPECT_FLOAT_EQ(trail.getEmissionRate(), 50.0f);
    ExpectColor(trail.getEndColor(), 1, 1, 1, 1, "trail end colour");
    EXPECT_FLOAT_EQ(trail.getEndSize(), 1.0f);
    // A fresh system of the same preset supplies the base value, so the test fixes a ratio and not
    // a number: half the preset's size on small devices and double on large ones.
    const float meteorStart = eng::ParticleSystem(eng::ParticlePreset::Meteor).getStartSize();
    EXPECT_FLOAT_EQ(trail.getStartSize(), meteorStart * SizeFactor());

    const eng::ParticleSystem& explosion = *ball.GetExplosionParticles();
    EXPECT_EQ(explosion.preset(), eng::ParticlePreset::Explosion);
    const float explosionStart = eng::ParticleSystem(eng::ParticlePreset::Explosion).getStartSize();
    EXPECT_FLOAT_EQ(explosion.getStartSize(), explosionStart * SizeFactor());
    EXPECT_FALSE(explosion.isActive());

    // 1, 2 and 4 by class, which is twice SizeFactor.
    const float splashScale = GetParam().screenClass == 0 ? 1.0f : GetParam().screenClass == 2 ? 4.0f : 2.0f;
    ExpectSplashSettings(*ball.GetParticleHitWall(0), splashScale);
    ExpectSplashSettings(*ball.GetParticleHitWall(1), splashScale);

    b2Body& body = *ball.getBody();
    EXPECT_EQ(body.GetType(), b2_dynamicBody);
    // A ball with fixed rotation does not spin when it hits something, and with a gravity scale of
    // 0 it is not pulled down by the world.
    EXPECT_TRUE(body.IsFixedRotation());
    EXPECT_FLOAT_EQ(body.GetGravityScale(), 0.0f);
}

TEST_P(ObjectSetupTest, WhiteBallHasHalfTheBallsSplashScaleAndABlackEndedTrail) {
    BallGhost& ghost = *game().GetBallGhost();
    ExpectInGameAt(ghost.getTexture(), 0, "white ball sprite");
    EXPECT_EQ(objtest::PictureOf(*ghost.getTexture()), Picture("ball_white"));
    // The white ball exists from setup but waits off-screen. The sprite position is in points, so
    // it is compared with the constant directly.
    EXPECT_FLOAT_EQ(ghost.getTexture()->getPositionX(), POSITION_OUTSIDE_SCREEN);

    const eng::ParticleSystem& trail = *ghost.GetTrailParticles();
    ExpectInGameAt(&trail, -3, "white trail");
    EXPECT_EQ(trail.preset(), eng::ParticlePreset::Meteor);
    EXPECT_FLOAT_EQ(trail.getEmissionRate(), 50.0f);
    // Black here, while the trail of the coloured ball ends in white. The other trail settings
    // checked are the same for both.
    ExpectColor(trail.getEndColor(), 0, 0, 0, 1, "white trail end colour");
    EXPECT_FLOAT_EQ(trail.getEndSize(), 1.0f);
    const float meteorStart = eng::ParticleSystem(eng::ParticlePreset::Meteor).getStartSize();
    EXPECT_FLOAT_EQ(trail.getStartSize(), meteorStart * SizeFactor());

    // 0.5, 1 and 2 by class, against 1, 2 and 4 for the coloured ball.
    const float splashScale = GetParam().screenClass == 0 ? 0.5f : GetParam().screenClass == 2 ? 2.0f : 1.0f;
    for (int i = 0; i < 2; ++i) {
        ExpectInGameAt(ghost.GetParticleHitWall(i), -3, "white splash");
        ExpectSplashSettings(*ghost.GetParticleHitWall(i), splashScale);
    }

    b2Body& body = *ghost.getBody();
    EXPECT_EQ(body.GetType(), b2_dynamicBody);
    // Unlike the coloured ball, this body may rotate.
    EXPECT_FALSE(body.IsFixedRotation());
    EXPECT_FLOAT_EQ(body.GetGravityScale(), 1.0f);  // 0 only from the first launch
    EXPECT_NE(body.GetFixtureList(), nullptr);
}

TEST_P(ObjectSetupTest, DarkHoleDrawsItsGlowUnderTheBlackBallOverTheSwirl) {
    DarkHole& hole = *game().GetDarkHole();
    ExpectInGameAt(hole.GetParticleSystem(), -3, "swirl");
    ExpectInGameAt(hole.getTextureHue(), 0, "glow");
    ExpectInGameAt(hole.getTexture(), 0, "black ball");
    // Both sprites have z-order 0, so the order in which they were added decides which is drawn on
    // top. The glow has to be added first, or it would cover the black ball. The swirl is under
    // both through its z-order of -3.
    EXPECT_LT(IndexInGame(hole.getTextureHue()), IndexInGame(hole.getTexture()));
    EXPECT_EQ(objtest::PictureOf(*hole.getTexture()), Picture("ball_black"));
    EXPECT_EQ(objtest::PictureOf(*hole.getTextureHue()), Picture("BlueBallHueBig"));
    EXPECT_EQ(hole.GetParticleSystem()->preset(), eng::ParticlePreset::Galaxy);
    // Only the large class is scaled up. The small class keeps 1, so SizeFactor, which would give
    // 0.5, does not fit here.
    EXPECT_FLOAT_EQ(hole.GetParticleSystem()->getScale(), GetParam().screenClass == 2 ? 2.0f : 1.0f);
    EXPECT_FALSE(hole.GetParticleSystem()->isActive());
    EXPECT_FALSE(hole.isVisible());
    EXPECT_EQ(hole.getBody()->GetType(), b2_staticBody);
}

TEST_P(ObjectSetupTest, PowerUpUsesThePictureOneSizeStepUpAndAStoppedFlower) {
    PowerUp& pickup = *game().GetPowerUp();
    // Shifted by one step against Picture(): small devices take the plain file, normal ones the 2x
    // file and large ones the 2xx file. That is why the names are written out and indexed by
    // class.
    const char* pictures[] = {"ball_black.png", "ball_black2x.png", "ball_black2xx.png"};
    EXPECT_EQ(objtest::PictureOf(*pickup.getTexture()), pictures[GetParam().screenClass]);
    EXPECT_EQ(pickup.getTexture()->getParent(), &game());
    EXPECT_FLOAT_EQ(pickup.getTexture()->getPositionX(), POSITION_OUTSIDE_SCREEN);
    const eng::ParticleSystem& flower = *pickup.GetParticlesEffect();
    ExpectInGameAt(&flower, 0, "flower");
    EXPECT_EQ(flower.preset(), eng::ParticlePreset::Flower);
    EXPECT_FLOAT_EQ(flower.getScale(), GetParam().screenClass == 0 ? 0.5f : GetParam().screenClass == 2 ? 2.0f : 1.0f);
    EXPECT_FALSE(flower.isActive());
    EXPECT_FALSE(pickup.isVisible());
    EXPECT_EQ(pickup.getBody()->GetType(), b2_staticBody);
}

TEST_P(ObjectSetupTest, PaddleBarsAreGameChildrenAtZeroWithTheirAnchors) {
    Paddle& paddle = *game().GetPaddle();
    // An anchor of k + 0.5 widths puts the centre of bar k exactly k widths from the sprite's own
    // position. Bar 2 has 2.5, so its centre lies 2 widths away. This lets bars that share one
    // position form a row.
    const float anchorX[] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f};
    for (int k = 0; k < AMOUNT_OF_BARS_FOR_PADDLE; ++k) {
        ExpectInGameAt(paddle.GetBar(k), 0, "bar");
        EXPECT_EQ(objtest::PictureOf(*paddle.GetBar(k)), Picture("bar"));
        EXPECT_FLOAT_EQ(paddle.GetBar(k)->getAnchorPoint().x, anchorX[k]) << "bar " << k;
        // The first bar is anchored at mid-height and the other four slightly lower, at 0.47.
        EXPECT_FLOAT_EQ(paddle.GetBar(k)->getAnchorPoint().y, k == 0 ? 0.5f : 0.47f) << "bar " << k;
        ASSERT_NE(paddle.GetBarFixture(k), nullptr);
        // Before a swipe all the bar fixtures are sensors, which report contacts but push nothing
        // away.
        EXPECT_TRUE(paddle.GetBarFixture(k)->IsSensor());
    }
    EXPECT_EQ(paddle.getBody()->GetType(), b2_staticBody);
}

// The last argument names each test after its device, so a failure reads as small, phone or
// phoneHd and not as an index.
INSTANTIATE_TEST_SUITE_P(SizeClasses, ObjectSetupTest,
                         ::testing::Values(ClassCase{objtest::kSmall, 0, "2s"}, ClassCase{objtest::kPhone, 1, ""},
                                           ClassCase{objtest::kPhoneHd, 2, "2x"}),
                         [](const auto& info) { return std::string(info.param.device.name); });

// Random draws share one generator, so their order matters.
class DrawOrderTest : public objtest::StartedGame {};

TEST_F(DrawOrderTest, BrickPaddleTintsEachBarRedThenBlueThenGreen) {
    // Skin 3 is the brick paddle, and it is the Restart below that makes the paddle take up the
    // stored choice.
    progress::Set(progress::BarSelected, 3);
    Paddle& paddle = *game().GetPaddle();
    paddle.Restart();
    // A copy of the shared generator, which will yield the same numbers as the original. Take it
    // after Restart and directly before Draw, because a draw made in between would shift the
    // sequence.
    GDRandom reference = *GameData::Instance()->GetRandom();
    paddle.Draw();
    for (int k = 0; k < AMOUNT_OF_BARS_FOR_PADDLE; ++k) {
        const unsigned r = reference.random(255);
        // Blue is drawn before green. Swapping these two lines would swap the expected channels
        // for each bar, so keep them in this order.
        const unsigned b = reference.random(255);
        const unsigned g = reference.random(255);
        const eng::Color3B tint = paddle.GetBar(k)->getColor();
        EXPECT_EQ(tint.r, r) << "bar " << k;
        EXPECT_EQ(tint.g, g) << "bar " << k;
        EXPECT_EQ(tint.b, b) << "bar " << k;
    }
}

TEST_F(DrawOrderTest, BallColourDrawsTheKeepDrawThenTheColourDraw) {
    Ball& ball = *game().GetBallObject();
    // The position in this list is the number drawn: 0 purple, 1 blue, 2 green, 3 red.
    const b2Color byIndex[] = {COLOR_PURPLE, COLOR_BLUE, COLOR_GREEN, COLOR_RED};
    for (int round = 0; round < 20; ++round) {
        GDRandom reference = *GameData::Instance()->GetRandom();
        // The draw runs from 0 up to the frequency value, and 0 means a new colour. With a
        // frequency of 3, for example, one draw in four would change it.
        const unsigned keep = reference.random(ball.GetBallColorChangeFreqUnlock() + 1);
        // Drawn in every round, even when the colour is kept. The ball does the same, and skipping
        // it would put the two generators out of step.
        const unsigned drawn = reference.random(4);
        const b2Color before = ball.getColor();
        ball.RandomBallColor();
        EXPECT_TRUE(SameColor(ball.getColor(), keep == 0 ? byIndex[drawn] : before)) << "round " << round;
        // One more number from each generator. They agree only if RandomBallColor used up exactly
        // two draws, which the colour comparison alone would not show.
        EXPECT_EQ(GameData::Instance()->randomSelection(0, 1000), static_cast<int>(reference.random(1000)));
    }
}

TEST_F(DrawOrderTest, TeleportDrawsXThenYThenTheDirection) {
    Ball& ball = *game().GetBallObject();
    DarkHole& hole = *game().GetDarkHole();
    objtest::PlaceAt(*hole.getBody(), 300, 500);
    ball.SetTeleport(true);
    // Sets the value that shrinks a little on each frame while the ball is being pulled in.
    ball.SetAnchorPointForDarkHole(1.0f);
    // After fifty frames the ball is still in the hole. The next Tick is the one that moves it, so
    // the generator is copied between the two.
    for (int frame = 0; frame < 50; ++frame) ball.Tick(objtest::kFrame);
    ASSERT_TRUE(ball.GetTeleport());
    const float w = Width(), h = Height();
    GDRandom reference = *GameData::Instance()->GetRandom();
    // The ball reappears in the middle half of the width. On the 720-point phone the limits are
    // 180 and 540, so x runs from 180 to 539.
    const int xLow = static_cast<int>(w * 0.25f), xHigh = static_cast<int>(w - w * 0.25f);
    // The top and bottom sixths are left out. With a height of 1280 the limits are cut to 213 and
    // 1066, so y runs from 213 to 1065.
    const int yLow = static_cast<int>(h / 6), yHigh = static_cast<int>(h - h / 6);
    const int x = xLow + static_cast<int>(reference.random(xHigh - xLow));
    const int y = yLow + static_cast<int>(reference.random(yHigh - yLow));
    const unsigned direction = reference.random(4);
    ball.Tick(objtest::kFrame);
    ASSERT_FALSE(ball.GetTeleport());
    // Converting from points to physics units and back loses a little precision, hence the
    // tolerance.
    EXPECT_NEAR(objtest::PointsX(*ball.getBody()), x, 1e-2f);
    EXPECT_NEAR(objtest::PointsY(*ball.getBody()), y, 1e-2f);
    const b2Vec2 v = ball.getBody()->GetLinearVelocity();
    const float s = ball.GetSpeed();
    // The four diagonals in draw order: right and down, left and up, left and down, right and up.
    // Each component has the full speed value, so the vector itself is longer than GetSpeed.
    const b2Vec2 table[] = {{s, -s}, {-s, s}, {-s, -s}, {s, s}};
    EXPECT_FLOAT_EQ(v.x, table[direction].x);
    EXPECT_FLOAT_EQ(v.y, table[direction].y);
}

// With particles switched off nothing is emitted, but the splash of the white
// ball is still aimed and coloured.
class WithoutParticlesTest : public objtest::StartedGame {
protected:
    void BeforeGame() override {
        progress::Set(progress::GameRanAtleastOnce, true);
        progress::Set(progress::ParticlesEnabled, false);
    }
};

TEST_F(WithoutParticlesTest, NoSplashBurstOrTrailIsShownYetTheWhiteSplashIsAimed) {
    ASSERT_FALSE(GameData::Instance()->ParticlesEnabled());
    Ball& ball = *game().GetBallObject();
    EXPECT_FALSE(ball.GetTrailParticles()->isActive());
    // These two calls would set off a splash and a burst if particles were enabled.
    ball.StartParticleHitWalls(Wall::SIDE_TOP, COLOR_BLUE);
    ball.ExplodeBall(false);
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(ball.GetParticleHitWall(i)->isActive());
    EXPECT_FALSE(ball.GetExplosionParticles()->isActive());
    // Whole frames are run so that a count of zero means nothing was emitted, and not just that no
    // time had passed.
    step(5);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(ball.GetParticleHitWall(i)->getParticleCount(), 0);
    EXPECT_EQ(ball.GetExplosionParticles()->getParticleCount(), 0);
    EXPECT_EQ(ball.GetTrailParticles()->getParticleCount(), 0);

    BallGhost& ghost = *game().GetBallGhost();
    ghost.Restart();
    EXPECT_FALSE(ghost.GetTrailParticles()->isActive());
    ghost.StartParticleHitWalls(Wall::SIDE_BOTTOM, COLOR_PURPLE);
    const eng::ParticleSystem& splash = *ghost.GetParticleHitWall(1);
    EXPECT_FALSE(splash.isActive());
    EXPECT_FLOAT_EQ(splash.getAngle(), 90);
    // A positive y pull carries particles upward, away from the bottom wall that was hit.
    EXPECT_FLOAT_EQ(splash.getGravity().y, 90);
    // Purple is half red and half blue at full opacity, so the colour reached the system although
    // it was not started.
    EXPECT_FLOAT_EQ(splash.getStartColor().r, 0.5f);
    EXPECT_FLOAT_EQ(splash.getStartColor().b, 0.5f);
    EXPECT_FLOAT_EQ(splash.getStartColor().a, 1.0f);
}

// The halo follows the ball into the dark hole only for skins other than 0,
// shrinking its anchor by a tenth of the ball's; the teleport restores both.
TEST_F(DrawOrderTest, HaloIsPulledIntoTheHoleWithATenthOfTheBallsAnchorStep) {
    // One skin for each branch: 5 stands for those whose halo is pulled in, 0 for the one whose
    // halo stays where it is.
    for (const int skin : {5, 0}) {
        progress::Set(progress::BallSelected, skin);
        Ball& ball = *game().GetBallObject();
        ball.Restart();
        // Recorded before the pull begins, as the value that both sprites must return to.
        const eng::Vec2 restAnchor = ball.getTexture()->getAnchorPoint();
        DarkHole& hole = *game().GetDarkHole();
        objtest::PlaceAt(*hole.getBody(), 300, 500);
        // Twenty points off the hole on both axes, so that being drawn to its centre shows as a
        // move from 320 to 300.
        objtest::PlaceAt(*ball.getBody(), 320, 520);
        // Brings the sprites to the new body position before the halo's state is recorded.
        ball.Draw();
        const eng::Vec2 haloBefore = ball.getHueSprite()->getPosition();
        const eng::Vec2 haloAnchorBefore = ball.getHueSprite()->getAnchorPoint();
        ball.SetTeleport(true);
        ball.SetAnchorPointForDarkHole(1.0f);
        for (int frame = 1; frame <= 10; ++frame) {
            ball.Tick(objtest::kFrame);
            ball.Draw();
        }
        float hue = 0.5f, anchor = 1.0f;
        // Subtracts step by step, as the frames do, so that rounding matches. After ten frames the
        // ball's anchor has lost ten steps and the halo's, at a tenth of each, just one step in
        // total.
        for (int frame = 1; frame <= 10; ++frame)
            hue -= DARK_HOLE_SUCKING_SPEED / 10, anchor -= DARK_HOLE_SUCKING_SPEED;
        EXPECT_FLOAT_EQ(ball.getTexture()->getAnchorPoint().x, anchor) << "skin " << skin;
        EXPECT_FLOAT_EQ(ball.getTexture()->getPositionX(), 300) << "skin " << skin;
        if (skin != 0) {
            EXPECT_FLOAT_EQ(ball.getHueSprite()->getPositionX(), 300);
            EXPECT_FLOAT_EQ(ball.getHueSprite()->getPositionY(), 500);
            EXPECT_FLOAT_EQ(ball.getHueSprite()->getAnchorPoint().x, hue);
            EXPECT_FLOAT_EQ(ball.getHueSprite()->getAnchorPoint().y, hue);
        } else {
            // Exact equality is wanted here, because with skin 0 the halo must not be touched at
            // all during the pull.
            EXPECT_EQ(ball.getHueSprite()->getPosition(), haloBefore);
            EXPECT_EQ(ball.getHueSprite()->getAnchorPoint(), haloAnchorBefore);
        }
        // Runs to the teleport, with frame 51 as the limit. Draw is left out on purpose of the
        // check: the anchors must be restored by Tick alone.
        for (int frame = 11; frame <= 51 && ball.GetTeleport(); ++frame) ball.Tick(objtest::kFrame);
        ASSERT_FALSE(ball.GetTeleport());
        EXPECT_EQ(ball.getTexture()->getAnchorPoint(), restAnchor) << "skin " << skin;
        EXPECT_EQ(ball.getHueSprite()->getAnchorPoint(), restAnchor) << "skin " << skin;
    }
}

}  // namespace
