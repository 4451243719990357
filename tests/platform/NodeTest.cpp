// The scene tree: draw order, nested transforms, visibility, colour cascade,
// enter/exit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "FakeBackend.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/Node.h"
#include "platform/Renderer.h"
#include "platform/Sprite.h"
#include "platform/UsageCheck.h"

using namespace eng;

namespace {

// Checks the scene tree by building small trees and looking at what drawing leaves behind: names
// in a log, or quads and batches in a Renderer. A tree is drawn either through Director, with
// runWithScene before mainLoop, or by calling visit directly with an identity transform, which
// needs no running scene. The fixture ChildListDuringVisit extends this one and changes child
// lists from inside a draw call, collecting the errors that are reported. The engine state with
// its fake backend is a member here, so each test gets a fresh one.
class NodeTest : public ::testing::Test {
protected:
    // As a base class member it is built before the members of a derived fixture and destroyed
    // after them, so nodes held there live entirely within the engine's lifetime.
    fwtest::EngineFixtureState engine;
};

// Records the order in which nodes are drawn.
class Probe : public Node {
public:
    // The log is borrowed, not owned: it has to outlive the probe, which is why the tests declare
    // it before the tree.
    Probe(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // Adds no quads; one entry in the log stands for one draw call.
    void draw(Renderer&, const Affine& t, uint32_t) override {
        m_log->push_back(m_name);
        lastTransform = t;
    }
    Affine lastTransform;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// Compares each component on its own. The tolerance absorbs the rounding that sine and cosine
// leave in a rotated float position.
void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace

// Children with a negative z are drawn before their parent, the others after it, and equal z keeps
// the order of insertion. The children are added out of order on purpose: z1-first goes in first
// but is drawn after both z0 nodes, which were added later.
TEST_F(NodeTest, DrawsByZOrderThenInsertionOrder) {
    std::vector<std::string> log;
    auto scene = make<Scene>();
    auto parent = make<Probe>(&log, "parent");
    scene->addChild(parent);
    parent->addChild(make<Probe>(&log, "z1-first"), 1);
    parent->addChild(make<Probe>(&log, "z-2"), -2);
    parent->addChild(make<Probe>(&log, "z0-a"), 0);
    parent->addChild(make<Probe>(&log, "z1-second"), 1);
    parent->addChild(make<Probe>(&log, "z-1"), -1);
    parent->addChild(make<Probe>(&log, "z0-b"), 0);
    // mainLoop draws the running scene, so the scene has to be handed over before the frame.
    Director::instance().runWithScene(scene.get());
    Renderer r;
    Director::instance().mainLoop(1 / 60.f, &r);
    const std::vector<std::string> expected = {"z-2", "z-1", "parent", "z0-a", "z0-b", "z1-first", "z1-second"};
    EXPECT_EQ(log, expected);
}

// Both children start at z 0, where insertion order would give a, b. Raising a to 5 after it was
// added has to move it behind b in the drawing order.
TEST_F(NodeTest, ChangingZOrderReordersDrawing) {
    std::vector<std::string> log;
    auto root = make<Scene>();
    auto a = make<Probe>(&log, "a");
    auto b = make<Probe>(&log, "b");
    root->addChild(a, 0);
    root->addChild(b, 0);
    a->setLocalZOrder(5);
    Renderer r;
    root->visit(r, Affine::identity(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

// Hiding a node prunes its whole subtree from the visit, while its siblings are still drawn.
TEST_F(NodeTest, HiddenNodeAndItsChildrenDoNotDraw) {
    std::vector<std::string> log;
    auto root = make<Scene>();
    auto hidden = make<Probe>(&log, "hidden");
    hidden->addChild(make<Probe>(&log, "child-of-hidden"));
    root->addChild(hidden);
    root->addChild(make<Probe>(&log, "shown"));
    hidden->setVisible(false);
    Renderer r;
    root->visit(r, Affine::identity(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"shown"}));
    // The child's own visibility was never touched, so the false answer has to come from its
    // hidden ancestor.
    EXPECT_FALSE(hidden->getChildren()[0]->isVisibleInTree());
}

// A local point is taken relative to the anchor, scaled, moved by the child's position, then
// rotated and moved by the parent. For (11,5): minus the anchor (10,5) is (1,0), doubled (2,0),
// plus (10,0) is (12,0), turned clockwise (0,-12), plus (100,50) is (100,38).
TEST_F(NodeTest, NestedTransformsComposePositionRotationScaleAnchor) {
    auto parent = make<Node>();
    parent->setPosition(100, 50);
    parent->setRotation(90);  // clockwise
    auto child = make<Node>();
    child->setContentSize({20, 10});
    // The anchor is a fraction of the content size: half of 20 by 10 is the local point (10,5),
    // the one that lands exactly on the child's position.
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    child->setScale(2);
    parent->addChild(child);

    // Child's anchor point sits at its position in the parent: (10,0) in the
    // parent, rotated 90 degrees clockwise -> (0,-10), moved by (100,50).
    expectNear(child->convertToWorldSpace({10, 5}), {100, 40});
    // Its local +x axis, scaled by 2 and rotated clockwise, points down.
    expectNear(child->convertToWorldSpace({11, 5}), {100, 38});
    // Local +y points right (+x) after a clockwise quarter turn.
    expectNear(child->convertToWorldSpace({10, 6}), {102, 40});
    // Round trip.
    expectNear(child->convertToNodeSpace(child->convertToWorldSpace({3, 7})), {3, 7});
}

// A clockwise turn by 90 maps (x,y) to (y,-x), so up becomes right. The node has no content size,
// so the anchor adds no offset. The half turn comes out alike in either direction; the two quarter
// turns are what pin down the sign.
TEST_F(NodeTest, RotationIsClockwiseInDegrees) {
    auto n = make<Node>();
    n->setRotation(90);
    expectNear(n->convertToWorldSpace({0, 1}), {1, 0});
    n->setRotation(-90);
    expectNear(n->convertToWorldSpace({0, 1}), {-1, 0});
    n->setRotation(180);
    expectNear(n->convertToWorldSpace({1, 0}), {-1, 0});
}

// Follows a transform from the nodes to the final vertices: the holder's scale shrinks both the
// sprite's offset and its picture. The top-right corner is (200,300) + 0.5 * ((40,0) + (32,16)) =
// (236,308).
TEST_F(NodeTest, DrawReceivesWorldTransformOfNestedSprite) {
    auto scene = make<Scene>();
    auto holder = make<Node>();
    holder->setPosition(200, 300);
    holder->setScale(0.5f);
    scene->addChild(holder);
    auto sprite = Sprite::create("ball.png");  // 64x32, anchor centre
    ASSERT_TRUE(sprite);
    sprite->setPosition(40, 0);
    holder->addChild(sprite);
    Director::instance().runWithScene(scene.get());
    Renderer r;
    Director::instance().mainLoop(1 / 60.f, &r);
    // Fatal, because the vertices are indexed below; corners 0 and 2 of a quad lie diagonally
    // opposite.
    ASSERT_EQ(r.quadCount(), 1u);
    const auto& v = r.vertices();
    // Bottom-left corner: holder (200,300) + 0.5 * ((40,0) - (32,16)).
    EXPECT_NEAR(v[0].x, 204, 1e-3);
    EXPECT_NEAR(v[0].y, 292, 1e-3);
    // Top-right corner.
    EXPECT_NEAR(v[2].x, 236, 1e-3);
    EXPECT_NEAR(v[2].y, 308, 1e-3);
}

// The box is the axis-aligned hull of the rotated node. A quarter turn swaps 40 by 20 into 20 by
// 40 around the centre (100,100), so the origin is (100 - 10, 100 - 20) = (90,80).
TEST_F(NodeTest, BoundingBoxInParentSpace) {
    auto n = make<Node>();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(100, 100);
    n->setRotation(90);
    const Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 90, 1e-3);
    EXPECT_NEAR(box.origin.y, 80, 1e-3);
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);
}

// The third argument of addChild is the tag. Removal by tag has to undo both directions of the
// link, the parent's entry and the child's parent pointer, and give up the parent's reference.
TEST_F(NodeTest, TagsFindAndRemoveChildren) {
    auto root = make<Node>();
    auto a = make<Node>();
    root->addChild(a, 0, 7);
    EXPECT_EQ(root->getChildByTag(7), a.get());
    EXPECT_EQ(a->getParent(), root.get());
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->referenceCount(), 1);  // only the test holds it now
}

// The parent holds a counted reference of its own. The destructor of Counted adds to a counter
// outside the node, so the moment of destruction can be seen without touching a freed object.
TEST_F(NodeTest, ParentKeepsChildAliveAndReleasesIt) {
    struct Counted : Node {
        explicit Counted(int* d) : dead(d) {}
        ~Counted() override { ++*dead; }
        int* dead;
    };
    // Declared before root so that the counter is still there if a child dies together with the
    // tree.
    int dead = 0;
    auto root = make<Node>();
    {
        // The test's own reference ends with this block, leaving the one in root's child list to
        // keep the node alive until removeAllChildren.
        auto c = make<Counted>(&dead);
        root->addChild(c);
    }
    EXPECT_EQ(dead, 0);
    root->removeAllChildren();
    EXPECT_EQ(dead, 1);
}

// Displayed values are the node's own until the parent cascades; then they are multiplied channel
// by channel. Opacity gives 128 * 128 / 255 = 64, and white times (255,0,128) stays (255,0,128).
TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    auto parent = make<Node>();
    auto child = make<Node>();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 255, 255}));
    // Switched on after the values were set, so the switch itself has to refresh what the existing
    // child displays.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));
}

