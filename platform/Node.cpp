/*
 * Keeps the tree links, turns each node's position, anchor, rotation and scale into matrices, and
 * walks the tree to draw it. Structural edits go through addChild and removeChild, which also pass
 * running state on through onEnter and onExit. They mark the sorted child cache stale, and it is
 * rebuilt only when next read. World matrices, displayed opacity and displayed colour are not
 * stored: each query climbs the parent chain, so a change to an ancestor shows at once. While
 * visit walks a node's children, a depth counter guards that node's child list against edits.
 */
#include "platform/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "maths/Maths.h"
#include "platform/Director.h"
#include "platform/Engine.h"
#include "platform/Scheduler.h"
#include "platform/Touch.h"
#include "platform/UsageCheck.h"

namespace eng {

namespace {
// Shared by all nodes, so a number is never tied to one parent: a child moved to another parent
// still sorts after siblings of equal z already there.
unsigned g_orderOfArrival = 0;
}

Node::Node() = default;

Node::~Node() {
    // A node that outlives every engine has nothing left to leave: its
    // schedules and listeners went with the engine that held them.
    if (Engine* engine = Engine::find()) {
        engine->scheduler().unscheduleAll(this);
        engine->events().removeListenersFor(this);
    }
    // Children may outlive this node through other references, so their raw back pointers must not
    // be left dangling.
    for (auto& c : m_children) c->m_parent = nullptr;
}

// ---- tree ----

bool Node::childListMayChange(const char* message) const { return CheckUsage(m_visitingChildren == 0, message); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child == this) return;
    if (!childListMayChange("Node::addChild on a node whose children are being visited")) return;
    // The old parent is asked before anything changes, so a refused move leaves the child where it
    // was.
    if (child->m_parent && !child->m_parent->childListMayChange(
                               "Node::addChild moves a child out of a node whose children are being visited"))
        return;
    // The old parent may own the only reference; without this one the child would be destroyed by
    // the removal on the next line.
    Ref<Node> hold(child);
    // Moving skips cleanup, so the child's scheduled calls survive the change of parent.
    if (child->m_parent) child->removeFromParent(false);
    child->m_parent = this;
    child->m_z = localZOrder;
    // -1 means no tag was given, and the child keeps the one it has.
    if (tag != -1) child->m_tag = tag;
    child->m_orderOfArrival = ++g_orderOfArrival;
    m_children.push_back(hold);
    m_sortDirty = true;
    // Last, so that onEnter already sees the new parent, z-order and tag.
    if (m_running) child->onEnter();
}

// Looks at direct children only, in insertion order rather than z-order; with duplicate tags the
// earliest inserted wins.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : m_children)
        if (c->m_tag == tag) return c.get();
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    auto it = std::find_if(m_children.begin(), m_children.end(), [&](const Ref<Node>& c) { return c.get() == child; });
    if (it == m_children.end()) return;
    if (!childListMayChange("Node::removeChild on a node whose children are being visited")) return;
    Ref<Node> hold(child);  // stays alive until the bookkeeping is done
    // Runs while the parent link is still set, so an onExit override can still reach its parent
    // and scene.
    if (child->m_running) child->onExit();
    if (cleanup) child->cleanupRecursive();
    child->m_parent = nullptr;
    // Find again: onExit may have changed the list.
    it = std::find_if(m_children.begin(), m_children.end(), [&](const Ref<Node>& c) { return c.get() == child; });
    if (it != m_children.end()) m_children.erase(it);
    m_sortDirty = true;
}

// An unknown tag gives null, which removeChild ignores.
void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeAllChildren(bool cleanup) {
    if (m_children.empty()) return;
    if (!childListMayChange("Node::removeAllChildren on a node whose children are being visited")) return;
    std::vector<Ref<Node>> old;
    // The member list is empty before any onExit runs, so a child added by such a callback lands
    // in the fresh list and is not swept away by this loop.
    old.swap(m_children);
    m_sortDirty = true;
    for (auto& c : old) {
        if (c->m_running) c->onExit();
        if (cleanup) c->cleanupRecursive();
        c->m_parent = nullptr;
    }
}

