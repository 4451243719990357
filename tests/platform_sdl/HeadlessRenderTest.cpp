// The SDL backend in headless mode, driven directly: the showcase scene is
// rendered by the software renderer and read back pixel by pixel.
#include <gtest/gtest.h>

#include <filesystem>

#include "Showcase.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/TouchInput.h"

using namespace eng;
using fwsdltest::Showcase;

namespace {

Color4B pixel(const Image& im, int x, int y) {
    const uint8_t* p = &im.rgba[(static_cast<size_t>(y) * im.width + x) * 4];
    return Color4B{p[0], p[1], p[2], p[3]};
}

bool near(Color4B c, int r, int g, int b, int tolerance = 8) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

::testing::AssertionResult isColour(const Image& im, int x, int y, int r, int g, int b, int tolerance = 8) {
    const Color4B c = pixel(im, x, y);
    if (near(c, r, g, b, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is (" << int(c.r) << "," << int(c.g) << ","
                                         << int(c.b) << "), expected (" << r << "," << g << "," << b << ")";
}

int countIf(const Image& im, int x0, int y0, int x1, int y1, bool (*pred)(Color4B)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pred(pixel(im, x, y)) ? 1 : 0;
    return n;
}

bool nonBlack(Color4B c) { return c.r > 24 || c.g > 24 || c.b > 24; }
bool bright(Color4B c) { return c.r > 160 && c.g > 160 && c.b > 160; }

}  // namespace

class HeadlessRender : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp.slashed();
        engine = fwsdltest::makeEngine(dir);
        std::string error;
        backend = SdlBackend::createHeadless(320, 480, &error);
        ASSERT_TRUE(backend) << error;
        setBackend(backend.get());
        show = fwsdltest::buildShowcase(dir);
        Director::instance().runWithScene(show->scene.get());
    }
    void TearDown() override {
        show.reset();
        engine.reset();
        backend.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            Director::instance().mainLoop(1.0f / 60.0f, &renderer);
            backend->drawFrame(renderer, Director::instance().glToFramePixels());
        }
    }
    Image read() {
        Image im;
        EXPECT_TRUE(backend->readPixels(im));
        EXPECT_EQ(im.width, 320);
        EXPECT_EQ(im.height, 480);
        return im;
    }

    fwtest::TempDir temp{"sdl-render"};
    std::string dir;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Showcase> show;
    Renderer renderer;
};

TEST_F(HeadlessRender, EveryPieceShowsWhereItWasPlaced) {
    ASSERT_NE(show->label, nullptr) << "the test font is missing: " << FW_TEST_FONT;
    ASSERT_NE(show->button, nullptr);
    frames(30);
    const Image im = read();
    ASSERT_TRUE(savePNG(im, dir + "showcase.png"));

    // DrawNode rectangle: red inside, black just outside.
    EXPECT_TRUE(isColour(im, 70, 420, 255, 0, 0));
    EXPECT_TRUE(isColour(im, 22, 382, 255, 0, 0));
    EXPECT_TRUE(isColour(im, 118, 458, 255, 0, 0));
    EXPECT_TRUE(isColour(im, 70, 470, 0, 0, 0));
    EXPECT_TRUE(isColour(im, 125, 420, 0, 0, 0));
    // Sprite from an Image: blue 40 x 40 around (240, 80).
    EXPECT_TRUE(isColour(im, 240, 80, 0, 0, 255));
    EXPECT_TRUE(isColour(im, 222, 62, 0, 0, 255));
    EXPECT_TRUE(isColour(im, 215, 80, 0, 0, 0));
    EXPECT_TRUE(isColour(im, 240, 105, 0, 0, 0));
    // Button (normal picture) around (250, 330).
    EXPECT_TRUE(isColour(im, 250, 330, 0, 200, 0));
    EXPECT_TRUE(isColour(im, 285, 330, 0, 0, 0));
    // Six sprites of one texture.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(isColour(im, 20 + 30 * i, 180, 255, 255, 0)) << i;
    EXPECT_TRUE(isColour(im, 35, 180, 0, 0, 0));
    // Label: white glyphs inside its box, with gaps between them.
    const Size ls = show->label->getContentSize();
    ASSERT_GT(ls.width, 100);
    ASSERT_GT(ls.height, 20);
    const int lx0 = static_cast<int>(160 - ls.width / 2), lx1 = static_cast<int>(160 + ls.width / 2);
    const int ly0 = static_cast<int>(240 - ls.height / 2), ly1 = static_cast<int>(240 + ls.height / 2);
    const int area = (lx1 - lx0) * (ly1 - ly0);
    const int glyphPixels = countIf(im, lx0, ly0, lx1, ly1, bright);
    EXPECT_GT(glyphPixels, area / 20);
    EXPECT_LT(glyphPixels, area / 2);
    EXPECT_EQ(countIf(im, lx1 + 4, ly0, lx1 + 30, ly1, nonBlack), 0);
    // Particles: light around the emitter.
    EXPECT_GT(countIf(im, 30, 230, 130, 330, nonBlack), 30);
    // Black where nothing is.
    for (auto [x, y] : {std::pair{300, 470}, {160, 20}, {300, 240}, {5, 5}, {300, 130}})
        EXPECT_TRUE(isColour(im, x, y, 0, 0, 0, 2));
}

