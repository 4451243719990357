// Classic mode: entering it, the first tap, bars and their bounce, scoring on
// the side lines, the flashing background, game over and the double-tap
// restart, and the layout on every device profile.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "autoplay/ClassicPlayer.h"
#include "classic/CTClassic.h"
#include "game/GDRandom.h"
#include "game/Game.h"
#include "menus/MenuManager.h"
#include "platform/Menu.h"
#include "progress/Keys.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Director.h"
#include "platform/KeyValueStore.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TempDir.h"

namespace {

struct Profile {
    const char* name;
    float width, height;
    int dpi;
};

void PrintTo(const Profile& p, std::ostream* out) { *out << p.name; }

constexpr Profile kSmall{"small", 320, 480, 160};
constexpr Profile kPhone{"phone", 720, 1280, 320};
constexpr Profile kPhoneHd{"phoneHd", 1080, 1920, 420};
constexpr Profile kTablet{"tablet", 1200, 1600, 240};
constexpr Profile kTabletXl{"tabletXl", 1668, 2224, 264};
// Taller than 9:16: no-border shows only 222 of the 320 points across.
constexpr Profile kTallPhone{"tallPhone", 1080, 2340, 420};

constexpr float W = 320, H = 480;

// Interstitial requests, as the ad plugin recorded them: each request asks
// whether one is ready.
long AdRequests() {
    const auto& calls = eng::AdPlugin::instance().calls();
    return std::count(calls.begin(), calls.end(), std::string("isAvailable(interstitial)"));
}
long AdsShown() {
    const auto& calls = eng::AdPlugin::instance().calls();
    return std::count(calls.begin(), calls.end(), std::string("show(interstitial)"));
}

eng::Vec2 Points(const b2Body* body) { return {body->GetPosition().x * 32, body->GetPosition().y * 32}; }

int PointSounds() {
    const eng::Audio& audio = eng::Audio::instance();
    return audio.playCount("points1.mp3") + audio.playCount("points2.mp3") + audio.playCount("points4.mp3");
}

class ClassicTest : public ::testing::Test {
protected:
    virtual Profile Device() const { return kPhone; }

    void SetUp() override {
        const Profile d = Device();
        fwtest::FixtureOptions options;
        options.width = d.width;
        options.height = d.height;
        options.dpi = d.dpi;
        options.createGame = false;
        m_harness = std::make_unique<fwtest::GameHarness>(options);
        // The scene draws from the clock; a frame clock keeps every run the same.
        GDRandom::SetClock(GDRandom::FrameClock(1));
        CTClassic::EnterClassicMode();
        eng::Scene* scene = eng::Director::instance().getRunningScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->getChildren().size(), 1u);
        m_classic = dynamic_cast<CTClassic*>(scene->getChildren().front().get());
        ASSERT_NE(m_classic, nullptr);
    }
    void TearDown() override { m_harness.reset(); }

    CTClassic& classic() const { return *m_classic; }
    b2Body* ball() const { return m_classic->getBallBody(); }
    b2Body* bar() const { return m_classic->getBarBody(); }
    // Frames without drawing; render() draws one more frame.
    void advance(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::instance().mainLoop(1.0f / 60.0f, nullptr);
    }
    void render() { m_harness->step(1); }
    void tap(float x, float y) {
        m_harness->touchBegan(x, y);
        m_harness->touchEnded(x, y);
    }
    eng::Rect Visible() const {
        const eng::Director& d = eng::Director::instance();
        return {d.getVisibleOrigin(), d.getVisibleSize()};
    }
    // The first tap, far from the ball's way down, so nothing is hit yet.
    void Release() { tap(Visible().origin.x + Visible().size.width - 40, H / 2 + 100); }
    // A spike contact, as Box2D reports it during a step.
    void LoseNow() { classic().HandleContact(ball(), classic().getSpikeBodies().front()); }
    // Game over with a spent double-tap window and a frozen ball.
    void LoseAndSettle() {
        LoseNow();
        advance(RestartWindowSpent);
    }
    static constexpr int RestartWindowSpent = 30;

