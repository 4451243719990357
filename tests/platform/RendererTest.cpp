// Draw-list batching.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"
#include "platform/Sprite.h"

using namespace eng;

namespace {
// Builds small scenes, runs a director tick over them and checks the resulting draw list: which
// quads are in it, how they are grouped into batches and what their vertices hold. Data flows from
// the nodes under the fixture's scene into a Renderer, and from there to the fake backend, which
// counts draw calls, picture loads and text renderings. A batch is a run of neighbouring quads
// with the same texture and blend mode, so the order in which nodes are added matters to the
// expected counts. The later tests also cover labels, the texture cache and sprite sizes through
// the same fake backend.
class RendererTest : public ::testing::Test {
protected:
    // Runs after the members are constructed, so the fake engine state is in place before the
    // scene is made and handed to the director.
    void SetUp() override {
        scene = make<Scene>();
        Director::instance().runWithScene(scene.get());
    }
    // Ticks the director once with a fresh Renderer and returns the list by value, so a test can
    // hold the lists of two frames side by side.
    Renderer frame() {
        Renderer r;
        Director::instance().mainLoop(1 / 60.f, &r);
        // The backend draws the same list that is returned, which is why lastDrawCalls() can be
        // compared with the batches of the result.
        engine.backend.drawFrame(r, Director::instance().glToFramePixels());
        return r;
    }
    // Declared before scene: members are destroyed in reverse order, so the scene reference is
    // dropped while the engine state still exists.
    fwtest::EngineFixtureState engine;
    Ref<Scene> scene;
};
}  // namespace

TEST_F(RendererTest, QuadsOfOneTextureFormOneBatch) {
    for (int i = 0; i < 50; ++i) {
        auto s = Sprite::create("ball.png");
        s->setPosition(i * 10.0f, 100);
        scene->addChild(s);
    }
    Renderer r = frame();
    EXPECT_EQ(r.quadCount(), 50u);
    // ASSERT rather than EXPECT, because the next line indexes batches()[0] and must not run on an
    // empty list.
    ASSERT_EQ(r.batches().size(), 1u);
    EXPECT_EQ(r.batches()[0].quadCount, 50u);
    EXPECT_EQ(engine.backend.lastDrawCalls(), 1);
}

// Objects park their sprites far off-screen while unused; those are left out
// of the draw list, while one just past the window's edge is still drawn.
TEST_F(RendererTest, ASpriteParkedFarOffScreenIsLeftOut) {
    const Size win = Director::instance().getWinSize();
    // The first two places are far out on both axes. The third is out on x alone, with y at
    // mid-height, so being off on one axis must be enough.
    const Vec2 places[] = {{-500000, -500000}, {-16000000, -16000000}, {win.width * 3, win.height / 2}};
    for (const Vec2& at : places) {
        auto s = Sprite::create("ball.png");
        s->setPosition(at);
        // Rotated by 30 so that the decision is made for a quad whose sides are not parallel to
        // the window.
        s->setRotation(30);
        scene->addChild(s);
    }
    auto edge = Sprite::create("ball.png");
    // The position itself is outside the window on both axes, 10 to the left and 10 above, yet
    // this sprite must be the one quad that remains.
    edge->setPosition(-10, win.height + 10);
    scene->addChild(edge);
    Renderer r = frame();
    EXPECT_EQ(r.quadCount(), 1u);
}

TEST_F(RendererTest, TextureChangesAndBlendChangesStartNewBatches) {
    scene->addChild(Sprite::create("ball.png"));
    scene->addChild(Sprite::create("ball.png"));
    scene->addChild(Sprite::create("other.png"));
    auto glow = Sprite::create("other.png");
    glow->setAdditive(true);
    scene->addChild(glow);
    scene->addChild(Sprite::create("ball.png"));
    Renderer r = frame();
    // In draw order: two ball quads, one other, one additive other, one ball. That gives four
    // batches of 2, 1, 1 and 1 quads. The last ball does not rejoin the first batch, since that
    // would change the drawing order.
    ASSERT_EQ(r.batches().size(), 4u);
    EXPECT_EQ(r.batches()[0].quadCount, 2u);
    EXPECT_EQ(r.batches()[1].texture->name(), "other.png");
    EXPECT_EQ(r.batches()[2].blend, BlendMode::Additive);
    // 2 + 1 + 1 quads come before the last batch, so it starts at index 4.
    EXPECT_EQ(r.batches()[3].firstQuad, 4u);
}