TEST_F(HeadlessRender, OneDrawCallPerBatchAndOneBatchPerTextureRun) {
    frames(20);
    const auto& batches = renderer.batches();
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(backend->lastDrawCalls(), static_cast<int>(batches.size()));
    EXPECT_LT(batches.size(), renderer.quadCount());
    int yellowBatches = 0;
    for (const Batch& b : batches)
        if (b.texture == show->yellow.get()) {
            ++yellowBatches;
            EXPECT_EQ(b.quadCount, 6u);
        }
    EXPECT_EQ(yellowBatches, 1);
}

TEST_F(HeadlessRender, AButtonShowsItsPressedPictureWhileTouched) {
    TouchInput touches;
    frames(2);
    touches.began(0, Vec2(250, 330));
    touches.flush();
    frames(1);
    EXPECT_TRUE(isColour(read(), 250, 330, 0, 120, 0));
    touches.ended(0, Vec2(250, 330));
    touches.flush();
    frames(1);
    EXPECT_TRUE(isColour(read(), 250, 330, 0, 200, 0));
    EXPECT_EQ(show->buttonPresses, 1);
    EXPECT_TRUE(show->layerTouchesBegan.empty());  // the button claimed it
}

TEST_F(HeadlessRender, AShownAdCoversTheFrameAndATapClosesItWithoutReachingTheGame) {
    AdPlugin& ads = AdPlugin::instance();
    AdConfig config;
    config.secondsUntilReady = 0;
    ads.setConfig(config);
    ads.uncap();  // these cases are about loading and showing, not the caps
    ads.setGDPR(false);
    ads.init();
    // The cover's texts use the game's font from the asset folder.
    std::filesystem::create_directories(dir + "fonts");
    std::filesystem::copy_file(FW_TEST_FONT, dir + "fonts/arial.ttf");
    frames(1);
    const size_t batchesWithoutAd = renderer.batches().size();
    const int callsWithoutAd = backend->lastDrawCalls();
    ASSERT_TRUE(ads.isAvailable("interstitial"));
    ads.show("interstitial");
    ASSERT_TRUE(ads.isShowing());
    frames(1);
    Image im = read();
    savePNG(im, dir + "ad.png");
    EXPECT_FALSE(near(pixel(im, 70, 420), 255, 0, 0));  // the rectangle is hidden
    EXPECT_FALSE(near(pixel(im, 240, 80), 0, 0, 255));  // and the sprite
    EXPECT_TRUE(isColour(im, 5, 5, 16, 18, 26, 2));     // the cover
    EXPECT_GT(countIf(im, 0, 120, 320, 240, bright), 50) << "the cover's title";
    // The cover is part of the draw list, and counted like the rest of it.
    EXPECT_GE(renderer.batches().size(), batchesWithoutAd + 4);
    EXPECT_GT(backend->lastDrawCalls(), callsWithoutAd);

    TouchInput touches;
    touches.began(0, Vec2(250, 330));  // on the button, under the ad
    touches.flush();
    EXPECT_FALSE(ads.isShowing());
    touches.moved(0, Vec2(251, 331));
    touches.ended(0, Vec2(250, 330));
    touches.flush();
    frames(1);
    EXPECT_EQ(show->buttonPresses, 0);
    EXPECT_TRUE(show->layerTouchesBegan.empty());
    EXPECT_EQ(show->layerTouchesEnded, 0);
    im = read();
    EXPECT_TRUE(isColour(im, 70, 420, 255, 0, 0));
    EXPECT_EQ(backend->lastDrawCalls(), static_cast<int>(renderer.batches().size()));
}