    std::unique_ptr<fwtest::GameHarness> m_harness;
    CTClassic* m_classic = nullptr;
};

TEST_F(ClassicTest, EnteringSwitchesToTheDesignSpaceAndWaitsWithTheBallAtTheCentre) {
    const eng::Director& d = eng::Director::instance();
    EXPECT_EQ(d.getWinSize(), eng::Size(W, H));
    EXPECT_EQ(d.getContentScaleFactor(), 2.0f);
    EXPECT_FALSE(d.isDisplayStats());
    EXPECT_TRUE(d.hasView());
    EXPECT_EQ(CTClassic::getScore(), 0);
    EXPECT_EQ(ball()->GetType(), b2_staticBody);
    EXPECT_EQ(Points(ball()), eng::Vec2(W / 2, H / 2));
    EXPECT_GT(bar()->GetPosition().x, 1e6f);  // parked off the field
    EXPECT_EQ(classic().getTitleSprite()->getPosition(), eng::Vec2(W / 2, H / 1.5f));
    EXPECT_EQ(classic().getHowToSprite()->getPosition(), eng::Vec2(W / 2, H / 3.5f));
    EXPECT_FALSE(classic().getLeaderboardSprite()->isVisible());
    // Pictures at content scale 2: the ball picture is 24 points wide, and its
    // body has the same radius.
    EXPECT_FLOAT_EQ(classic().getBallSprite()->getContentSize().width, 24.0f);
    EXPECT_FLOAT_EQ(ball()->GetFixtureList()->GetShape()->m_radius * 32, 12.0f);

    // Waiting: nothing falls.
    advance(30);
    EXPECT_EQ(Points(ball()), eng::Vec2(W / 2, H / 2));
    EXPECT_EQ(classic().getScoreLabel()->getString(), "0");
}

TEST_F(ClassicTest, BodiesCoverWhatTheirPicturesShow) {
    // Shapes and pictures are both read at content scale 2; the spike rows
    // are drawn twice as tall as their picture.
    auto drawn = [](b2Body* body) {
        auto* sprite = reinterpret_cast<eng::Sprite*>(body->GetUserData().pointer);
        return eng::Size(sprite->getContentSize().width * std::abs(sprite->getScaleX()),
                         sprite->getContentSize().height * std::abs(sprite->getScaleY()));
    };
    auto extent = [](b2Body* body) {
        b2AABB box = body->GetFixtureList()->GetAABB(0);
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) box.Combine(f->GetAABB(0));
        // Polygons carry Box2D's skin on every side.
        const float skin =
            body->GetFixtureList()->GetShape()->GetType() == b2Shape::e_polygon ? 2 * b2_polygonRadius : 0;
        return eng::Size((box.upperBound.x - box.lowerBound.x - skin) * 32,
                         (box.upperBound.y - box.lowerBound.y - skin) * 32);
    };
    tap(W / 2, 120);  // a level or tilted bar; level it to compare boxes
    bar()->SetTransform(bar()->GetPosition(), 0);
    for (b2Body* body : {ball(), bar(), classic().getSpikeBodies()[0], classic().getSpikeBodies()[1]}) {
        const eng::Size picture = drawn(body), shape = extent(body);
        EXPECT_GT(picture.width, 0);
        EXPECT_NEAR(shape.width, picture.width, 0.05) << Points(body).x << "," << Points(body).y;
        EXPECT_NEAR(shape.height, picture.height, 0.05) << Points(body).x << "," << Points(body).y;
    }
    EXPECT_NEAR(drawn(classic().getSpikeBodies()[0]).height, 24, 0.01);
    EXPECT_NEAR(drawn(classic().getSpikeBodies()[0]).width, W, 0.01);  // the rows span the design width
}