void Node::removeFromParent(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::cleanupRecursive() {
    Scheduler::instance().unscheduleAll(this);
    for (auto& c : m_children) c->cleanupRecursive();
}

std::vector<Node*> Node::sortedChildren() const { return sortedRef(); }

// The raw pointers stay valid because m_children holds a reference to each node. Ties in z are
// settled by arrival number, so the result does not depend on std::sort being stable.
const std::vector<Node*>& Node::sortedRef() const {
    if (m_sortDirty || m_sortedCache.size() != m_children.size()) {
        m_sortedCache.clear();
        m_sortedCache.reserve(m_children.size());
        for (const auto& c : m_children) m_sortedCache.push_back(c.get());
        std::sort(m_sortedCache.begin(), m_sortedCache.end(), [](const Node* l, const Node* r) {
            if (l->m_z != r->m_z) return l->m_z < r->m_z;
            return l->m_orderOfArrival < r->m_orderOfArrival;
        });
        m_sortDirty = false;
    }
    return m_sortedCache;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->m_parent) n = n->m_parent;
    // The topmost ancestor counts only if it really is a Scene; a detached subtree yields null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (z == m_z) return;
    m_z = z;
    // For example, of siblings A and B at z 0, moving A to 1 and back to 0 leaves A drawn after B.
    // Without a parent no number is needed, since addChild hands out a new one.
    if (m_parent) {
        // Like re-inserting: a changed z-order counts as the newest arrival.
        m_orderOfArrival = ++g_orderOfArrival;
        m_parent->m_sortDirty = true;
    }
}

// ---- transform ----

void Node::setPosition(Vec2 p) { m_position = p; }
void Node::setAnchorPoint(Vec2 a) { m_anchor = a; }
void Node::setRotation(float degreesClockwise) { m_rotation = degreesClockwise; }
void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
}
void Node::setContentSize(Size s) { m_contentSize = s; }

// With size 100x50, anchor (0.5, 0.5), scale 2, no rotation and position (200, 100), the anchor
// offset is (50, 25) and the translation becomes (100, 50). The anchor point then lands exactly on
// the position. The angle is negated because positive angles in the matrix turn counter-clockwise.
Affine Node::nodeToParentTransform() const {
    // parent * translate(position) * rotate(-deg) * scale * translate(-anchor * size)
    const float rad = -m_rotation * std::numbers::pi_v<float> / 180.0f;
    const maths::SinCos turn = maths::sincos(rad);
    const float cs = turn.cos, sn = turn.sin;
    const float ax = m_anchor.x * m_contentSize.width, ay = m_anchor.y * m_contentSize.height;
    Affine t;
    t.a = cs * m_scaleX;
    t.b = sn * m_scaleX;
    t.c = -sn * m_scaleY;
    t.d = cs * m_scaleY;
    t.tx = m_position.x - (t.a * ax + t.c * ay);
    t.ty = m_position.y - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so the node's own transform is applied to a point
    // first and the root's last.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return nodeToWorldTransform().inverse().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Rect Node::getBoundingBox() const {
    const Affine t = nodeToParentTransform();
    // Rotation or negative scale can make any corner the extreme one, so all four are tested. A
    // 100x50 node at the origin with anchor (0, 0), turned 90 degrees, gives origin (0, -100) and
    // size 50x100.
    const Vec2 c[4] = {t.apply({0, 0}), t.apply({m_contentSize.width, 0}),
                       t.apply({m_contentSize.width, m_contentSize.height}), t.apply({0, m_contentSize.height})};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vec2& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect{{minX, minY}, {maxX - minX, maxY - minY}};
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_visible) return false;
    return true;
}

// ---- colour ----

void Node::setOpacity(uint8_t opacity) { m_opacity = opacity; }
void Node::setColor(Color3B c) { m_color = c; }