// The test sets no cascade flag, so the menu has to pass its opacity on to the item by itself. At
// opacity 0 the item adds no quad at all, rather than a transparent one.
TEST_F(NodeTest, FadingAMenuFadesItsButton) {
    auto scene = make<Scene>();
    auto menu = Menu::create();
    auto item = MenuItemImage::create("button.png", "button_pressed.png", nullptr);
    ASSERT_TRUE(item);
    menu->addItem(item.get());
    scene->addChild(menu);
    menu->setOpacity(0);
    Director::instance().runWithScene(scene.get());
    Renderer r;
    Director::instance().mainLoop(1 / 60.f, &r);
    EXPECT_EQ(r.quadCount(), 0u);  // faded out: nothing to draw
    menu->setOpacity(100);
    Director::instance().mainLoop(1 / 60.f, &r);
    ASSERT_EQ(r.quadCount(), 1u);  // the normal picture only
    EXPECT_EQ(r.vertices()[0].color.a, 100);
}

// Tint and opacity go into the vertex as straight alpha: the colour stays (10,20,30) and is not
// multiplied by 40/255.
TEST_F(NodeTest, SpriteTintAndOpacityReachVertices) {
    auto scene = make<Scene>();
    auto s = Sprite::create("ball.png");
    s->setColor({10, 20, 30});
    s->setOpacity(40);
    scene->addChild(s);
    Renderer r;
    scene->visit(r, Affine::identity(), 0);
    ASSERT_EQ(r.quadCount(), 1u);
    EXPECT_EQ(r.vertices()[0].color, (Color4B{10, 20, 30, 40}));
}