TEST_F(ClassicTest, FirstTapParksThePicturesReleasesTheBallAndPlacesABarUnderTheFinger) {
    tap(150, 170);
    EXPECT_GT(classic().getTitleSprite()->getPositionX(), 1e6f);
    EXPECT_GT(classic().getHowToSprite()->getPositionX(), 1e6f);
    EXPECT_EQ(ball()->GetType(), b2_dynamicBody);
    EXPECT_NEAR(Points(bar()).x, 150, 0.01);
    EXPECT_NEAR(Points(bar()).y, 170, 0.01);
    const float angle = bar()->GetAngle();
    EXPECT_TRUE(angle == -50.0f || angle == 50.0f || angle == 0.0f) << angle;

    advance(10);
    EXPECT_LT(Points(ball()).y, H / 2);  // falling
    EXPECT_NEAR(Points(ball()).x, W / 2, 0.01);
    // The sprite follows its body.
    EXPECT_NEAR(classic().getBallSprite()->getPositionY(), Points(ball()).y, 0.01);

    // Later taps only move the bar.
    tap(60, 120);
    EXPECT_NEAR(Points(bar()).x, 60, 0.01);
    EXPECT_NEAR(Points(bar()).y, 120, 0.01);
}

TEST_F(ClassicTest, BarTiltFollowsTheDrawOfTheCurrentSecond) {
    // -50 and 50 radians show as about 15 degrees one way or the other.
    const float tilts[] = {-50.0f, 50.0f, 0.0f};
    for (uint32_t second : {1000u, 1001u, 1002u, 1003u, 1004u, 1005u}) {
        GDRandom::SetClock([second] { return second; });
        GDRandom expected;
        expected.setSeed(second);
        tap(100, 150);
        EXPECT_EQ(bar()->GetAngle(), tilts[expected.random(3)]) << second;
    }
}

TEST_F(ClassicTest, ABarHitOnceLeavesAndMakesEveryLaterBounceLivelierAcrossRestarts) {
    GDRandom::SetClock([] { return 7u; });
    tap(W / 2, 190);  // right under the ball
    EXPECT_FLOAT_EQ(ball()->GetFixtureList()->GetRestitution(), 1.0f);

    int frames = 0;
    while (bar()->GetPosition().x < 1e6f && frames < 120) {
        advance();
        ++frames;
    }
    ASSERT_LT(frames, 120) << "the ball never reached the bar";
    EXPECT_GT(ball()->GetLinearVelocity().y, 0.0f);  // bounced up
    EXPECT_FALSE(classic().getRemoveBar());
    EXPECT_FLOAT_EQ(ball()->GetFixtureList()->GetRestitution(), 1.1f);
    EXPECT_FLOAT_EQ(bar()->GetFixtureList()->GetRestitution(), 1.1f);

    // A game over and a restart do not take it back.
    LoseAndSettle();
    tap(200, 300);
    tap(200, 300);
    ASSERT_FALSE(classic().getGameOver());
    advance();
    EXPECT_FLOAT_EQ(ball()->GetFixtureList()->GetRestitution(), 1.1f);
    EXPECT_FLOAT_EQ(bar()->GetFixtureList()->GetRestitution(), 1.1f);
}

TEST_F(ClassicTest, BallSpeedIsCappedAfterEveryStep) {
    Release();
    ball()->SetLinearVelocity({45.0f, 30.0f});
    const float direction = std::atan2(30.0f, 45.0f);
    advance();
    const b2Vec2 v = ball()->GetLinearVelocity();
    EXPECT_NEAR(v.Length(), 20.0f, 1e-3);
    EXPECT_NEAR(std::atan2(v.y, v.x), direction, 0.02);  // gravity bends it a little
    int dynamicFrames = 0;
    for (int frame = 0; frame < 240 && !classic().getGameOver(); ++frame) {
        advance();
        if (ball()->GetType() != b2_dynamicBody) break;
        ++dynamicFrames;
        ASSERT_LE(ball()->GetLinearVelocity().Length(), 20.0f + 1e-3) << "frame " << frame;
        // Keep it lively: bounce off the side lines at full speed.
        if (frame % 20 == 0) ball()->SetLinearVelocity({-40.0f * (frame % 40 == 0 ? 1 : -1), 5.0f});
    }
    EXPECT_GT(dynamicFrames, 20);
}

struct SideLineCase {
    int framesApart;
    int points;
};

