// Start-up, the frame loop, the splash, body-to-node sync and touches.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "game/Constants.h"
#include "game/GameData.h"
#include "game/GameHooks.h"
#include "game/GameObject.h"
#include "objects/Ball.h"
#include "objects/Paddle.h"
#include "objects/Wall.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Director.h"
#include "platform/Touch.h"
#include "progress/Keys.h"
#include "tests/game/RecordingHooks.h"
#include "tests/support/GameFixture.h"

namespace {

using CountingHooks = gametest::RecordingHooks;

// The hooks go in before the game is built, so calls made during its start-up are counted too;
// hooks.starts is already 1 when a test body begins.
class GameSpineTest : public fwtest::GameFixture {
protected:
    void BeforeGame() override { GameHooks::Install(&hooks); }
    CountingHooks hooks;
};

}  // namespace

// The position in the list is part of what is checked, so adding or reordering objects means
// updating this table. Each object must also be a child of the game and be reachable from its own
// body.
TEST_F(GameSpineTest, BuildsNineObjectsInOrder) {
    const char* expected[] = {"Ball", "Paddle", "Wall", "Wall", "Wall", "Wall", "DarkHole", "PowerUp", "BallGhost"};
    ASSERT_EQ(game().GetObjects().size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_STREQ(game().GetObjects()[i]->getType(), expected[i]) << i;
        EXPECT_EQ(game().GetObjects()[i]->getParent(), &game());
        EXPECT_EQ(GameObject::FromBody(game().GetObjects()[i]->getBody()), game().GetObjects()[i].get());
    }
    const auto walls = game().GetWalls();
    ASSERT_EQ(walls.size(), 4u);
    // Walls come back in the order they were built: top, bottom, right, left.
    const int sides[] = {Wall::SIDE_TOP, Wall::SIDE_BOTTOM, Wall::SIDE_RIGHT, Wall::SIDE_LEFT};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(walls[i]->GetWallSide(), sides[i]);
    EXPECT_EQ(game().GetBallObject()->GetSpeed(), 0.0f);
    EXPECT_EQ(hooks.starts, 1);
    EXPECT_TRUE(game().GetOnTitleScreen());
    EXPECT_FALSE(game().GetGameStartedAtLeastOnce());
}

TEST_F(GameSpineTest, InitPreparesWorldStoreAndSounds) {
    b2World* world = game().getWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_FLOAT_EQ(world->GetGravity().y, -10.0f);
    EXPECT_TRUE(world->GetAllowSleeping());
    EXPECT_TRUE(world->GetContinuousPhysics());
    EXPECT_TRUE(store().getBoolForKey("notTheFirstTimeGameRan"));
    for (const char* sound : {"HitWallSound1.wav", "explosion3.wav", "ButtonPressed.wav", "PausedSound.wav",
                              "HitPaddleSound.wav", "DarkHoleSound.wav"})
        EXPECT_TRUE(eng::Audio::instance().isPreloaded(sound)) << sound;
}

TEST_F(GameSpineTest, SplashEndsOnThe150thFrameExactlyOnce) {
    ASSERT_NE(game().GetLogo(), nullptr);
    const eng::Size visible = eng::Director::instance().getVisibleSize();
    EXPECT_EQ(game().GetLogo()->getPosition(), eng::Vec2(visible.width / 2, visible.height / 2));

    // One frame short of the end: the logo must still be fully opaque and the menus not yet
    // started.
    step(149);
    EXPECT_EQ(game().GetSplashFrames(), 149);
    EXPECT_EQ(game().GetLogo()->getOpacity(), 255);
    EXPECT_EQ(hooks.startMenus, 0);

    step(1);
    EXPECT_EQ(game().GetSplashFrames(), 150);
    EXPECT_EQ(game().GetLogo()->getOpacity(), 0);
    EXPECT_EQ(game().GetLogo()->getParent(), &game());  // stays, invisible
    EXPECT_EQ(hooks.startMenus, 1);
    EXPECT_TRUE(store().hasKey("BackgroundSelected"));  // SetBackground(false) ran

    // The counter moves on once more to 151 and then stops, so it cannot equal 150 a second time
    // and start the menus again. The tick hook keeps running: 150 + 200 = 350.
    step(200);
    EXPECT_EQ(game().GetSplashFrames(), 151);
    EXPECT_EQ(hooks.startMenus, 1);
    EXPECT_EQ(hooks.ticks, 350);
}

