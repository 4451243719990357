// Every-frame and once-after-delay calls; cleanup and destruction stop them;
// only the running scene is updated.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "platform/Director.h"
#include "platform/Node.h"
#include "platform/Scheduler.h"

using namespace eng;

namespace {

// Each test schedules callbacks on nodes, advances the director by whole frames and compares how
// often the callbacks ran. The fixture makes one scene the running one before the test body
// starts, so a node counts as active once it is added to that scene. Callbacks capture the test's
// counters by reference, so no frame may run after those locals are gone.
class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = make<Scene>();
        Director::instance().runWithScene(scene.get());
    }
    // The null renderer advances time without a draw list. At the default step, 6 frames make 0.1
    // s.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) Director::instance().mainLoop(dt, nullptr);
    }
    // Declared before scene, so it is built first and destroyed last: the scene reference is
    // released while the engine state still exists.
    fwtest::EngineFixtureState engine;
    Ref<Scene> scene;
};

}  // namespace

TEST_F(SchedulerTest, EveryFrameCallGetsTheFrameTime) {
    auto n = make<Node>();
    scene->addChild(n);
    std::vector<float> dts;
    // With no key given, the call is filed under "update", the name used to query and stop it
    // below.
    n->schedule([&](float dt) { dts.push_back(dt); });
    frames(3, 0.02f);
    ASSERT_EQ(dts.size(), 3u);
    EXPECT_FLOAT_EQ(dts[0], 0.02f);
    EXPECT_TRUE(n->isScheduled("update"));
    n->unschedule("update");
    frames(2);
    EXPECT_EQ(dts.size(), 3u);
    EXPECT_FALSE(n->isScheduled("update"));
}

TEST_F(SchedulerTest, OnceAfterDelayRunsExactlyOnceWhenTheDelayHasPassed) {
    auto n = make<Node>();
    scene->addChild(n);
    int calls = 0;
    // The sixth frame lands right on the delay, so a call that came one frame late would fail
    // here.
    n->scheduleOnce([&](float) { ++calls; }, 0.1f, "consent");
    frames(5);  // 0.083 s
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(n->isScheduled("consent"));
    frames(1);  // 0.1 s
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(n->isScheduled("consent"));
    frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, SameKeyReplacesTheEarlierCall) {
    auto n = make<Node>();
    scene->addChild(n);
    int a = 0, b = 0;
    n->schedule([&](float) { ++a; }, "k");
    n->schedule([&](float) { ++b; }, "k");
    frames(2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
}

TEST_F(SchedulerTest, RemovalWithCleanupStopsTheNodeAndItsDescendants) {
    auto parent = make<Node>();
    auto child = make<Node>();
    parent->addChild(child);
    scene->addChild(parent);
    int p = 0, c = 0, once = 0;
    parent->schedule([&](float) { ++p; });
    child->schedule([&](float) { ++c; });
    // Due after three frames, so it is still pending when the parent is removed after one; the ten
    // later frames would fire it had it survived.
    child->scheduleOnce([&](float) { ++once; }, 0.05f, "later");
    frames(1);
    // The local references keep both nodes alive, so it is the cleanup that stops the calls, not
    // destruction.
    scene->removeChild(parent.get(), true);
    scene->addChild(parent);  // back in the scene, but its calls were cleaned up
    frames(10);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(once, 0);
}

TEST_F(SchedulerTest, RemovalWithoutCleanupKeepsCallsForLater) {
    auto n = make<Node>();
    scene->addChild(n);
    int calls = 0;
    n->schedule([&](float) { ++calls; });
    scene->removeChild(n.get(), false);
    frames(3);  // not in the running scene: not called
    EXPECT_EQ(calls, 0);
    scene->addChild(n);
    frames(2);
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, DestructionStopsCalls) {
    int calls = 0;
    {
        auto n = make<Node>();
        scene->addChild(n);
        n->schedule([&](float) { ++calls; });
        frames(1);
        // Drops the scene's reference; the end of the block then drops the last one.
        n->removeFromParent();
    }
    EXPECT_EQ(Scheduler::instance().size(), 0u);
    frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, ANodeMayRemoveItselfOrOthersDuringTheTick) {
    auto a = make<Node>();
    auto b = make<Node>();
    scene->addChild(a);
    scene->addChild(b);
    int bCalls = 0;
    Node* bp = b.get();
    // A raw pointer is captured so that the callback does not keep b alive. a was added first, so
    // b dies in the middle of a tick in which its own call was still due.
    a->schedule([&, bp](float) { bp->removeFromParent(); });
    b->schedule([&](float) { ++bCalls; });
    b.reset();  // only the scene holds b now: removal destroys it
    Node* ap = a.get();
    a.reset();
    frames(1);
    EXPECT_EQ(bCalls, 0);
    EXPECT_EQ(scene->getChildren().size(), 1u);
    // a removes itself in its own call.
    ap->schedule([ap](float) { ap->removeFromParent(); });
    // The new call took over the default key, replacing the one that held a pointer to the
    // destroyed b. The scene is a's sole owner, so a is destroyed while its own callback runs.
    frames(2);
    EXPECT_TRUE(scene->getChildren().empty());
}

TEST_F(SchedulerTest, OnlyTheRunningSceneIsUpdated) {
    auto below = make<Node>();
    scene->addChild(below);
    int belowCalls = 0, belowOnce = 0;
    below->schedule([&](float) { ++belowCalls; });
    below->scheduleOnce([&](float) { ++belowOnce; }, 0.05f, "once");
    auto top = make<Scene>();
    auto topNode = make<Node>();
    top->addChild(topNode);
    int topCalls = 0;
    topNode->schedule([&](float) { ++topCalls; });
    Director::instance().pushScene(top.get());
    frames(30);
    EXPECT_EQ(belowCalls, 0);
    EXPECT_EQ(belowOnce, 0);  // its timer does not run while paused
    EXPECT_EQ(topCalls, 30);
    Director::instance().popScene();
    // Two frames give 0.033 s of the 0.05 s delay and two more give 0.067 s. Had time counted
    // under the pushed scene, the call would have come at once.
    frames(2);
    EXPECT_EQ(belowCalls, 2);
    EXPECT_EQ(belowOnce, 0);
    frames(2);
    EXPECT_EQ(belowOnce, 1);
    EXPECT_EQ(topCalls, 30);
}

TEST_F(SchedulerTest, CallsAddedDuringATickStartNextFrame) {
    auto n = make<Node>();
    scene->addChild(n);
    int inner = 0;
    n->scheduleOnce([&](float) { n->schedule([&](float) { ++inner; }, "inner"); }, 0, "outer");
    frames(1);
    EXPECT_EQ(inner, 0);
    frames(1);
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, StoppedDirectorRunsNothing) {
    auto n = make<Node>();
    scene->addChild(n);
    int calls = 0;
    n->schedule([&](float) { ++calls; });
    // The schedule is kept while stopped, and the missed frames are not made up: three frames
    // after the restart give exactly three calls.
    Director::instance().stopAnimation();
    frames(3);
    EXPECT_EQ(calls, 0);
    Director::instance().startAnimation();
    frames(3);
    EXPECT_EQ(calls, 3);
}