TEST_F(ClassicTest, SideLinesScoreOncePerCooldown) {
    const SideLineCase cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}};
    Release();
    for (const SideLineCase& c : cases) {
        CTClassic::SetScore(0);
        advance(3);  // a cooldown long over
        eng::Audio::instance().resetCounters();
        classic().HandleContact(ball(), classic().getSideLinesBody());
        advance(c.framesApart);
        classic().HandleContact(classic().getSideLinesBody(), ball());
        EXPECT_EQ(CTClassic::getScore(), c.points) << c.framesApart << " frames apart";
        EXPECT_EQ(PointSounds(), c.points) << c.framesApart << " frames apart";
        EXPECT_EQ(eng::Audio::instance().totalPlays(), c.points);
    }
}

TEST_F(ClassicTest, ARealSideLineTouchScores) {
    Release();
    const float lineX = W / 2 - W / 2.5f;
    ball()->SetTransform({(lineX + 20) / 32, H / 2 / 32}, 0);
    ball()->SetLinearVelocity({-10, 0});
    advance(10);
    EXPECT_EQ(CTClassic::getScore(), 1);
    EXPECT_GT(ball()->GetLinearVelocity().x, 0.0f);  // the line is solid: the ball comes back
    advance();
    EXPECT_EQ(classic().getScoreLabel()->getString(), "1");
}

TEST_F(ClassicTest, ScoreStopsAtTheTopOfItsSixteenBitsInsteadOfTurningNegative) {
    Release();
    CTClassic::SetScore(32766);
    classic().HandleContact(ball(), classic().getSideLinesBody());
    EXPECT_EQ(CTClassic::getScore(), 32767);
    advance(2);
    classic().HandleContact(ball(), classic().getSideLinesBody());
    EXPECT_EQ(CTClassic::getScore(), 32767);
    EXPECT_EQ(PointSounds(), 2);  // still a point's sound
    advance();
    EXPECT_EQ(classic().getScoreLabel()->getString(), "32767");
}

TEST_F(ClassicTest, BackgroundFlashesWhileWaitingFromFiftyOnePointsAndAfterGameOver) {
    advance();
    EXPECT_EQ(classic().getBackgroundNode()->shapeCount(), 1u) << "waiting";
    Release();
    advance();
    EXPECT_EQ(classic().getBackgroundNode()->shapeCount(), 0u) << "playing at 0";
    CTClassic::SetScore(50);
    advance();
    EXPECT_EQ(classic().getBackgroundNode()->shapeCount(), 0u) << "50";
    CTClassic::SetScore(51);
    advance();
    EXPECT_EQ(classic().getBackgroundNode()->shapeCount(), 1u) << "51";
    CTClassic::SetScore(3);
    LoseNow();
    advance();
    EXPECT_EQ(classic().getBackgroundNode()->shapeCount(), 1u) << "game over";
}