TEST_F(GameSpineTest, FrameClockCountsFramesNotTime) {
    step(10);
    EXPECT_NEAR(game().GetTimePassed(), 10 * TIME_PASSED_INCREMENT, 1e-6f);
    const double before = game().GetTimePassed();
    // A frame of zero length still advances the clock, because each tick adds a fixed increment
    // whatever time it is given.
    game().tick(0.0f);
    EXPECT_GT(game().GetTimePassed(), before);

    // Still a new value every frame after weeks of frames (32768 is where a
    // float would stop growing by 0.001).
    game().SetTimePassed(40000.0);
    for (int i = 0; i < 5; ++i) {
        const double previous = game().GetTimePassed();
        step(1);
        ASSERT_GT(game().GetTimePassed(), previous);
    }
}

TEST_F(GameSpineTest, BodiesAreCopiedOntoTheirNodes) {
    auto node = eng::make<GameObject>();
    b2BodyDef def;
    def.type = b2_staticBody;
    // World units become 32 pixels each, so (2, 3) must put the node at (64, 96). The body is
    // static, so gravity cannot disturb these numbers during the step.
    def.position.Set(2.0f, 3.0f);
    def.angle = b2_pi / 2;
    b2Body* body = game().getWorld()->CreateBody(&def);
    // This link is what lets the step find the node. The second body below goes without one, to
    // show that the copying skips it.
    GameObject::AttachTo(body, node.get());

    b2BodyDef bare;
    bare.type = b2_dynamicBody;
    b2Body* anonymous = game().getWorld()->CreateBody(&bare);  // no user data: stepped, never copied
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    anonymous->CreateFixture(&circle, 1.0f);

    step(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 64.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 96.0f);
    EXPECT_NEAR(node->getRotation(), -90.0f, 1e-3f);  // counter-clockwise radians to clockwise degrees
    EXPECT_LT(anonymous->GetPosition().y, 0.0f);      // gravity moved it

    // The new transform must reach the node on the next step: 1 unit gives 32 pixels, and -pi/4
    // radians gives +45 degrees because the sign flips.
    body->SetTransform(b2Vec2(1, 1), -b2_pi / 4);
    step(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 32.0f);
    EXPECT_NEAR(node->getRotation(), 45.0f, 1e-3f);

    // The attached body goes while its node is still alive, since a later step would copy onto
    // that node. A null body must be accepted, and the last step shows that the world still runs
    // after the removals.
    game().destroyPhysicsBody(body);
    game().destroyPhysicsBody(anonymous);
    game().destroyPhysicsBody(nullptr);
    step(1);
}

TEST_F(GameSpineTest, NoConsentAnswerSchedulesThePrompt) {
    step(3);
    EXPECT_EQ(hooks.dialogs, 0);  // 0.1 s has not passed yet
    step(5);
    EXPECT_EQ(hooks.dialogs, 1);
    EXPECT_EQ(hooks.dialogText, "Can we use your data to tailor\nads for you? (Age 16+ required)");
    EXPECT_EQ(progress::Get(progress::WhatToUnlock), 3030303);
    EXPECT_TRUE(eng::AdPlugin::instance().calls().empty());  // no ads before the answer
    // The prompt is scheduled once and does not repeat, so sixty more frames without an answer
    // leave the count at 1.
    step(60);
    EXPECT_EQ(hooks.dialogs, 1);
}

TEST_F(GameSpineTest, TouchesBeforeTheBallIsShownOnlySetTheFlag) {
    Paddle* paddle = game().GetPaddle();
    // The starting points are recorded, not assumed, so the test does not depend on what the
    // paddle starts with.
    const float firstX = paddle->GetFirstXTouch(), firstY = paddle->GetFirstYTouch();
    touchBegan(100, 200);
    EXPECT_TRUE(game().GetScreenIsBeingTouched());
    touchMoved(300, 400);
    EXPECT_EQ(paddle->GetFirstXTouch(), firstX);
    EXPECT_EQ(paddle->GetFirstYTouch(), firstY);
    EXPECT_NE(paddle->GetLastXTouch(), 300.0f);
    touchEnded(300, 400);
    EXPECT_FALSE(game().GetScreenIsBeingTouched());

    // After the splash, on the title screen, still nothing.
    step(151);
    touchBegan(100, 200);
    EXPECT_EQ(paddle->GetFirstXTouch(), firstX);
    touchEnded(100, 200);
}