uint8_t Node::getDisplayedOpacity() const {
    float o = m_opacity;
    // The climb ends at the first ancestor that does not cascade, even if others above it do.
    // Rounding waits until the end: 128 under a cascading parent of 128 gives 64.25, shown as 64.
    for (const Node* p = m_parent; p && p->m_cascadeOpacity; p = p->m_parent) o = o * p->m_opacity / 255.0f;
    return static_cast<uint8_t>(std::lround(o));
}

Color3B Node::getDisplayedColor() const {
    float r = m_color.r, g = m_color.g, b = m_color.b;
    for (const Node* p = m_parent; p && p->m_cascadeColor; p = p->m_parent) {
        r = r * p->m_color.r / 255.0f;
        g = g * p->m_color.g / 255.0f;
        b = b * p->m_color.b / 255.0f;
    }
    return Color3B{static_cast<uint8_t>(std::lround(r)), static_cast<uint8_t>(std::lround(g)),
                   static_cast<uint8_t>(std::lround(b))};
}

// ---- scheduling ----

void Node::schedule(std::function<void(float)> everyFrame, const std::string& key) {
    Scheduler::instance().schedule(this, key, std::move(everyFrame), false, 0.0f);
}

void Node::scheduleOnce(std::function<void(float)> call, float delaySeconds, const std::string& key) {
    Scheduler::instance().schedule(this, key, std::move(call), true, delaySeconds);
}

void Node::unschedule(const std::string& key) { Scheduler::instance().unschedule(this, key); }
void Node::unscheduleAll() { Scheduler::instance().unscheduleAll(this); }
bool Node::isScheduled(const std::string& key) const { return Scheduler::instance().isScheduled(this, key); }

// ---- drawing ----

void Node::draw(Renderer&, const Affine&, uint32_t) {}

void Node::visit(Renderer& renderer, const Affine& parentTransform, uint32_t parentFlags) {
    if (!m_visible) return;
    const Affine world = parentTransform * nodeToParentTransform();
    // The flag is set on every visit, so draw callbacks are always told that the transform
    // changed.
    const uint32_t flags = parentFlags | RENDER_TRANSFORM_DIRTY;
    if (m_children.empty()) {
        draw(renderer, world, flags);
        return;
    }
    // The walk runs over the sorted cache itself, so draw callbacks must not
    // add or remove children of this node (checked builds refuse it).
    const std::vector<Node*>& kids = sortedRef();
    size_t i = 0;
    const size_t n = kids.size();
    // Lowers the count on every way out of the function, exceptions included; a count rather than
    // a flag keeps nested visits of the same node correct.
    struct Visiting {
        int& depth;
        explicit Visiting(int& d) : depth(d) { ++depth; }
        ~Visiting() { --depth; }
    } visiting(m_visitingChildren);
    // The list is sorted, so this stops at the first child with z 0 or more. Children at -1, 0 and
    // 2 give the order: -1, this node, 0, 2.
    for (; i < n && kids[i]->m_z < 0; ++i) kids[i]->visit(renderer, world, flags);
    draw(renderer, world, flags);
    for (; i < n; ++i) kids[i]->visit(renderer, world, flags);
}

void Node::onEnter() {
    // Set before the children enter, so that a child added meanwhile is entered by addChild
    // itself; the running test below then keeps anyone from entering twice.
    m_running = true;
    // Copy: a child's onEnter may add siblings.
    std::vector<Ref<Node>> children = m_children;
    for (auto& c : children)
        if (c->m_parent == this && !c->m_running) c->onEnter();
}

void Node::onExit() {
    // The copy keeps each child alive and the loop valid if an onExit removes siblings; those have
    // already left and are skipped.
    std::vector<Ref<Node>> children = m_children;
    for (auto& c : children)
        if (c->m_running) c->onExit();
    m_running = false;
}

// ---- layer, scene ----

Layer::Layer() { setContentSize(Director::instance().getWinSize()); }

// The size is taken once, at construction, and is not updated here if the window size changes
// later.
Scene::Scene() { setContentSize(Director::instance().getWinSize()); }

}  // namespace eng