TEST_F(HeadlessRender, AdditiveAndTranslucentQuadsBlend) {
    Director::instance().end();
    Director::instance().setFrameSize(Size(320, 480));
    auto scene = make<Scene>();
    auto red = TextureCache::fromImage(fwsdltest::solidImage(20, 20, {255, 0, 0, 255}), "red");
    auto blue = TextureCache::fromImage(fwsdltest::solidImage(20, 20, {0, 0, 255, 255}), "blue2");
    auto under = Sprite::createWithTexture(red.get());
    under->setPosition(50, 50);
    scene->addChild(under.get(), 0);
    auto glow = Sprite::createWithTexture(blue.get());
    glow->setPosition(50, 50);
    glow->setAdditive(true);
    scene->addChild(glow.get(), 1);
    auto half = Sprite::createWithTexture(TextureCache::instance().white());
    half->setScale(20);
    half->setPosition(150, 50);
    half->setOpacity(128);
    scene->addChild(half.get(), 2);
    auto tinted = Sprite::createWithTexture(TextureCache::instance().white());
    tinted->setScale(20);
    tinted->setPosition(250, 50);
    tinted->setColor(Color3B{0, 255, 128});
    scene->addChild(tinted.get(), 3);
    Director::instance().runWithScene(scene.get());
    frames(1);
    const Image im = read();
    EXPECT_TRUE(isColour(im, 50, 430, 255, 0, 255));  // red + blue
    EXPECT_TRUE(isColour(im, 150, 430, 128, 128, 128, 3));
    EXPECT_TRUE(isColour(im, 250, 430, 0, 255, 128, 3));
}

TEST_F(HeadlessRender, PicturesLoadFromFilesThroughTheCache) {
    ASSERT_TRUE(savePNG(fwsdltest::solidImage(8, 4, {10, 200, 30, 255}), dir + "file.png"));
    Texture* t = TextureCache::instance().addImage("file.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixelWidth(), 8);
    EXPECT_EQ(t->pixelHeight(), 4);
    Image back;
    ASSERT_TRUE(loadImageFile(dir + "file.png", back));
    EXPECT_EQ(back.width, 8);
    EXPECT_TRUE(isColour(back, 3, 2, 10, 200, 30, 0));
    int w = 0, h = 0;
    EXPECT_EQ(backend->loadTexture(dir + "missing.png", w, h), nullptr);
}

TEST_F(HeadlessRender, TextRendersLineByLineLeftAligned) {
    Image one, two;
    ASSERT_TRUE(backend->renderText(FW_TEST_FONT, 20, false, "Wide line here", one));
    ASSERT_TRUE(backend->renderText(FW_TEST_FONT, 20, false, "i\nWide line here", two));
    EXPECT_EQ(two.width, one.width);  // the block is as wide as its widest line
    EXPECT_GT(two.height, one.height * 3 / 2);
    // The short first line sits at the left: its glyph is near x = 0 and
    // nothing is drawn at the right end of that line.
    auto alphaIn = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += two.rgba[(static_cast<size_t>(y) * two.width + x) * 4 + 3] > 100;
        return n;
    };
    const int firstLine = one.height;
    EXPECT_GT(alphaIn(0, 8, 0, firstLine * 3 / 4), 0);
    EXPECT_EQ(alphaIn(two.width / 2, two.width, 0, firstLine * 3 / 4), 0);
    EXPECT_GT(alphaIn(two.width / 2, two.width, two.height - firstLine, two.height), 0);

    Image bold;
    ASSERT_TRUE(backend->renderText(FW_TEST_FONT, 20, true, "Wide line here", bold));
    EXPECT_GT(bold.width, one.width);
    Image none;
    EXPECT_FALSE(backend->renderText("/no/such/font.ttf", 20, false, "x", none));
}

