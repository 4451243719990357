#pragma once
// The scene tree. A node has a transform (position, anchor, rotation in degrees
// clockwise, scale), visibility, opacity, a colour tint and children drawn in
// z-order, then insertion order. Nodes are reference counted (Ref.h): the parent
// holds each child.
#include <functional>
#include <string>
#include <vector>

#include "platform/Ref.h"
#include "platform/Types.h"

namespace eng {

class Renderer;
class Scene;

// Flags handed down the tree while drawing.
enum RenderFlags : uint32_t { RENDER_TRANSFORM_DIRTY = 1u };

class Node : public RefCounted {
public:
    Node();
    ~Node() override;

    // Tree. addChild retains the child; removeChild with cleanup also stops every
    // scheduled call of the child and of its descendants. Neither may touch the
    // child list of a node whose children are being visited (drawn): checked
    // builds refuse that with a usage error (UsageCheck.h).
    void addChild(Node* child, int localZOrder = 0, int tag = -1);
    void addChild(const Ref<Node>& child, int localZOrder = 0, int tag = -1) {
        addChild(child.get(), localZOrder, tag);
    }
    Node* getChildByTag(int tag) const;
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    Node* getParent() const { return m_parent; }
    const std::vector<Ref<Node>>& getChildren() const { return m_children; }
    // Children sorted by z-order then insertion order (what drawing walks).
    std::vector<Node*> sortedChildren() const;
    Scene* getScene() const;  // the scene this node is in, or null

    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    int getLocalZOrder() const { return m_z; }
    void setLocalZOrder(int z);

    // Transform (parent space, points).
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(x, m_position.y); }
    void setPositionY(float y) { setPosition(m_position.x, y); }
    void setAnchorPoint(Vec2 a);  // fraction of content size; (0,0) bottom-left
    Vec2 getAnchorPoint() const { return m_anchor; }
    void setRotation(float degreesClockwise);
    float getRotation() const { return m_rotation; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, m_scaleY); }
    void setScaleY(float sy) { setScale(m_scaleX, sy); }
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    void setContentSize(Size s);
    Size getContentSize() const { return m_contentSize; }

    // Parent-space transform of this node; world transform through all parents.
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // Axis-aligned box of the content rectangle in parent space.
    Rect getBoundingBox() const;

    // A hidden node draws nothing (nor do its children) and takes no touches.
    void setVisible(bool v) { m_visible = v; }
    bool isVisible() const { return m_visible; }
    // Visible here and in every ancestor.
    bool isVisibleInTree() const;

    // Opacity 0..255 and a colour tint; when cascading is on (menus turn it on),
    // children multiply their own values by the parent's.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(Color3B c);
    Color3B getColor() const { return m_color; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool on) { m_cascadeOpacity = on; }
    void setCascadeColorEnabled(bool on) { m_cascadeColor = on; }

    // Scheduling. Both stop when the node is removed with cleanup or destroyed.
    // Every-frame calls receive the frame time in seconds.
    void schedule(std::function<void(float)> everyFrame, const std::string& key = "update");
    void scheduleOnce(std::function<void(float)> call, float delaySeconds, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // Per-node render callback, called once per rendered frame with the
    // node's world transform. Subclasses draw here (sprites add their quad).
    virtual void draw(Renderer& renderer, const Affine& transform, uint32_t flags);
    // Visits the subtree: children with negative z, this node's draw, the rest.
    virtual void visit(Renderer& renderer, const Affine& parentTransform, uint32_t parentFlags);

    // Called when the node enters / leaves a running scene.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return m_running; }

private:
    friend class Scheduler;
    Node* m_parent = nullptr;
    std::vector<Ref<Node>> m_children;
    mutable std::vector<Node*> m_sortedCache;
    mutable bool m_sortDirty = false;
    unsigned m_orderOfArrival = 0;
    int m_tag = -1;
    int m_z = 0;
    Vec2 m_position;
    Vec2 m_anchor;
    float m_rotation = 0.0f;
    float m_scaleX = 1.0f, m_scaleY = 1.0f;
    Size m_contentSize;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    Color3B m_color;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    bool m_running = false;
    int m_visitingChildren = 0;  // visits of this node's children in progress
    int m_scheduledCount = 0;    // entries in the Scheduler (fast path on destruction)
    void cleanupRecursive();
    const std::vector<Node*>& sortedRef() const;
    bool childListMayChange(const char* message) const;
};

// A node that can receive touches through listeners (Touch.h) and is meant to be
// a direct child of a scene.
class Layer : public Node {
public:
    Layer();  // content size: the window size
    virtual bool init() { return true; }
};

// The root of a tree that the director runs.
class Scene : public Node {
public:
    Scene();
};

}  // namespace eng