// A node runs as long as it hangs in the tree of the running scene. That state changes at three
// moments: when the scene starts, when a node joins a running tree, and when it is removed.
TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    auto scene = make<Scene>();
    auto a = make<Node>();
    scene->addChild(a);
    EXPECT_FALSE(a->isRunning());
    Director::instance().runWithScene(scene.get());
    EXPECT_TRUE(a->isRunning());
    // This reference keeps the node alive after its removal, so that its state can still be asked
    // for.
    auto late = make<Node>();
    a->addChild(late);
    EXPECT_TRUE(late->isRunning());  // added to a running tree
    a->removeChild(late.get());
    EXPECT_FALSE(late->isRunning());
    EXPECT_EQ(a->getScene(), scene.get());
    EXPECT_EQ(late->getScene(), nullptr);
}

// The first rectangle is given with its far corner first, yet vertex 0 comes out at x 0 and vertex
// 2 at (10,20), so the corners are put in order. Two shapes without a texture share one batch.
TEST_F(NodeTest, DrawNodeDrawsSolidRectsUntextured) {
    auto d = DrawNode::create();
    d->drawSolidRect({10, 20}, {0, 0}, Color4F{1, 0, 0, 0.5f});
    d->drawSolidRect({0, 0}, {5, 5}, Color4F{0, 1, 0, 1});
    EXPECT_EQ(d->shapeCount(), 2u);
    Renderer r;
    d->visit(r, Affine::identity(), 0);
    ASSERT_EQ(r.quadCount(), 2u);
    ASSERT_EQ(r.batches().size(), 1u);
    EXPECT_EQ(r.batches()[0].texture, nullptr);
    // Red 1 divided by alpha 0.5 is 2, which is clamped to 255; alpha 0.5 * 255 = 127.5 rounds up
    // to 128.
    EXPECT_EQ(r.vertices()[0].color, (Color4B{255, 0, 0, 128}));
    EXPECT_FLOAT_EQ(r.vertices()[0].x, 0);
    EXPECT_FLOAT_EQ(r.vertices()[2].x, 10);
    EXPECT_FLOAT_EQ(r.vertices()[2].y, 20);
    // The node keeps its shapes from one visit to the next and the renderer keeps its quads, so
    // both have to be emptied before the count can show zero.
    d->clear();
    r.clear();
    d->visit(r, Affine::identity(), 0);
    EXPECT_EQ(r.quadCount(), 0u);
}