TEST_F(RendererTest, AParticleSystemIsItsOwnBatch) {
    auto p = ParticleSystem::create(ParticlePreset::Meteor);
    p->setTexture(TextureCache::instance().addImage("ball.png"));  // same texture as the sprites
    // With texture and blend mode both equal to the sprites', nothing but being a particle system
    // can separate the batches.
    p->setBlendAdditive(false);
    // The z orders 0, 1 and 2 place the particle system between the two sprites.
    scene->addChild(Sprite::create("ball.png"), 0);
    scene->addChild(p, 1);
    scene->addChild(Sprite::create("ball.png"), 2);
    // Ticks without a renderer advance the simulation, so that particles exist before the list is
    // built.
    for (int i = 0; i < 10; ++i) Director::instance().mainLoop(1 / 60.f, nullptr);
    ASSERT_GT(p->getParticleCount(), 1);
    Renderer r = frame();
    ASSERT_EQ(r.batches().size(), 3u);
    EXPECT_EQ(r.batches()[0].quadCount, 1u);
    // One quad per live particle. The count is read after frame(), because that tick moves the
    // simulation on once more.
    EXPECT_EQ(static_cast<int>(r.batches()[1].quadCount), p->getParticleCount());
    EXPECT_EQ(r.batches()[2].quadCount, 1u);
}

