/*
 * Checks what game start-up reads from the device and the store, how random picks are bounded and
 * seeded, and how picture names, distances and colours are worked out. The fixture sets a 720 x
 * 1280 window, 320 dpi and a clock that returns 5 before a test body runs. Start() reads these, so
 * a test that needs other values changes them before calling it. Writing to the store before
 * Start() stands in for an earlier run.
 */
#include <set>

#include <gtest/gtest.h>

#include "game/Constants.h"
#include "game/GameData.h"
#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "progress/Keys.h"

namespace {

struct SizeCase {
    float width, height;
    int expected;
};

class GameDataStartTest : public ::testing::Test {
protected:
    // The engine member already exists when this runs. It has to, because the engine holds the
    // seed clock set here.
    void SetUp() override {
        eng::Director::instance().setFrameSize(eng::Size(720, 1280));
        eng::Device::setDPI(320);
        GDRandom::SetClock([] { return 5u; });
    }
    eng::KeyValueStore& store() { return eng::KeyValueStore::instance(); }
    eng::Engine engine;  // fresh for each test: an in-memory store, a new GameData
};

}  // namespace

// The rows pin the order of the rules. A height of 480 gives small even at width 1920. Width 479
// gives small at height 1919 but large at 1920, so the large check must win over the narrow-width
// one.
TEST(GameDataTest, SizeClassTable) {
    const SizeCase cases[] = {
        {480, 480, SCREEN_SMALL},     // H <= 480
        {480, 481, SCREEN_NORMAL},    //
        {479, 800, SCREEN_SMALL},     // narrow but tall
        {479, 1919, SCREEN_SMALL},    //
        {479, 1920, SCREEN_LARGE},    // tall enough for large
        {1919, 1919, SCREEN_NORMAL},  // just below both large thresholds
        {1920, 1000, SCREEN_LARGE},   // the width meets the large threshold
        {1920, 480, SCREEN_SMALL},    // the height rule comes first
        {320, 480, SCREEN_SMALL},    {720, 1280, SCREEN_NORMAL}, {1080, 1920, SCREEN_LARGE},
        {1200, 1600, SCREEN_NORMAL}, {1668, 2224, SCREEN_LARGE}, {1440, 2560, SCREEN_LARGE},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(GameData::ScreenProportionFor(c.width, c.height), c.expected) << c.width << " x " << c.height;
}

TEST_F(GameDataStartTest, StartReadsTheDevice) {
    eng::Director::instance().setFrameSize(eng::Size(1080, 1920));
    eng::Device::setDPI(420);
    GameData::Instance()->Start();
    EXPECT_EQ(GameData::Instance()->GetDpi(), 420);
    EXPECT_EQ(GameData::Instance()->GetScreenProportion(), SCREEN_LARGE);
    // Without a size argument the name follows the class that Start() chose, here large, which
    // adds "2x".
    EXPECT_EQ(PictureName("ball"), "ball2x.png");
}

TEST_F(GameDataStartTest, FirstRunTurnsParticlesOnAndRemembersIt) {
    GameData::Instance()->Start();
    EXPECT_TRUE(GameData::Instance()->ParticlesEnabled());
    EXPECT_TRUE(store().hasKey("ParticlesEnabled"));
    EXPECT_TRUE(store().getBoolForKey("ParticlesEnabled"));
    EXPECT_TRUE(store().getBoolForKey("GameRanAtleastOnce"));
}

TEST_F(GameDataStartTest, LaterRunsFollowTheStoredSwitch) {
    // This flag is what makes Start() treat the run as a later one and follow the stored switch
    // instead of turning particles on.
    progress::Set(progress::GameRanAtleastOnce, true);
    progress::Set(progress::ParticlesEnabled, false);
    GameData::Instance()->Start();
    EXPECT_FALSE(GameData::Instance()->ParticlesEnabled());
    EXPECT_FALSE(store().getBoolForKey("ParticlesEnabled"));  // not rewritten

    // A second Start() has to read the store again rather than keep the earlier answer.
    progress::Set(progress::ParticlesEnabled, true);
    GameData::Instance()->Start();
    EXPECT_TRUE(GameData::Instance()->ParticlesEnabled());
}

TEST_F(GameDataStartTest, LaterRunWithTheSwitchAbsentHasParticlesOff) {
    progress::Set(progress::GameRanAtleastOnce, true);
    GameData::Instance()->Start();
    EXPECT_FALSE(GameData::Instance()->ParticlesEnabled());
}

// The upper bound is excluded: (0, 3) yields 0, 1 and 2. The fixed clock makes the 3000 draws the
// same on each run, so the check for a full set cannot fail by chance.
TEST_F(GameDataStartTest, RandomSelectionStaysWithinItsBounds) {
    GameData::Instance()->Start();
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
        const int v = GameData::Instance()->randomSelection(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);  // every value of the range comes up

    // A negative lower bound shifts the range: (-2, 2) has four values, and 2 is not among them.
    seen.clear();
    for (int i = 0; i < 3000; ++i) seen.insert(GameData::Instance()->randomSelection(-2, 2));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1}));
}

