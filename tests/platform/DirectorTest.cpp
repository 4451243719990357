// The scene stack and the sizes of the view.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "platform/Director.h"
#include "platform/Sprite.h"
#include "platform/Touch.h"

using namespace eng;

namespace {
class DirectorTest : public ::testing::Test {
protected:
    // Members are built in this order, so each test gets its director after the engine has been
    // reset and the fake backend installed.
    fwtest::EngineFixtureState engine;
    Director& d = Director::instance();
};
}  // namespace

TEST_F(DirectorTest, PushKeepsTheSceneBelowAndPopResumesIt) {
    auto game = make<Scene>();
    auto counter = make<Node>();
    game->addChild(counter);
    int ticks = 0;
    counter->schedule([&](float) { ++ticks; });
    counter->setPosition(12, 34);
    d.runWithScene(game.get());
    // With a null renderer the frame still runs the scheduled calls, which is all this test needs.
    d.mainLoop(1 / 60.f, nullptr);
    EXPECT_EQ(ticks, 1);

    auto dialog = make<Scene>();
    d.pushScene(dialog.get());
    EXPECT_EQ(d.getRunningScene(), dialog.get());
    EXPECT_EQ(d.sceneCount(), 2u);
    EXPECT_FALSE(counter->isRunning());
    // Ten frames under the dialog must not add a tick. The covered node stops running but keeps
    // its schedule, so one frame after the pop brings the count to 2 without scheduling again.
    for (int i = 0; i < 10; ++i) d.mainLoop(1 / 60.f, nullptr);
    EXPECT_EQ(ticks, 1);

    d.popScene();
    EXPECT_EQ(d.getRunningScene(), game.get());
    EXPECT_TRUE(counter->isRunning());
    d.mainLoop(1 / 60.f, nullptr);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(counter->getPosition(), Vec2(12, 34));  // state kept
}

TEST_F(DirectorTest, ASceneMayPopItselfFromItsOwnCall) {
    auto game = make<Scene>();
    d.runWithScene(game.get());
    {
        // The inner block drops the test's own references to the dialog and its node before the
        // frame runs. The engine alone then keeps them alive, so a pop that released the scene at
        // once would destroy the node in the middle of its own call.
        auto dialog = make<Scene>();
        auto n = make<Node>();
        dialog->addChild(n);
        n->scheduleOnce([&](float) { d.popScene(); }, 0, "close");
        d.pushScene(dialog.get());
    }
    d.mainLoop(1 / 60.f, nullptr);  // the dialog pops itself while its call runs
    EXPECT_EQ(d.getRunningScene(), game.get());
    d.mainLoop(1 / 60.f, nullptr);  // and is released at the next frame
    EXPECT_EQ(d.sceneCount(), 1u);
}

TEST_F(DirectorTest, RenderingDrawsOnlyTheRunningScene) {
    auto game = make<Scene>();
    game->addChild(Sprite::create("ball.png"));
    d.runWithScene(game.get());
    Renderer r;
    d.mainLoop(1 / 60.f, &r);
    EXPECT_EQ(r.quadCount(), 1u);
    auto dialog = make<Scene>();
    dialog->addChild(Sprite::create("other.png"));
    dialog->addChild(Sprite::create("other.png"));
    d.pushScene(dialog.get());
    d.mainLoop(1 / 60.f, &r);
    // Two quads, not three, show two things: the covered scene with its one sprite is not drawn,
    // and the renderer does not carry over the quad of the frame before.
    EXPECT_EQ(r.quadCount(), 2u);
    EXPECT_EQ(d.frameCount(), 2u);
}

TEST_F(DirectorTest, SettingsAndView) {
    d.setAnimationInterval(1.0f / 60);
    d.setDisplayStats(false);
    EXPECT_FLOAT_EQ(d.getAnimationInterval(), 1.0f / 60);
    EXPECT_FALSE(d.isDisplayStats());
    EXPECT_FALSE(d.hasView());
    d.createView("Four Walls", GLContextAttrs{8, 8, 8, 8, 24, 8, 0});
    EXPECT_TRUE(d.hasView());
    EXPECT_EQ(d.viewName(), "Four Walls");
    // The attributes are given by position, so reading back the fifth value as depth and the last
    // as multisampling checks their order.
    EXPECT_EQ(d.contextAttrs().depth, 24);
    EXPECT_EQ(d.contextAttrs().multisampling, 0);
}

