// TouchInput: the backend's touch changes reach the dispatcher grouped per
// phase, in view coordinates; a shown ad (through the dispatcher) takes the
// touches that begin on it.
#include <gtest/gtest.h>

#include "platform/Ads.h"
#include "platform/Director.h"
#include "platform/Engine.h"
#include "platform/sdl/TouchInput.h"

using namespace eng;

// Records what a layer hears from the dispatcher. Each call becomes one string, the phase letter
// followed by id@x,y for each touch in it, so comparing `calls` checks grouping, order and
// coordinates together.
class TouchInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The height of 480 sets the y flip in the expected strings: a view y of 470 is reported
        // as 480 - 470 = 10.
        Director::instance().setFrameSize(Size(320, 480));
        scene = make<Scene>();
        layer = make<Layer>();
        scene->addChild(layer.get());
        auto listener = TouchListenerAllAtOnce::create();
        // Makes one handler per phase. The letter is captured by value because the handler runs
        // long after record() has returned.
        auto record = [this](char phase) {
            return [this, phase](const std::vector<Touch*>& touches, TouchEvent*) {
                std::string call(1, phase);
                for (Touch* t : touches) {
                    const Vec2 p = t->getLocation();
                    // The cast cuts off fractions, which loses nothing while the tests use whole
                    // coordinates.
                    call += " " + std::to_string(t->id) + "@" + std::to_string(static_cast<int>(p.x)) + "," +
                            std::to_string(static_cast<int>(p.y));
                }
                calls.push_back(call);
            };
        };
        listener->onTouchesBegan = record('b');
        listener->onTouchesMoved = record('m');
        listener->onTouchesEnded = record('e');
        listener->onTouchesCancelled = record('c');
        EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, layer.get());
        Director::instance().runWithScene(scene.get());
    }
    Engine engine;  // fresh for each test, and gone after what it holds
    Ref<Scene> scene;
    Ref<Layer> layer;
    std::vector<std::string> calls;
    TouchInput input;
};

// Seven changes must arrive as three calls. Touch 0 appears once in the move call, at its last
// place: 480 - 450 = 30.
TEST_F(TouchInputTest, ChangesOfOnePhaseGoOutTogetherInGLCoordinates) {
    input.began(0, Vec2(10, 470));
    input.began(1, Vec2(300, 20));
    input.moved(0, Vec2(11, 460));
    input.moved(0, Vec2(12, 450));  // collapses into one move
    input.moved(1, Vec2(290, 30));
    input.flush();
    input.ended(0, Vec2(12, 450));
    input.ended(1, Vec2(290, 30));
    input.flush();
    EXPECT_EQ(calls, (std::vector<std::string>{"b 0@10,10 1@300,460", "m 0@12,30 1@290,450", "e 0@12,30 1@290,450"}));
}

// Touch 4 never began, so its move and end leave no trace. The repeated begin of touch 2 must not
// shift it either: the call reports x 1, not 5.
TEST_F(TouchInputTest, MovesAndEndsOfUnknownTouchesAreDropped) {
    input.moved(4, Vec2(1, 1));
    input.ended(4, Vec2(1, 1));
    input.began(2, Vec2(1, 479));
    input.began(2, Vec2(5, 479));  // a repeat begin is ignored
    input.flush();
    EXPECT_TRUE(input.isDown(2));
    EXPECT_EQ(calls, (std::vector<std::string>{"b 2@1,1"}));
}

// The move to (20, 460) is not flushed before cancelAll, yet the cancel must carry it: 480 - 460 =
// 20. Only the last call is compared, so the test does not fix what goes out before the cancel.
TEST_F(TouchInputTest, CancelAllCancelsTheHeldTouchesAtTheirLastPlace) {
    input.began(0, Vec2(10, 470));
    input.moved(0, Vec2(20, 460));
    input.cancelAll();
    EXPECT_EQ(input.touchesDown(), 0u);
    EXPECT_EQ(calls.back(), "c 0@20,20");
}

TEST_F(TouchInputTest, ATouchBeganUnderAShownAdClosesItAndNeverReachesTheGame) {
    AdPlugin& ads = AdPlugin::instance();
    AdConfig config;
    // No time passes in this test, so the ad must be ready at once for show() to work.
    config.secondsUntilReady = 0;
    ads.setConfig(config);
    ads.uncap();
    ads.setGDPR(true);
    ads.init();
    input.began(0, Vec2(100, 100));  // began before the ad: stays the game's
    input.flush();
    ads.show("interstitial");
    ASSERT_TRUE(ads.isShowing());
    input.began(1, Vec2(50, 50));
    input.flush();
    EXPECT_FALSE(ads.isShowing());
    // The ad is already closed here, but touch 1 began on it, so its move and end must stay hidden
    // from the layer too. Touch 0 began earlier and still gets its end.
    input.moved(1, Vec2(60, 60));
    input.ended(1, Vec2(60, 60));
    input.ended(0, Vec2(100, 100));
    input.flush();
    EXPECT_EQ(calls, (std::vector<std::string>{"b 0@100,380", "e 0@100,380"}));
}