TEST_F(ClassicTest, BackgroundColourChangesOncePerSecond) {
    // Where nothing but the background shows, in frame pixels.
    const eng::Vec2 at = eng::Director::instance().glToFramePixels().apply({50, 420});
    auto pixel = [&] {
        eng::Image image;
        EXPECT_TRUE(m_harness->readFrame(image));
        const size_t i = (static_cast<size_t>(at.y) * image.width + static_cast<size_t>(at.x)) * 4;
        return std::vector<int>{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    };
    uint32_t now = 5000;
    GDRandom::SetClock([&now] { return now; });
    std::vector<std::vector<int>> colours;
    for (; now < 5006; ++now) {
        render();
        const std::vector<int> first = pixel();
        for (int frame = 0; frame < 5; ++frame) {
            render();
            EXPECT_EQ(pixel(), first) << "second " << now;
        }
        // (0, cos(r + 1), sin(r + 1)) for r drawn from this second's seed.
        GDRandom random;
        random.setSeed(now);
        const float r = static_cast<float>(random.random(99)) + 1.0f;
        EXPECT_EQ(first[0], 0);
        EXPECT_NEAR(first[1], 255 * std::max(0.0f, std::cos(r)), 1.5) << now;
        EXPECT_NEAR(first[2], 255 * std::max(0.0f, std::sin(r)), 1.5) << now;
        colours.push_back(first);
    }
    int changes = 0;
    for (size_t i = 1; i < colours.size(); ++i) changes += colours[i] != colours[i - 1];
    EXPECT_GE(changes, 3);
}

TEST_F(ClassicTest, SeededRunsDrawANewColourEachSecondOfFrames) {
    // The fixture's seeded clock moves on with the frames: the draws of one
    // second agree and the next second draws afresh.
    const uint32_t start = GDRandom::Now();
    advance(60);
    EXPECT_EQ(GDRandom::Now(), start + 1);
    advance(59);
    EXPECT_EQ(GDRandom::Now(), start + 1);
    advance(1);
    EXPECT_EQ(GDRandom::Now(), start + 2);
}

TEST_F(ClassicTest, FallingOntoTheSpikesEndsTheGameWithOneBoomAndOneAdRequest) {
    Release();
    int frames = 0;
    while (!classic().getGameOver() && frames < 240) {
        advance();
        ++frames;
    }
    ASSERT_TRUE(classic().getGameOver());
    EXPECT_EQ(eng::Audio::instance().playCount("boom.wav"), 1);
    EXPECT_EQ(AdRequests(), 1);
    EXPECT_EQ(AdsShown(), 0);  // the plugin was never initialised: nothing is ready
    EXPECT_EQ(classic().getGameOverSprite()->getPosition(), eng::Vec2(W / 2, H / 1.5f));
    // The ball freezes where it stopped.
    advance();
    EXPECT_EQ(ball()->GetType(), b2_staticBody);
    const eng::Vec2 stopped = Points(ball());
    advance(20);
    EXPECT_EQ(Points(ball()), stopped);
    EXPECT_LT(stopped.y, H / 4);
    EXPECT_EQ(eng::Audio::instance().playCount("boom.wav"), 1);
    EXPECT_EQ(AdRequests(), 1);
}

TEST_F(ClassicTest, EveryEndingContactOfOneStepBooms) {
    Release();
    // Overlapping the bottom spike row and the bottom edge line at once.
    ball()->SetTransform({W / 2 / 32, (Visible().origin.y + 4) / 32}, 0);
    advance();
    EXPECT_TRUE(classic().getGameOver());
    EXPECT_EQ(eng::Audio::instance().playCount("boom.wav"), 2);
    EXPECT_EQ(AdRequests(), 2);

    // Each contact asks once; the manager's answer decides whether one shows.
    LoseNow();
    EXPECT_EQ(eng::Audio::instance().playCount("boom.wav"), 3);
    EXPECT_EQ(AdRequests(), 3);
}

TEST_F(ClassicTest, AReadyInterstitialShowsAtGameOverAndTheTapThatClosesItDoesNotCount) {
    eng::AdPlugin& ads = eng::AdPlugin::instance();
    eng::AdConfig config;
    config.secondsUntilReady = 0;
    ads.setConfig(config);
    ads.uncap();
    ads.setGDPR(false);
    ads.init();
    Release();
    advance();
    LoseNow();
    EXPECT_EQ(AdsShown(), 1);
    EXPECT_TRUE(ads.isShowing());
    advance(RestartWindowSpent);

    tap(200, 300);  // closes the ad, nothing else
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(classic().getRestartCountdown(), 0);
    tap(200, 300);
    tap(200, 300);
    EXPECT_FALSE(classic().getGameOver());
}

struct SecondTapCase {
    int framesApart;
    bool restarts;
};

TEST_F(ClassicTest, AtGameOverOneTapArmsAndASecondWithinTwentyFourFramesRestarts) {
    const SecondTapCase cases[] = {{0, true}, {1, true}, {24, true}, {25, false}, {40, false}};
    Release();
    for (const SecondTapCase& c : cases) {
        CTClassic::SetScore(9);
        bar()->SetTransform({3, 4}, 50.0f);
        LoseAndSettle();
        ASSERT_EQ(classic().getRestartCountdown(), 0);
        tap(200, 300);
        EXPECT_TRUE(classic().getGameOver()) << "one tap only arms";
        EXPECT_EQ(classic().getRestartCountdown(), 25);
        advance(c.framesApart);
        tap(200, 300);
        EXPECT_EQ(!classic().getGameOver(), c.restarts) << c.framesApart << " frames apart";
        if (!c.restarts) {
            // The window had closed: that tap armed it again.
            EXPECT_EQ(classic().getRestartCountdown(), 25);
            tap(200, 300);
            ASSERT_FALSE(classic().getGameOver());
        }
        EXPECT_EQ(CTClassic::getScore(), 0);
        EXPECT_EQ(ball()->GetType(), b2_dynamicBody);
        EXPECT_EQ(Points(ball()), eng::Vec2(W / 2, H / 2));
        EXPECT_NEAR(Points(bar()).x, W / 2, 1e-3);
        EXPECT_NEAR(Points(bar()).y, H / 3, 1e-3);
        EXPECT_EQ(bar()->GetAngle(), 0.0f);
        EXPECT_FLOAT_EQ(classic().getScoreCooldown(), 1.0f);
        advance();
        EXPECT_GT(classic().getGameOverSprite()->getPositionX(), 1e6f);
        EXPECT_EQ(classic().getScoreLabel()->getString(), "0");
    }
}

TEST_F(ClassicTest, AWindowLeftOpenByTheLastRestartRestartsOnTheFirstTap) {
    Release();
    LoseAndSettle();
    tap(200, 300);
    tap(200, 300);  // restart at once: the countdown stays at 25
    ASSERT_FALSE(classic().getGameOver());
    advance(5);
    EXPECT_EQ(classic().getRestartCountdown(), 25);  // it only runs while the game is over
    LoseNow();
    advance(3);
    tap(200, 300);
    EXPECT_FALSE(classic().getGameOver());
}

TEST_F(ClassicTest, TapsInTheBottomLeftCornerAreIgnoredAtGameOver) {
    const struct {
        eng::Vec2 p;
        bool arms;
    } cases[] = {{{10, 10}, false},   {{80, 57}, false},   {{40, 52}, false},
                 {{80.5f, 52}, true}, {{10, 57.5f}, true}, {{200, 20}, true}};  // the Back button sits below y 48
    Release();
    for (const auto& c : cases) {
        LoseAndSettle();
        ASSERT_EQ(classic().getRestartCountdown(), 0);
        tap(c.p.x, c.p.y);
        EXPECT_EQ(classic().getRestartCountdown(), c.arms ? 25 : 0) << c.p.x << "," << c.p.y;
        EXPECT_TRUE(classic().getGameOver());
        // A corner tap does not restart either.
        if (!c.arms) {
            tap(c.p.x, c.p.y);
            EXPECT_TRUE(classic().getGameOver());
        }
        tap(200, 300);
        tap(200, 300);
        ASSERT_FALSE(classic().getGameOver());
    }
}

TEST_F(ClassicTest, ScoreLabelShowsZeroRightAfterARestart) {
    Release();
    CTClassic::SetScore(7);
    advance();
    EXPECT_EQ(classic().getScoreLabel()->getString(), "7");
    LoseAndSettle();
    EXPECT_EQ(classic().getScoreLabel()->getString(), "7");
    tap(200, 300);
    tap(200, 300);
    render();  // the frame the player sees next
    EXPECT_EQ(classic().getScoreLabel()->getString(), "0");
}

TEST_F(ClassicTest, NothingIsWrittenToTheStore) {
    const fwtest::TempDir temp("classic-store");
    const std::filesystem::path file = temp.path() / "progress.db";
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    // Opened and closed once first, so the file holds its empty table and
    // closing again only changes it if something was written.
    ASSERT_TRUE(store.open(file.string()));
    store.close();
    ASSERT_TRUE(store.open(file.string()));
    auto bytes = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();

    // Waiting, play with points, a game over, a restart and another game over.
    Release();
    classic().HandleContact(ball(), classic().getSideLinesBody());
    advance(3);
    classic().HandleContact(ball(), classic().getSideLinesBody());
    LoseAndSettle();
    tap(200, 300);
    tap(200, 300);
    advance(240);
    store.close();
    const std::string after = bytes();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before) << "the store file changed";
    store.openInMemory();
}