TEST_F(GameSpineTest, TouchesDuringAGameDriveThePaddle) {
    // The splash has to be over before a game is started.
    step(150);
    StartGame();
    Paddle* paddle = game().GetPaddle();
    touchBegan(100, 200);
    EXPECT_FLOAT_EQ(paddle->GetFirstXTouch(), 100);
    EXPECT_FLOAT_EQ(paddle->GetFirstYTouch(), 200);
    EXPECT_FLOAT_EQ(paddle->GetLastXTouch(), 100);  // a fresh gesture has zero length
    EXPECT_FLOAT_EQ(paddle->GetLastYTouch(), 200);
    // The gesture is kept as two points. The first stays at (100, 200) as the anchor and the last
    // follows the finger, so this swipe is 60 by 80, a length of 100.
    touchMoved(160, 280);
    EXPECT_FLOAT_EQ(paddle->GetFirstXTouch(), 100);
    EXPECT_FLOAT_EQ(paddle->GetLastXTouch(), 160);
    EXPECT_FLOAT_EQ(paddle->GetLastYTouch(), 280);
    EXPECT_TRUE(game().GetScreenIsBeingTouched());
    touchEnded(160, 280);
    EXPECT_FALSE(game().GetScreenIsBeingTouched());
    EXPECT_FLOAT_EQ(paddle->GetLastXTouch(), 160);  // the ended touch changes no point

    // Two fingers: the last touch of the list decides; lifting one clears the flag.
    harness().touchesBegan({{10, 20}, {30, 40}});
    EXPECT_FLOAT_EQ(paddle->GetFirstXTouch(), 30);
    harness().touchesEnded({{10, 20}});
    EXPECT_FALSE(game().GetScreenIsBeingTouched());
}

TEST_F(GameSpineTest, TouchesAfterGameOverLeaveThePaddleAlone) {
    step(150);
    StartGame();
    game().InitGameOver();
    Paddle* paddle = game().GetPaddle();
    // Read after InitGameOver(), so the comparison covers just the touches that follow. The
    // touched flag must still follow the finger even though the points stay frozen.
    const float x = paddle->GetFirstXTouch(), lastX = paddle->GetLastXTouch();
    touchBegan(111, 222);
    touchMoved(333, 444);
    EXPECT_EQ(paddle->GetFirstXTouch(), x);
    EXPECT_EQ(paddle->GetLastXTouch(), lastX);
    EXPECT_TRUE(game().GetScreenIsBeingTouched());
    touchEnded(333, 444);
    EXPECT_FALSE(game().GetScreenIsBeingTouched());
}

TEST_F(GameSpineTest, TutorialAdvancesOnlyOnASwipeLongerThan30) {
    step(150);
    StartGame();
    // The swipe is checked when the tutorial is showing and its index is 0. The last part of this
    // test changes the index to show that the check then stops.
    hooks.showTutorial = true;
    hooks.tutorialIndex = 0;

    // The length must exceed 30: from 100 to 130 is exactly 30 and does not count, while 130.01
    // just does.
    touchBegan(100, 100);
    touchMoved(130, 100);  // exactly 30
    touchEnded(130, 100);
    EXPECT_EQ(hooks.tutorialCalls, 0);

    touchBegan(100, 100);
    // The move is what lengthens the gesture. Ending a touch changes no point, so without this
    // line the length would stay zero and the step would not advance.
    touchMoved(130.01f, 100);
    touchEnded(130.01f, 100);
    EXPECT_EQ(hooks.tutorialCalls, 1);

    hooks.tutorialIndex = 1;  // a later step: no check
    touchBegan(100, 100);
    touchMoved(300, 100);
    touchEnded(300, 100);
    EXPECT_EQ(hooks.tutorialCalls, 1);
}