TEST_F(DirectorTest, WithoutDesignResolutionPointsArePixels) {
    d.setFrameSize({720, 1280});
    EXPECT_EQ(d.getWinSize(), Size(720, 1280));
    EXPECT_EQ(d.getVisibleSize(), Size(720, 1280));
    EXPECT_EQ(d.getVisibleOrigin(), Vec2(0, 0));
    // Frame pixels count y from the top and points from the bottom, so y = 1280 - 20 = 1260 while
    // x stays. glToFramePixels below has to undo exactly this.
    EXPECT_EQ(d.convertToGL({10, 20}), Vec2(10, 1260));
    const Affine t = d.glToFramePixels();
    EXPECT_EQ(t.apply({10, 1260}), Vec2(10, 20));
}

TEST_F(DirectorTest, NoBorderPolicyCropsTheLongerAxis) {
    // A 1080x1920 frame showing a 720x1280 design: same aspect, scale 1.5.
    d.setFrameSize({1080, 1920});
    d.setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
    EXPECT_EQ(d.getWinSize(), Size(720, 1280));
    EXPECT_FLOAT_EQ(d.getVisibleSize().width, 720);
    EXPECT_FLOAT_EQ(d.getVisibleSize().height, 1280);

    // A wider frame (1200x1600, aspect 3:4) on a 720x1280 (9:16) design:
    // scale = max(1200/720, 1600/1280) = 1.6667; visible = 720 x 960.
    d.setFrameSize({1200, 1600});
    // The design size set above stays in force, so changing the frame alone has to bring a new
    // scale and a new visible area.
    const float s = 1200.0f / 720.0f;
    EXPECT_NEAR(d.getVisibleSize().width, 1200 / s, 1e-3);
    EXPECT_NEAR(d.getVisibleSize().height, 1600 / s, 1e-3);
    EXPECT_NEAR(d.getVisibleOrigin().x, 0, 1e-3);
    // The hidden height is split evenly, so the visible part starts at (1280 - 960) / 2 = 160.
    EXPECT_NEAR(d.getVisibleOrigin().y, (1280 - 1600 / s) / 2, 1e-3);

    // A taller frame (320x480 on 480x480): scale = max(0.667, 1) = 1;
    // visible = 320 x 480, cropped on x.
    d.setFrameSize({320, 480});
    d.setDesignResolutionSize(480, 480, ResolutionPolicy::NoBorder);
    EXPECT_NEAR(d.getVisibleSize().width, 320, 1e-3);
    EXPECT_NEAR(d.getVisibleSize().height, 480, 1e-3);
    EXPECT_NEAR(d.getVisibleOrigin().x, 80, 1e-3);
    EXPECT_NEAR(d.getVisibleOrigin().y, 0, 1e-3);
    // The frame's top-left corner is the visible area's top-left corner.
    const Vec2 gl = d.convertToGL({0, 0});
    // At scale 1 pixel 0 lands on the visible origin, x = (480 - 320) / 2 = 80, and on the top
    // edge, y = 480. The way back through glToFramePixels must subtract the same offset.
    EXPECT_NEAR(gl.x, 80, 1e-3);
    EXPECT_NEAR(gl.y, 480, 1e-3);
    const Vec2 back = d.glToFramePixels().apply(gl);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // And a touch goes through the same arithmetic.
    Touch t;
    t.viewLocation = {160, 240};
    // The crop offset is added to x, 160 + 80 = 240, and y is flipped, 480 - 240 = 240.
    EXPECT_NEAR(t.getLocation().x, 240, 1e-3);
    EXPECT_NEAR(t.getLocation().y, 240, 1e-3);
}

TEST_F(DirectorTest, ContentScaleFactorDividesPictureSizes) {
    d.setContentScaleFactor(2);
    auto s = Sprite::create("ball.png");  // 64x32 pixels
    ASSERT_TRUE(s);
    // The factor shrinks the size in points, 64x32 to 32x16, while the texture keeps its true
    // pixel width.
    EXPECT_EQ(s->getContentSize(), Size(32, 16));
    EXPECT_EQ(s->getTexture()->pixelWidth(), 64);
}