// Solid colours are premultiplied: a grey of strength b at alpha b is white
// at b, and the straight-alpha backend must get the unmultiplied colour.
TEST_F(NodeTest, DrawNodeColoursArePremultipliedByAlpha) {
    struct Case {
        Color4F in;
        Color4B out;
    };
    // Each channel is divided by alpha, clamped to 1 and scaled to 255. In the second row 0.1 /
    // 0.5 = 0.2 gives 51 and 0.2 / 0.5 = 0.4 gives 102. In the last, 0.3 / 0.004 = 75 is clamped
    // to 255, while alpha 0.004 * 255 = 1.02 becomes 1.
    const Case cases[] = {
        {{0.25f, 0.25f, 0.25f, 0.25f}, {255, 255, 255, 64}},
        {{0.1f, 0.0f, 0.2f, 0.5f}, {51, 0, 102, 128}},
        {{0.0f, 1.0f, 0.0f, 1.0f}, {0, 255, 0, 255}},
        {{0.3f, 0.3f, 0.3f, 0.004f}, {255, 255, 255, 1}},
    };
    for (const Case& c : cases) {
        auto d = DrawNode::create();
        d->drawSolidRect({0, 0}, {4, 4}, c.in);
        Renderer r;
        d->visit(r, Affine::identity(), 0);
        ASSERT_EQ(r.quadCount(), 1u);
        EXPECT_EQ(r.vertices()[0].color, c.out) << c.in.r << "," << c.in.a;
    }
}

TEST_F(NodeTest, DrawNodeKeepsItsLineWidth) {
    auto d = DrawNode::create(2);
    EXPECT_FLOAT_EQ(d->getLineWidth(), 2);
    EXPECT_FLOAT_EQ(DrawNode::create()->getLineWidth(), 1);
}

// Without a backend the label can't measure its text, so it starts with an estimate and has the
// text rendered on its first visit once a backend is there. The size is then replaced by the
// measured one: the longest line "ab" is 2 * 5 = 10 wide, and two lines are 20 high.
TEST_F(NodeTest, LabelWithoutBackendEstimatesItsSizeAndRendersLater) {
    // Has to come before the label is created, or the text could be rendered at once.
    setBackend(nullptr);
    auto l = Label::createWithTTF("ab\nc", "font.ttf", 10);
    ASSERT_TRUE(l);
    EXPECT_GT(l->getContentSize().width, 0);
    EXPECT_GT(l->getContentSize().height, l->getFontSize());  // two lines
    EXPECT_EQ(engine.backend.texts, 0);
    setBackend(&engine.backend);
    Renderer r;
    l->visit(r, Affine::identity(), 0);
    EXPECT_EQ(engine.backend.texts, 1);
    EXPECT_EQ(r.quadCount(), 1u);
    EXPECT_EQ(l->getContentSize(), Size(10, 20));  // fake backend: 5 px per char at 10 pt, 10 pt per line
}