TEST_F(GameSpineTest, EveryEndedTouchOfAnEventChecksTheTutorialSwipe) {
    step(150);
    StartGame();
    hooks.showTutorial = true;
    hooks.tutorialIndex = 0;

    // A tap leaves the gesture at zero length: no step.
    touchBegan(200, 200);
    touchEnded(200, 200);
    EXPECT_EQ(hooks.tutorialCalls, 0);

    // One long swipe, then two fingers lifted in one event: one call per touch.
    touchBegan(100, 100);
    touchMoved(100, 180);
    // The check uses the paddle's stored gesture, here 80 long from (100, 100) to (100, 180), not
    // the position of the lifted touch. The second touch therefore counts as well, although
    // nothing began or moved at (400, 400).
    harness().touchesEnded({{100, 180}, {400, 400}});
    EXPECT_EQ(hooks.tutorialCalls, 2);
}

TEST_F(GameSpineTest, ACancelledTouchLeavesTheScreenMarkedAsTouched) {
    step(150);
    StartGame();
    touchBegan(100, 100);
    ASSERT_TRUE(game().GetScreenIsBeingTouched());
    // Sent straight to the dispatcher, which measures y from the opposite edge to the fixture's
    // helpers: 1280 - 100 = 1180 is the point touched above.
    eng::EventDispatcher::instance().touchesCancelled({eng::Touch{0, eng::Vec2(100, 1180)}});
    EXPECT_TRUE(game().GetScreenIsBeingTouched());  // no cancelled callback is listened to
    // The flag is a single switch, not a count of fingers, so beginning and ending a different
    // touch is enough to clear the mark left by the cancelled one.
    touchBegan(50, 50, 1);
    touchEnded(50, 50, 1);
    EXPECT_FALSE(game().GetScreenIsBeingTouched());
}

// --- Stored background index ---------------------------------------------------

namespace {
// The pair holds the stored index and the index the game should use for it. The value is stored
// before the game is built, as if left by an earlier run.
class StoredBackgroundTest : public fwtest::GameFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void BeforeGame() override { progress::Set(progress::BackgroundSelected, GetParam().first); }
};
}  // namespace

TEST_P(StoredBackgroundTest, OutOfRangeReadsAsZero) {
    const int expected = GetParam().second;
    EXPECT_EQ(game().GetBackgroundSelected(), expected);
    // The picture is put up when the splash ends, so the children can be checked only after 150
    // frames.
    step(150);
    for (int index = 1; index <= 4; ++index)
        EXPECT_EQ(game().getChildByTag(Game::BackgroundTagBase + index) != nullptr, index == expected) << index;
    // The store must agree with the game afterwards: a stored 100 reads back as 0.
    EXPECT_EQ(progress::Get(progress::BackgroundSelected), expected);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredBackgroundTest,
                         ::testing::Values(std::pair{0, 0}, std::pair{2, 2}, std::pair{4, 4}, std::pair{5, 0},
                                           std::pair{100, 0}, std::pair{-1, 0}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so -1 becomes "storedMinus1" instead of carrying a minus
                             // sign.
                             const int stored = info.param.first;
                             return "stored" +
                                    (stored < 0 ? "Minus" + std::to_string(-stored) : std::to_string(stored));
                         });

// --- Consent answers given in an earlier run -------------------------------------

namespace {
// The pair holds the stored answer and the consent flag the ad plugin should receive: 1 gives
// false and 2 gives true.
class ConsentTest : public fwtest::GameFixture, public ::testing::WithParamInterface<std::pair<int, bool>> {
protected:
    void BeforeGame() override {
        progress::Set(progress::FirstGDPRPrompt, GetParam().first);
        GameHooks::Install(&hooks);
    }
    CountingHooks hooks;
};
}  // namespace