TEST_F(RendererTest, SolidShapesAndWhiteSpritesFormOneUntexturedBatch) {
    auto a = DrawNode::create();
    a->drawSolidRect({0, 0}, {10, 10}, {1, 0, 0, 1});
    auto b = DrawNode::create();
    b->drawSolidRect({20, 0}, {30, 10}, {0, 1, 0, 1});
    b->drawSolidRect({40, 0}, {50, 10}, {0, 0, 1, 1});
    scene->addChild(a);
    scene->addChild(b);
    // A sprite on the plain white picture is its colour alone: it joins them.
    auto white = Sprite::createWithTexture(TextureCache::instance().white());
    white->setColor({0, 0, 255});
    scene->addChild(white);
    scene->addChild(Sprite::create("ball.png"));
    Renderer r = frame();
    ASSERT_EQ(r.batches().size(), 2u);
    EXPECT_EQ(r.batches()[0].texture, nullptr);
    // One rectangle from a, two from b and the white sprite make 4 quads in one batch.
    EXPECT_EQ(r.batches()[0].quadCount, 4u);
    // A quad has four vertices, so index 12 is the first vertex of the fourth quad, the white
    // sprite tinted blue.
    EXPECT_EQ(r.vertices()[12].color, (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(r.batches()[1].texture->name(), "ball.png");
}

// What cannot show is not drawn: a sprite faded to 0 (either blend mode), a
// label hidden through its parent's cascading opacity, a shape of alpha 0.
// Anything with a visible corner stays.
TEST_F(RendererTest, QuadsWithNothingToShowAreLeftOut) {
    auto faded = Sprite::create("ball.png");
    faded->setOpacity(0);
    scene->addChild(faded);
    auto glow = Sprite::create("other.png");
    glow->setAdditive(true);
    glow->setOpacity(0);
    scene->addChild(glow);
    auto menu = make<Node>();
    menu->setCascadeOpacityEnabled(true);
    menu->addChild(Label::createWithTTF("Play", "font.ttf", 32));
    menu->setOpacity(0);
    scene->addChild(menu);
    auto clear = DrawNode::create();
    clear->drawSolidRect({0, 0}, {10, 10}, {0, 0, 0, 0});
    scene->addChild(clear);
    Renderer none = frame();
    EXPECT_EQ(none.quadCount(), 0u);
    EXPECT_TRUE(none.batches().empty());

    faded->setOpacity(1);
    menu->setOpacity(40);
    Renderer some = frame();
    ASSERT_EQ(some.quadCount(), 2u);
    EXPECT_EQ(some.batches()[0].texture->name(), "ball.png");
    EXPECT_EQ(some.vertices()[0].color.a, 1);
    EXPECT_EQ(some.vertices()[4].color.a, 40);

    // One transparent corner of four (a gradient) is not nothing.
    Renderer r;
    Vertex q[4] = {{0, 0, 0, 0, {255, 255, 255, 0}},
                   {1, 0, 1, 0, {255, 255, 255, 0}},
                   {1, 1, 1, 1, {255, 255, 255, 0}},
                   {0, 1, 0, 1, {255, 255, 255, 9}}};
    r.addQuad(nullptr, q);
    EXPECT_EQ(r.quadCount(), 1u);
}

TEST_F(RendererTest, TextureCoordinatesAndFlips) {
    auto s = Sprite::create("ball.png");
    scene->addChild(s);
    Renderer r = frame();
    const auto& v = r.vertices();
    // bottom-left corner samples the picture's bottom-left: (0,1).
    EXPECT_FLOAT_EQ(v[0].u, 0);
    EXPECT_FLOAT_EQ(v[0].v, 1);
    // Vertex 2 is the corner diagonally opposite vertex 0, so both coordinates are swapped against
    // it.
    EXPECT_FLOAT_EQ(v[2].u, 1);
    EXPECT_FLOAT_EQ(v[2].v, 0);
    s->setFlippedX(true);
    Renderer r2 = frame();
    // Flipping mirrors u and leaves the corner order alone: vertex 0 now samples u = 1 instead of
    // 0.
    EXPECT_FLOAT_EQ(r2.vertices()[0].u, 1);
}

TEST_F(RendererTest, LabelsRenderThroughTheBackendOnceUntilChanged) {
    auto l = Label::createWithTTF("Score\n12", "font.ttf", 32, true);
    ASSERT_TRUE(l);
    EXPECT_TRUE(engine.backend.lastBold);
    EXPECT_EQ(engine.backend.lastFont, engine.assets.file("font.ttf"));
    EXPECT_EQ(l->getContentSize(), Size(5 * 16, 64));  // fake: 8 px per char at 16 pt, 2 lines
    scene->addChild(l);
    // Taken after creation, because creating the label has already rendered its text once, as the
    // size check above shows.
    const int texts = engine.backend.texts;
    frame();
    frame();
    EXPECT_EQ(engine.backend.texts, texts);  // cached
    l->setString("Score\n13");
    EXPECT_EQ(l->getString(), "Score\n13");
    // The new text is rendered inside setString, before another frame is drawn.
    EXPECT_EQ(engine.backend.texts, texts + 1);
    Renderer r = frame();
    EXPECT_EQ(r.quadCount(), 1u);
    EXPECT_FALSE(Label::createWithTTF("x", "missing.ttf", 10));
}

TEST_F(RendererTest, TextureCacheLoadsOnceAndRemovesByName) {
    Texture* a = TextureCache::instance().addImage("ball.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TextureCache::instance().addImage("ball.png"), a);
    EXPECT_EQ(engine.backend.sizeReads, 1);
    EXPECT_EQ(a->pixelWidth(), 64);
    // Decoded when first used, and once.
    EXPECT_EQ(engine.backend.loads, 0);
    EXPECT_NE(a->handle(), nullptr);
    EXPECT_NE(a->handle(), nullptr);
    EXPECT_EQ(engine.backend.loads, 1);
    TextureCache::instance().removeTextureForKey("ball.png");
    EXPECT_EQ(TextureCache::instance().find("ball.png"), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(TextureCache::instance().addImage("nope.png"), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("nope.png"), std::string::npos);
    EXPECT_FALSE(Sprite::create("nope.png"));
}

TEST_F(RendererTest, SwitchingASpritesTextureFollowsItsSize) {
    auto s = Sprite::create("ball.png");
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    s->setTexture("other.png");
    // The content size is taken from the new picture, 10x10, and does not stay at the 64x32 of the
    // first.
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    EXPECT_EQ(s->getTexture()->name(), "other.png");
}

// Pictures are decoded when first drawn and let go again when the cache is
// over its budget; what is on screen is never let go.
TEST_F(RendererTest, PicturesDecodeOnFirstDrawNotWhenLaidOut) {
    auto shown = Sprite::create("ball.png");
    auto hidden = Sprite::create("other.png");
    hidden->setVisible(false);
    auto faded = Sprite::create("button.png");
    faded->setOpacity(0);
    for (auto* s : {shown.get(), hidden.get(), faded.get()}) scene->addChild(s);
    EXPECT_EQ(hidden->getContentSize(), Size(10, 10));  // laid out from the header alone
    EXPECT_EQ(engine.backend.loads, 0);
    frame();
    EXPECT_EQ(engine.backend.loads, 1);
    EXPECT_TRUE(shown->getTexture()->isDecoded());
    EXPECT_FALSE(hidden->getTexture()->isDecoded());
    EXPECT_FALSE(faded->getTexture()->isDecoded());
    hidden->setVisible(true);
    frame();
    EXPECT_EQ(engine.backend.loads, 2);
    EXPECT_EQ(TextureCache::instance().decodedBytes(), size_t{(64 * 32 + 10 * 10) * 4});
}

TEST_F(RendererTest, OverItsBudgetTheCacheLetsGoOfPicturesNotDrawnLately) {
    auto& cache = TextureCache::instance();
    engine.assets.picture("big1.png", 100, 100);  // 40000 bytes each
    engine.assets.picture("big2.png", 100, 100);
    engine.assets.picture("big3.png", 100, 100);
    cache.setMemoryBudget(90000);  // room for two
    auto a = Sprite::create("big1.png");
    auto b = Sprite::create("big2.png");
    auto c = Sprite::create("big3.png");
    scene->addChild(a);
    frame();
    a->setVisible(false);
    scene->addChild(b);
    frame();
    frame();  // a is now two frames unused
    scene->addChild(c);
    frame();  // c needs room: a goes, b (on screen) stays
    EXPECT_FALSE(a->getTexture()->isDecoded());
    EXPECT_TRUE(b->getTexture()->isDecoded());
    EXPECT_TRUE(c->getTexture()->isDecoded());
    EXPECT_LE(cache.decodedBytes(), cache.memoryBudget());
    // Shown again, it is decoded again.
    a->setVisible(true);
    const int loads = engine.backend.loads;
    frame();
    EXPECT_TRUE(a->getTexture()->isDecoded());
    EXPECT_EQ(engine.backend.loads, loads + 1);
}

// A screen that replaces another (a dialog over the game) needs room in its
// first frame: what the last frame drew and this one does not can go then,
// and nothing this frame draws, decoded before it or after.
TEST_F(RendererTest, RoomForANewScreenComesFromPicturesThisFrameDoesNotDraw) {
    auto& cache = TextureCache::instance();
    engine.assets.picture("big1.png", 100, 100);  // 40000 bytes each
    engine.assets.picture("big2.png", 100, 100);
    engine.assets.picture("big3.png", 100, 100);
    cache.setMemoryBudget(90000);  // room for two
    auto a = Sprite::create("big1.png");
    auto b = Sprite::create("big2.png");
    auto c = Sprite::create("big3.png");
    scene->addChild(a);
    scene->addChild(b);
    frame();
    a->setVisible(false);
    scene->addChild(c, -1);  // drawn first, before b is touched in this frame
    frame();
    EXPECT_FALSE(a->getTexture()->isDecoded());
    EXPECT_TRUE(b->getTexture()->isDecoded());
    EXPECT_TRUE(c->getTexture()->isDecoded());
}

TEST_F(RendererTest, WhatWasDrawnInTheLastTwoFramesStaysWhateverTheBudget) {
    auto& cache = TextureCache::instance();
    cache.setMemoryBudget(1);  // always short
    auto a = Sprite::create("ball.png");
    auto b = Sprite::create("other.png");
    scene->addChild(a);
    scene->addChild(b);
    frame();
    EXPECT_TRUE(a->getTexture()->isDecoded());
    EXPECT_TRUE(b->getTexture()->isDecoded());
    // Low memory lets go of everything not drawn lately, and nothing else.
    b->setVisible(false);
    frame();
    EXPECT_EQ(cache.releaseUnused(), 0u);  // b was drawn in the frame before
    frame();
    EXPECT_EQ(cache.releaseUnused(), size_t{10 * 10 * 4});
    EXPECT_TRUE(a->getTexture()->isDecoded());
    EXPECT_FALSE(b->getTexture()->isDecoded());
    // A texture the cache has dropped by name, still held by a sprite, is
    // still let go under pressure.
    cache.removeTextureForKey("ball.png");
    a->setVisible(false);
    frame();
    frame();
    cache.releaseUnused();
    EXPECT_FALSE(a->getTexture()->isDecoded());
}

TEST_F(RendererTest, APictureThatFailsToDecodeDrawsNothingAndIsNotTriedAgain) {
    // The header says a size, the pixels cannot be had: nothing is drawn.
    engine.assets.picture("broken.png", 20, 20);
    auto s = Sprite::create("broken.png");
    ASSERT_TRUE(s);
    engine.assets.write("broken.png", "gone");
    scene->addChild(s);
    testing::internal::CaptureStderr();
    frame();
    frame();
    const std::string err = testing::internal::GetCapturedStderr();
    const size_t said = err.find("\"broken.png\"");
    ASSERT_NE(said, std::string::npos);
    EXPECT_EQ(err.find("\"broken.png\"", said + 1), std::string::npos);  // once, not every frame
    EXPECT_FALSE(s->getTexture()->isDecoded());
}