// Bold text comes from the font's bold face ("NAME Bold.ttf" beside it), so
// it does not depend on how SDL_ttf makes a synthetic bold on each target.
TEST_F(HeadlessRender, BoldTextIsDrawnFromTheBoldFaceBesideTheFont) {
    std::filesystem::copy_file(FW_TEST_FONT, dir + "face.ttf");
    std::filesystem::copy_file(FW_TEST_BOLD_FONT, dir + "face Bold.ttf");
    std::filesystem::copy_file(FW_TEST_FONT, dir + "plain.ttf");  // no bold face beside it
    Image bold, face, synthetic, regular;
    ASSERT_TRUE(backend->renderText(dir + "face.ttf", 50, true, "145", bold));
    ASSERT_TRUE(backend->renderText(dir + "face Bold.ttf", 50, false, "145", face));
    ASSERT_TRUE(backend->renderText(dir + "plain.ttf", 50, true, "145", synthetic));
    ASSERT_TRUE(backend->renderText(dir + "face.ttf", 50, false, "145", regular));
    EXPECT_EQ(bold.width, face.width);
    EXPECT_EQ(bold.height, face.height);
    EXPECT_TRUE(bold.rgba == face.rgba) << "bold text is not the bold face's pixels";
    // The synthetic bold of a font without a bold face is still bold, and
    // not the bold face's picture.
    EXPECT_GT(synthetic.width, regular.width);
    EXPECT_FALSE(synthetic.width == face.width && synthetic.rgba == face.rgba);
    // The regular face is unchanged by a bold one lying beside it.
    Image plain;
    ASSERT_TRUE(backend->renderText(dir + "plain.ttf", 50, false, "145", plain));
    EXPECT_TRUE(plain.rgba == regular.rgba);
}

TEST_F(HeadlessRender, SoundsNeedNoDeviceHeadless) {
    EXPECT_FALSE(backend->hasAudio());
    ASSERT_TRUE(savePNG(fwsdltest::solidImage(1, 1, {0, 0, 0, 255}), dir + "not-really-a-sound.wav"));
    EXPECT_TRUE(backend->preloadSound(dir + "not-really-a-sound.wav"));
    EXPECT_FALSE(backend->preloadSound(dir + "missing.wav"));
    backend->playSound(dir + "not-really-a-sound.wav", 100);  // silent, no crash
    EXPECT_TRUE(backend->openURL("https://example.org"));     // never opened headless
}

TEST(SdlBackendLifetime, ATextureOfAnEarlierBackendIsNotDrawn) {
    const auto engine = fwsdltest::makeEngine(testing::TempDir());
    Ref<Texture> old;
    {
        auto first = SdlBackend::createHeadless(64, 64);
        ASSERT_TRUE(first);
        setBackend(first.get());
        old = TextureCache::fromImage(fwsdltest::solidImage(4, 4, {255, 255, 255, 255}), "old");
    }
    auto second = SdlBackend::createHeadless(64, 64);
    ASSERT_TRUE(second);
    setBackend(second.get());
    Renderer list;
    Vertex quad[4] = {{0, 0, 0, 1, {255, 255, 255, 255}},
                      {64, 0, 1, 1, {255, 255, 255, 255}},
                      {64, 64, 1, 0, {255, 255, 255, 255}},
                      {0, 64, 0, 0, {255, 255, 255, 255}}};
    list.addQuad(old.get(), quad);
    Affine flip;
    flip.d = -1;
    flip.ty = 64;
    second->drawFrame(list, flip);
    EXPECT_EQ(second->lastDrawCalls(), 0);
    Image im;
    ASSERT_TRUE(second->readPixels(im));
    EXPECT_TRUE(isColour(im, 32, 32, 0, 0, 0, 0));
    old.reset();
    setBackend(nullptr);
}