TEST_F(GameDataStartTest, RandomSelectionWithEqualBoundsDrawsNothing) {
    GameData::Instance()->Start();
    GDRandom* generator = GameData::Instance()->GetRandom();
    (void)GameData::Instance()->randomSelection(0, 10);
    // A copy of the whole generator state. Drawing from the copy and from the live generator later
    // shows whether the call in between used up a draw.
    const GDRandom before = *generator;
    EXPECT_EQ(GameData::Instance()->randomSelection(5, 5), 5);
    EXPECT_EQ(generator->index(), before.index());
    GDRandom copy = before;
    EXPECT_EQ(generator->random(1000000), copy.random(1000000));  // same next draw
}

// Start() must seed from the clock and leave the sequence at its first draw; an extra draw during
// start-up would shift every comparison below.
TEST_F(GameDataStartTest, SeededFromTheClockSeam) {
    GameData::Instance()->Start();
    GDRandom expected;
    expected.setSeed(5u);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(GameData::Instance()->randomSelection(0, 1000), static_cast<int>(expected.random(1000)));
}

TEST(GameDataTest, DistanceFormula) {
    eng::Engine engine;
    EXPECT_FLOAT_EQ(GameData::Instance()->DistanceFormula(0, 0, 3, 4), 5.0f);
    EXPECT_FLOAT_EQ(GameData::Instance()->DistanceFormula(3, 4, 0, 0), 5.0f);
    EXPECT_FLOAT_EQ(GameData::Instance()->DistanceFormula(10, 10, 10, 10), 0.0f);
}

// The suffix follows the name with no separator, so "bg32s.png" is "bg3" plus "2s", not picture
// 32.
TEST(ConstantsTest, PictureNamesAppendTheSuffixDirectly) {
    EXPECT_EQ(PictureName("bg3", SCREEN_SMALL), "bg32s.png");
    EXPECT_EQ(PictureName("bg3", SCREEN_NORMAL), "bg3.png");
    EXPECT_EQ(PictureName("bg3", SCREEN_LARGE), "bg32x.png");
}

TEST(ConstantsTest, ColoursCompareByRedGreenBlueOnly) {
    EXPECT_TRUE(SameColor(b2Color(0.5f, 0, 0.5f, 0.3f), COLOR_PURPLE));
    EXPECT_FALSE(SameColor(b2Color(0.5f, 0, 0.51f, 1), COLOR_PURPLE));
    const b2Color colors[] = {COLOR_PURPLE, COLOR_BLUE, COLOR_GREEN, COLOR_RED};
    // The array above must hold at least AMOUNT_OF_DIFF_COLORS entries, or these loops read past
    // its end. Each colour may match itself and no other.
    for (int i = 0; i < AMOUNT_OF_DIFF_COLORS; ++i)
        for (int j = 0; j < AMOUNT_OF_DIFF_COLORS; ++j) EXPECT_EQ(SameColor(colors[i], colors[j]), i == j);
}