TEST_P(ConsentTest, AnsweredConsentSetsTheFlagThenInitialises) {
    const auto& calls = eng::AdPlugin::instance().calls();
    // The order matters as much as the calls: the consent flag has to reach the plugin before it
    // initialises. This assertion also keeps the two index reads below in range.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], GetParam().second ? "setGDPR(true)" : "setGDPR(false)");
    EXPECT_EQ(calls[1], "init");
    // Well past the eight frames within which an unanswered prompt appears, so a dialog that was
    // wrongly scheduled would show up here.
    step(30);
    EXPECT_EQ(hooks.dialogs, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentTest, ::testing::Values(std::pair{1, false}, std::pair{2, true}),
                         [](const auto& info) { return "stored" + std::to_string(info.param.first); });

namespace {
// A stored answer that is none of 0, 1 and 2 records no answer at all.
class UnreadableConsentTest : public fwtest::GameFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void BeforeGame() override {
        // Written as raw text so that values which are not numbers, such as "yes", can be stored
        // too.
        store().setStringForKey("FirstGDPRPrompt", GetParam());
        GameHooks::Install(&hooks);
    }
    CountingHooks hooks;
};
}  // namespace

TEST_P(UnreadableConsentTest, AsksAgainAndStartsNoAds) {
    step(8);
    EXPECT_EQ(hooks.dialogs, 1);
    EXPECT_EQ(hooks.dialogText, "Can we use your data to tailor\nads for you? (Age 16+ required)");
    EXPECT_TRUE(eng::AdPlugin::instance().calls().empty());
    EXPECT_EQ(store().getStringForKey("FirstGDPRPrompt"), GetParam());  // kept until the player answers
}

// The last value is 2^32 + 1. Cut down to 32 bits it would become 1 and pass for a real answer, so
// it checks that the number is not wrapped.
INSTANTIATE_TEST_SUITE_P(Values, UnreadableConsentTest, ::testing::Values("7", "-1", "yes", "4294967297"));

// --- What the splash looks like ----------------------------------------------------

namespace {
// Starts inside out, with left and top huge and right and bottom at -1, so the first lit pixel
// sets all four edges. If no pixel is lit, right stays negative and the box counts as empty. The
// edges are inclusive.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};
// Bounding box of the pixels brighter than a dim threshold.
Box litBox(const eng::Image& image) {
    Box box;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            // The threshold is on the sum of red, green and blue; alpha is ignored. Channels of
            // 40, 40 and 39 add up to 119 and are skipped, while 40, 40 and 40 count as lit.
            if (p[0] + p[1] + p[2] < 120) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}
}  // namespace

TEST_F(GameSpineTest, SplashLogoIsDrawnCentredAndGoesAtFrame150) {
    // Frame 100 lies inside the splash, and the 50 frames further down bring the count to 150,
    // where the logo disappears.
    step(100);
    eng::Image frame;
    ASSERT_TRUE(harness().readFrame(frame));
    const Box logo = litBox(frame);
    ASSERT_FALSE(logo.empty()) << "nothing drawn at frame 100";
    EXPECT_NEAR((logo.left + logo.right) / 2.0, frame.width / 2.0, 24);
    EXPECT_NEAR((logo.top + logo.bottom) / 2.0, frame.height / 2.0, 24);

    step(50);
    ASSERT_TRUE(harness().readFrame(frame));
    EXPECT_TRUE(litBox(frame).empty()) << "the logo is still shown after the splash (no background stored)";
}

TEST_F(GameSpineTest, TypeTagsAndParentLookup) {
    auto loose = eng::make<GameObject>();
    EXPECT_STREQ(loose->getType(), "GameObject");
    EXPECT_EQ(loose->getParentNode(), nullptr);
    // A plain node is a parent but not the game, so the lookup still has to give null.
    auto holder = eng::make<eng::Node>();
    holder->addChild(loose.get());
    EXPECT_EQ(loose->getParentNode(), nullptr);
    EXPECT_EQ(game().GetObjects()[0]->getParentNode(), &game());

    EXPECT_TRUE(GameObject::IsType("Ball", "Ball"));
    // One name is the start of the other, so both directions are tried: a comparison of the
    // beginning alone would mix up the ball and its ghost.
    EXPECT_FALSE(GameObject::IsType("BallGhost", "Ball"));
    EXPECT_FALSE(GameObject::IsType("Ball", "BallGhost"));
    const std::string copy = "Wall";  // compared by text, not by address
    EXPECT_TRUE(GameObject::IsType(copy.c_str(), "Wall"));
    EXPECT_FALSE(GameObject::IsType(nullptr, "Wall"));
}