TEST(SdlBackendLifetime, GLPointsMapToTargetPixelsBottomUp) {
    const auto engine = fwsdltest::makeEngine(testing::TempDir());
    auto b = SdlBackend::createHeadless(100, 50);
    ASSERT_TRUE(b);
    Renderer list;
    const Color4B green{0, 255, 0, 255};
    // A 10 x 10 untextured quad at GL (0,0)-(10,10): the bottom-left corner of the frame.
    Vertex quad[4] = {{0, 0, 0, 1, green}, {10, 0, 1, 1, green}, {10, 10, 1, 0, green}, {0, 10, 0, 0, green}};
    list.addQuad(nullptr, quad);
    Affine flip;
    flip.d = -1;
    flip.ty = 50;
    b->drawFrame(list, flip);
    EXPECT_EQ(b->lastDrawCalls(), 1);
    Image im;
    ASSERT_TRUE(b->readPixels(im));
    EXPECT_TRUE(isColour(im, 5, 45, 0, 255, 0, 0));
    EXPECT_TRUE(isColour(im, 5, 5, 0, 0, 0, 0));
    EXPECT_TRUE(isColour(im, 15, 45, 0, 0, 0, 0));
}

// Rectangles go to SDL's fills and copies; their pictures must match what
// triangles drew: an edge covers the pixels whose centres it covers, an
// opaque fill or picture replaces what is below, a translucent one (or an
// opaque picture at part opacity) blends. With rasterising off, nothing is
// touched but the draw calls are still counted.
TEST(SdlBackendLifetime, RectanglesFillAndCopyTheSamePixelsTrianglesWould) {
    const auto engine = fwsdltest::makeEngine(testing::TempDir());
    auto b = SdlBackend::createHeadless(64, 48);
    ASSERT_TRUE(b);
    setBackend(b.get());
    Image checker;
    checker.width = checker.height = 2;
    checker.rgba = {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255};  // red blue / blue red
    Ref<Texture> opaque = TextureCache::fromImage(checker, "checker");
    Renderer list;
    auto rect = [&](Texture* t, float x0, float y0, float x1, float y1, Color4B c) {
        // Pixel coordinates with y down, as the identity transform leaves them.
        const Vertex q[4] = {{x0, y1, 0, 1, c}, {x1, y1, 1, 1, c}, {x1, y0, 1, 0, c}, {x0, y0, 0, 0, c}};
        list.addQuad(t, q);
    };
    rect(nullptr, 0, 0, 64, 48, {0, 255, 0, 255});                    // green ground, opaque fill
    rect(nullptr, 10.4f, 5.6f, 30.5f, 20.49f, {255, 255, 255, 255});  // fractional edges
    rect(nullptr, 33.5f, 21.5f, 37.5f, 25.5f, {0, 0, 255, 255});      // edges through pixel centres
    rect(nullptr, 40, 4, 50, 14, {255, 0, 0, 128});                   // half red over green
    rect(opaque.get(), 4, 30, 8, 34, {255, 255, 255, 255});           // the checker, twice its size
    rect(opaque.get(), 20, 30, 24, 34, {255, 255, 255, 128});         // the same at half opacity
    b->drawFrame(list, Affine::identity());
    Image im;
    ASSERT_TRUE(b->readPixels(im));
    // x from 10.4 to 30.5 covers the centres 10.5 .. 29.5; y from 5.6 to 20.49 covers 6.5 .. 19.5.
    EXPECT_TRUE(isColour(im, 9, 10, 0, 255, 0, 0));
    EXPECT_TRUE(isColour(im, 10, 10, 255, 255, 255, 0));
    EXPECT_TRUE(isColour(im, 29, 10, 255, 255, 255, 0));
    EXPECT_TRUE(isColour(im, 30, 10, 0, 255, 0, 0));
    EXPECT_TRUE(isColour(im, 20, 5, 0, 255, 0, 0));
    EXPECT_TRUE(isColour(im, 20, 6, 255, 255, 255, 0));
    EXPECT_TRUE(isColour(im, 20, 19, 255, 255, 255, 0));
    EXPECT_TRUE(isColour(im, 20, 20, 0, 255, 0, 0));
    // A centre on the left or top edge is covered, on the right or bottom edge
    // not, as triangles draw it: 33.5 to 37.5 covers the columns 33 .. 36,
    // 21.5 to 25.5 the rows 21 .. 24 (rounding half to even would give 34 .. 37
    // and 22 .. 25).
    EXPECT_TRUE(isColour(im, 32, 23, 0, 255, 0, 0));
    EXPECT_TRUE(isColour(im, 33, 23, 0, 0, 255, 0));
    EXPECT_TRUE(isColour(im, 36, 23, 0, 0, 255, 0));
    EXPECT_TRUE(isColour(im, 37, 23, 0, 255, 0, 0));
    EXPECT_TRUE(isColour(im, 35, 20, 0, 255, 0, 0));
    EXPECT_TRUE(isColour(im, 35, 21, 0, 0, 255, 0));
    EXPECT_TRUE(isColour(im, 35, 24, 0, 0, 255, 0));
    EXPECT_TRUE(isColour(im, 35, 25, 0, 255, 0, 0));
    EXPECT_TRUE(isColour(im, 45, 9, 128, 127, 0, 2));
    // The checker's texels, each 2 x 2 pixels, exactly; at half opacity, blended with the green.
    EXPECT_TRUE(isColour(im, 4, 30, 255, 0, 0, 0));
    EXPECT_TRUE(isColour(im, 7, 30, 0, 0, 255, 0));
    EXPECT_TRUE(isColour(im, 4, 33, 0, 0, 255, 0));
    EXPECT_TRUE(isColour(im, 7, 33, 255, 0, 0, 0));
    EXPECT_TRUE(isColour(im, 8, 30, 0, 255, 0, 0));
    EXPECT_TRUE(isColour(im, 20, 30, 128, 127, 0, 2));
    EXPECT_TRUE(isColour(im, 23, 30, 0, 127, 128, 2));

    EXPECT_GE(b->lastDrawCalls(), 3);
    b->setRasterizing(false);
    list.clear();
    rect(nullptr, 0, 0, 64, 48, {0, 0, 0, 255});
    b->drawFrame(list, Affine::identity());
    EXPECT_EQ(b->lastDrawCalls(), static_cast<int>(list.batches().size()));
    ASSERT_TRUE(b->readPixels(im));
    EXPECT_TRUE(isColour(im, 30, 10, 0, 255, 0, 0));  // the last drawn frame, untouched
    opaque = nullptr;
    setBackend(nullptr);
}