TEST_F(ClassicTest, PlayedThroughTapsItScoresLosesRestartsOnADoubleTapAndLosesAgain) {
    autoplay::ClassicPlayer player(classic());
    int frames = 0;
    while (CTClassic::getScore() < 5 && !classic().getGameOver() && frames++ < 60 * 60) {
        player.Step();
        advance();
    }
    ASSERT_EQ(CTClassic::getScore(), 5) << "after " << frames << " frames and " << player.taps() << " taps";
    EXPECT_GE(PointSounds(), 5);
    EXPECT_EQ(AdRequests(), 0);

    // Hands off: sooner or later the ball meets the spikes.
    for (frames = 0; !classic().getGameOver() && frames < 60 * 30; ++frames) advance();
    ASSERT_TRUE(classic().getGameOver());
    EXPECT_GE(eng::Audio::instance().playCount("boom.wav"), 1);
    const long adsAfterFirst = AdRequests();
    EXPECT_GE(adsAfterFirst, 1);
    EXPECT_EQ(eng::Audio::instance().playCount("boom.wav"), adsAfterFirst);

    advance(30);
    tap(200, 300);
    advance(6);
    tap(200, 300);
    ASSERT_FALSE(classic().getGameOver());
    advance();
    EXPECT_EQ(classic().getScoreLabel()->getString(), "0");
    for (frames = 0; !classic().getGameOver() && frames < 60 * 30; ++frames) advance();
    ASSERT_TRUE(classic().getGameOver());
    EXPECT_GT(AdRequests(), adsAfterFirst);
}