namespace {

// Runs an action from its draw callback, that is, while its parent's children
// (and every ancestor's) are being visited.
class DrawAction : public Node {
public:
    std::function<void()> action;
    void draw(Renderer&, const Affine&, uint32_t) override {
        // An empty std::function throws when called, so a node without an action draws nothing and
        // goes on.
        if (action) action();
    }
};

// Tree used by the cases: the scene holds parent and elsewhere, and parent holds actor and
// sibling. While actor is drawn, the lists of both scene and parent are being walked.
class ChildListDuringVisit : public NodeTest {
public:  // the cases below reach the tree through a reference to the fixture
    void SetUp() override {
        // Skipping here also skips the test body, but TearDown still runs.
        if (!UsageChecksOn) GTEST_SKIP() << "usage checks are compiled out of this build";
        // The handler keeps a pointer to this fixture, so TearDown has to replace it before the
        // fixture is destroyed.
        SetUsageErrorHandler([this](const std::string& m) { errors.push_back(m); });
        scene->addChild(parent);
        parent->addChild(actor);
        parent->addChild(sibling);
        scene->addChild(elsewhere);
        Director::instance().runWithScene(scene.get());
    }
    void TearDown() override { SetUsageErrorHandler({}); }
    void frame() {
        Renderer r;
        Director::instance().mainLoop(1 / 60.f, &r);
    }

    std::vector<std::string> errors;
    Ref<Scene> scene = make<Scene>();
    Ref<Node> parent = make<Node>();
    Ref<DrawAction> actor = make<DrawAction>();
    Ref<Node> sibling = make<Node>();
    Ref<Node> elsewhere = make<Node>();  // a leaf: no child walk of its own
};

}  // namespace

// A refused change reports one error and leaves the tree as it was, so all the cases can run on
// the same tree one after another. The checks at the end of each round confirm that this starting
// state still holds for the next.
TEST_F(ChildListDuringVisit, ChangesToAListBeingWalkedAreRefusedWithAnError) {
    struct Case {
        const char* name;
        // Takes the fixture as an argument, so the table entries capture nothing.
        std::function<void(ChildListDuringVisit&)> change;
        // A part of the expected message. Removing itself is reported as removeChild, since
        // removeFromParent ends up there.
        const char* error;
    };
    const Case cases[] = {
        {"add to the parent", [](ChildListDuringVisit& t) { t.parent->addChild(make<Node>()); }, "addChild"},
        {"remove a sibling", [](ChildListDuringVisit& t) { t.parent->removeChild(t.sibling.get()); }, "removeChild"},
        {"remove itself", [](ChildListDuringVisit& t) { t.actor->removeFromParent(); }, "removeChild"},
        {"clear the scene", [](ChildListDuringVisit& t) { t.scene->removeAllChildren(); }, "removeAllChildren"},
        {"move a sibling away", [](ChildListDuringVisit& t) { t.elsewhere->addChild(t.sibling.get()); },
         "moves a child out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the messages of the previous case, so that the count below belongs to this one.
        errors.clear();
        actor->action = [&] { c.change(*this); };
        frame();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_EQ(scene->getChildren().size(), 2u);
        ASSERT_EQ(parent->getChildren().size(), 2u);
        EXPECT_EQ(actor->getParent(), parent.get());
        EXPECT_EQ(sibling->getParent(), parent.get());
        EXPECT_TRUE(elsewhere->getChildren().empty());
    }

    // The same change outside the walk goes through.
    errors.clear();
    // Cleared first, or the next frame would repeat the last refused change and report an error.
    actor->action = nullptr;
    frame();
    // Adding a node that already has a parent moves it, so parent loses sibling here and actor on
    // the next line, which leaves its list empty.
    elsewhere->addChild(sibling.get());
    parent->removeChild(actor.get());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(parent->getChildren().empty());
    EXPECT_EQ(sibling->getParent(), elsewhere.get());
}

TEST_F(ChildListDuringVisit, ALeafMayChangeItsOwnChildrenWhileDrawn) {
    // The actor has no children yet, so no walk of its list is in progress.
    Ref<Node> added = make<Node>();
    actor->action = [&] {
        // The check makes the action harmless if actor is drawn again: the node is added once.
        if (!added->getParent()) actor->addChild(added);
    };
    frame();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(added->getParent(), actor.get());
}