// A large picture drawn at another size is scaled once, into a copy at the
// size it is drawn, and drawn from that copy; its frames stay within a few
// levels of SDL scaling the picture on every frame, moved or not.
TEST_F(HeadlessRender, ALargeScaledPictureDrawsFromItsCopyAsScalingEveryFrameWould) {
    // A picture decoded whole, and one of several megabytes whose rows are
    // read from the file as the copy is made.
    for (const int width : {200, 1200}) {
        SCOPED_TRACE(width);
        Image picture;
        picture.width = width;
        picture.height = width * 3 / 2;
        const int square = width / 40;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.rgba.insert(picture.rgba.end(),
                                    {static_cast<uint8_t>(x * 255 / (picture.width - 1)),
                                     static_cast<uint8_t>(y * 255 / (picture.height - 1)),
                                     static_cast<uint8_t>((x / square + y / square) % 2 * 255), 255});
        // Gradients, and sharp squares that show a sample taken in the wrong place.
        const std::string name = "large" + std::to_string(width) + ".png";
        ASSERT_TRUE(savePNG(picture, dir + name));
        // Smaller than the target, fitting it, and reaching past it on every side.
        const float fit = 200.0f / width;
        for (const float scale : {0.9f * fit, 1.3f * fit, 2.0f * fit}) {
            SCOPED_TRACE(scale);
            auto scene = make<Scene>();
            auto sprite = Sprite::create(name);
            ASSERT_TRUE(sprite);
            sprite->setPosition(160, 240);
            sprite->setScale(scale);
            scene->addChild(sprite);
            Director::instance().pushScene(scene.get());
            for (const float x : {160.0f, 150.5f}) {
                sprite->setPositionX(x);
                backend->setScalingOnce(false);
                frames(1);
                const Image everyFrame = read();
                backend->setScalingOnce(true);
                for (int n = 1; n <= 2; ++n) {  // the frame that makes the copy, and one drawn from it
                    frames(1);
                    const Image once = read();
                    int most = 0;
                    for (size_t i = 0; i < once.rgba.size(); ++i)
                        most = std::max(most, std::abs(int(once.rgba[i]) - int(everyFrame.rgba[i])));
                    // The two filters weigh in steps of different sizes: a few
                    // levels apart on a sharp edge, where a sample half a texel
                    // off would be a hundred apart.
                    EXPECT_LE(most, 4) << "frame " << n << " at x " << x;
                }
            }
            Director::instance().popScene();
            frames(1);
        }
    }
}