// The way in: the title's Classic button, with the menus installed as they
// are in the application.
class ClassicFromTitleTest : public fwtest::GameFixture {
protected:
    void BeforeGame() override {
        GameHooks::Install(MenuManager::Instance());
        progress::Set(progress::FirstGDPRPrompt, 2);  // consent answered: no prompt over the title
    }
};

TEST_F(ClassicFromTitleTest, TheClassicButtonPushesClassicModeInItsOwnDesignSpace) {
    step(Game::SplashFrameCount + 1);
    eng::Menu* button = MenuManager::Instance()->GetClassicButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisibleInTree());
    eng::Node* item = button->getChildren().front().get();
    const eng::Vec2 centre =
        item->convertToWorldSpace({item->getContentSize().width / 2, item->getContentSize().height / 2});
    eng::Director& director = eng::Director::instance();
    ASSERT_EQ(director.sceneCount(), 1u);
    touchBegan(centre.x, centre.y);
    touchEnded(centre.x, centre.y);
    step();
    ASSERT_EQ(director.sceneCount(), 2u);
    auto* classic = dynamic_cast<CTClassic*>(director.getRunningScene()->getChildren().front().get());
    ASSERT_NE(classic, nullptr);
    EXPECT_EQ(director.getWinSize(), eng::Size(W, H));
    EXPECT_EQ(director.getContentScaleFactor(), 2.0f);

    // The game below gets no frames; classic mode hears the next tap.
    const double gameClock = game().GetTimePassed();
    step(10);
    EXPECT_EQ(game().GetTimePassed(), gameClock);
    touchBegan(100, 150);
    touchEnded(100, 150);
    EXPECT_EQ(classic->getBallBody()->GetType(), b2_dynamicBody);
    EXPECT_NEAR(Points(classic->getBarBody()).x, 100, 0.01);
    EXPECT_NEAR(Points(classic->getBarBody()).y, 150, 0.01);
}

// ---- layout on every profile ----

class ClassicLayoutTest : public ClassicTest, public ::testing::WithParamInterface<Profile> {
protected:
    Profile Device() const override { return GetParam(); }

    void ExpectInside(const eng::Rect& box, const char* what) const {
        const eng::Rect v = Visible();
        const float eps = 0.01f;
        EXPECT_GE(box.origin.x, v.origin.x - eps) << what;
        EXPECT_GE(box.origin.y, v.origin.y - eps) << what;
        EXPECT_LE(box.origin.x + box.size.width, v.origin.x + v.size.width + eps) << what;
        EXPECT_LE(box.origin.y + box.size.height, v.origin.y + v.size.height + eps) << what;
    }
};

TEST_P(ClassicLayoutTest, EverythingThePlayerNeedsIsOnScreen) {
    const eng::Rect v = Visible();
    advance();
    ExpectInside(classic().getTitleSprite()->getBoundingBox(), "title");
    ExpectInside(classic().getHowToSprite()->getBoundingBox(), "how to play");
    ExpectInside(classic().getScoreLabel()->getBoundingBox(), "score");

    // Both side lines stand where the player sees the ball touch them.
    b2Body* sides = classic().getSideLinesBody();
    int lines = 0;
    for (b2Fixture* f = sides->GetFixtureList(); f; f = f->GetNext(), ++lines) {
        b2AABB box = f->GetAABB(0);
        const float x = (box.lowerBound.x + box.upperBound.x) / 2 * 32;
        // A few points in, so the mark that shows the line is not cut in half.
        EXPECT_GE(x, v.origin.x + 4 - 1e-3f);
        EXPECT_LE(x, v.origin.x + v.size.width - 4 + 1e-3f);
    }
    EXPECT_EQ(lines, 2);

    // The spike rows: the teeth that face the ball show in full, and a ball
    // touching them is on screen.
    for (b2Body* spikes : classic().getSpikeBodies()) {
        const b2AABB box = spikes->GetFixtureList()->GetAABB(0);
        const float low = box.lowerBound.y * 32, high = box.upperBound.y * 32;
        const bool top = low > H / 2;
        const float innerFace = top ? low : high;
        EXPECT_GE(innerFace, v.origin.y) << (top ? "top" : "bottom");
        EXPECT_LE(innerFace, v.origin.y + v.size.height) << (top ? "top" : "bottom");
        const float shown = std::min(high, v.origin.y + v.size.height) - std::max(low, v.origin.y);
        EXPECT_GE(shown, 20.0f) << (top ? "top" : "bottom");
    }

    // Game over and the restart bar.
    Release();
    LoseNow();
    advance();
    ExpectInside(classic().getGameOverSprite()->getBoundingBox(), "game over");
    tap(200, 300);
    tap(200, 300);
    ASSERT_FALSE(classic().getGameOver());
    advance();
    ExpectInside(classic().getBallSprite()->getBoundingBox(), "ball");
}

TEST_P(ClassicLayoutTest, WhereNothingIsCutOffThePositionsAreTheDesignOnes) {
    const eng::Rect v = Visible();
    std::vector<float> rows;
    for (b2Body* spikes : classic().getSpikeBodies()) rows.push_back(Points(spikes).y);
    ASSERT_EQ(rows.size(), 2u);
    if (v.size.height >= H) {
        EXPECT_FLOAT_EQ(rows[0], H - 8);
        EXPECT_FLOAT_EQ(rows[1], 8);
    } else {
        // 4:3 screens show 427 of the 480 points: the rows move in to the visible edges.
        EXPECT_FLOAT_EQ(rows[0], v.origin.y + v.size.height - 8);
        EXPECT_FLOAT_EQ(rows[1], v.origin.y + 8);
    }
    if (v.size.width >= 270) {
        // Side lines at 0.1 W and 0.9 W.
        std::vector<float> xs;
        for (b2Fixture* f = classic().getSideLinesBody()->GetFixtureList(); f; f = f->GetNext()) {
            b2AABB box = f->GetAABB(0);
            xs.push_back((box.lowerBound.x + box.upperBound.x) / 2 * 32);
        }
        std::sort(xs.begin(), xs.end());
        EXPECT_NEAR(xs.front(), 32, 1e-3);
        EXPECT_NEAR(xs.back(), 288, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, ClassicLayoutTest,
                         ::testing::Values(kSmall, kPhone, kPhoneHd, kTablet, kTabletXl, kTallPhone),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
