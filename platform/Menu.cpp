/*
 * Draws picture buttons, turns touches on them into handler calls, and enlarges the touch areas of
 * small ones. A menu follows one touch at a time: the button under its start becomes the tracked
 * item, moves switch that button's pressed look, and the handler runs only if the touch ends on
 * the same button. Hit tests use each item's content rectangle plus its padding. The fitting pass
 * at the end writes that padding from the positions it finds, so it has to run after layout, and
 * again when buttons move or change size.
 */
#include "platform/Menu.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

// ---- MenuItemImage ----

MenuItemImage::MenuItemImage() {
    setAnchorPoint({0.5f, 0.5f});
    // The pictures are child sprites, so the item's opacity and colour reach them through the
    // cascade.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

Ref<MenuItemImage> MenuItemImage::create(const std::string& normalImage, const std::string& pressedImage,
                                         Handler handler) {
    auto item = make<MenuItemImage>();
    item->setNormalImage(normalImage);
    // The setter reports no failure; a picture that is still null means the file did not load.
    if (!item->m_normal) return nullptr;
    if (!pressedImage.empty()) {
        item->setPressedImage(pressedImage);
        if (!item->m_pressed) return nullptr;
    }
    item->m_handler = std::move(handler);
    return item;
}

namespace {
Ref<Sprite> makePart(const std::string& file) {
    Ref<Sprite> s = Sprite::create(file);
    if (s) {
        // The picture fills the item's content rectangle.
        s->setAnchorPoint({0, 0});
        s->setPosition(0, 0);
    }
    return s;
}
}  // namespace

// A file that does not load leaves the old picture and size in place. The normal picture alone
// sets the content size, and with it the touch area.
void MenuItemImage::setNormalImage(const std::string& file) {
    Ref<Sprite> s = makePart(file);
    if (!s) return;
    if (m_normal) removeChild(m_normal.get());
    m_normal = s;
    addChild(m_normal.get());
    setContentSize(m_normal->getContentSize());
    // Hidden only while a pressed picture stands in for it; an item without one keeps showing its
    // normal picture when pressed.
    m_normal->setVisible(!m_selected || !m_pressed);
}

void MenuItemImage::setPressedImage(const std::string& file) {
    Ref<Sprite> s = makePart(file);
    if (!s) return;
    if (m_pressed) removeChild(m_pressed.get());
    m_pressed = s;
    addChild(m_pressed.get());
    m_pressed->setVisible(m_selected);
    if (m_normal) m_normal->setVisible(!m_selected);
}

void MenuItemImage::selected() {
    m_selected = true;
    if (m_pressed) {
        m_pressed->setVisible(true);
        if (m_normal) m_normal->setVisible(false);
    }
}

void MenuItemImage::unselected() {
    m_selected = false;
    if (m_normal) m_normal->setVisible(true);
    if (m_pressed) m_pressed->setVisible(false);
}

void MenuItemImage::activate() {
    if (!m_enabled || !m_handler) return;
    // The handler may drop the last other reference to this item, so one is held until it returns.
    Ref<MenuItemImage> hold(this);
    Handler h = m_handler;  // the handler may replace itself
    h(this);
}

void MenuItemImage::setTouchPadding(float left, float right, float bottom, float top) {
    m_padLeft = std::max(0.0f, left);
    m_padRight = std::max(0.0f, right);
    m_padBottom = std::max(0.0f, bottom);
    m_padTop = std::max(0.0f, top);
}

// In the item's own units: a 40 wide item padded 5 left and 3 right spans -5 to 43, a width of 48.
Rect MenuItemImage::touchRect() const {
    const Size s = getContentSize();
    return Rect{Vec2(-m_padLeft, -m_padBottom),
                Size(s.width + m_padLeft + m_padRight, s.height + m_padBottom + m_padTop)};
}

bool MenuItemImage::hitTest(Vec2 worldPoint) const { return touchRect().contains(convertToNodeSpace(worldPoint)); }

// ---- Menu ----

Menu::Menu() {
    setAnchorPoint({0, 0});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

Ref<Menu> Menu::create() { return make<Menu>(); }

MenuItemImage* Menu::itemAt(Vec2 glPoint) const {
    // Topmost first: reverse of the draw order.
    std::vector<Node*> kids = sortedChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        // Hidden and disabled items are passed over, so a touch on one can reach an enabled button
        // beneath it.
        if (item && item->isVisible() && item->isEnabled() && item->hitTest(glPoint)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(int touchId, Vec2 glPoint) {
    // -1 means no touch is tracked; a second finger is refused until the first ends or is
    // cancelled.
    if (m_trackedTouch != -1 || !m_enabled || !isVisibleInTree() || !isRunning()) return false;
    MenuItemImage* item = itemAt(glPoint);
    if (!item) return false;
    m_trackedTouch = touchId;
    m_tracked = Ref<MenuItemImage>(item);
    item->selected();
    return true;
}

void Menu::touchMoved(int touchId, Vec2 glPoint) {
    if (touchId != m_trackedTouch) return;
    MenuItemImage* item = itemAt(glPoint);
    // Only the tracked button can regain the pressed look; sliding onto another button does not
    // press that one.
    if (item == m_tracked.get()) {
        if (item && !item->isSelected()) item->selected();
        return;
    }
    // Sliding off the button releases its pressed look; sliding back restores it.
    if (m_tracked && m_tracked->isSelected()) m_tracked->unselected();
}

void Menu::touchEnded(int touchId, Vec2 glPoint) {
    if (touchId != m_trackedTouch) return;
    // The handler may release this menu, so it is kept alive to the end of the call.
    Ref<Menu> hold(this);
    Ref<MenuItemImage> item = m_tracked;
    // The press is cleared before the handler runs, so a handler that leaves the scene or starts a
    // new touch finds no stale one.
    m_tracked.reset();
    m_trackedTouch = -1;
    if (!item) return;
    item->unselected();
    // The hit test is repeated at release: a button since hidden, disabled or covered by another
    // button does not fire.
    if (m_enabled && itemAt(glPoint) == item.get()) item->activate();
}

void Menu::touchCancelled(int touchId) {
    if (touchId != m_trackedTouch) return;
    if (m_tracked) m_tracked->unselected();
    m_tracked.reset();
    m_trackedTouch = -1;
}

void Menu::onEnter() { Layer::onEnter(); }

void Menu::onExit() {
    // A scene change ends any press in progress.
    if (m_tracked) m_tracked->unselected();
    m_tracked.reset();
    m_trackedTouch = -1;
    Layer::onExit();
}

// ---- fitting touch padding ----

namespace {

struct Box {
    float x0, y0, x1, y1;
};

struct Fitted {
    MenuItemImage* item;
    Box picture;       // world points
    float scale;       // world points per item point
    float l, r, b, t;  // padding, world points
};

// Gathers the usable buttons of every visible menu under `node`. The search stops at a menu,
// taking only its direct children, and skips hidden branches whole.
void collectTappable(Node* node, std::vector<Fitted>& out) {
    if (node == nullptr || !node->isVisible()) return;
    if (auto* menu = dynamic_cast<Menu*>(node)) {
        if (!menu->isEnabled() || menu->getDisplayedOpacity() == 0) return;
        for (const Ref<Node>& child : menu->getChildren()) {
            auto* item = dynamic_cast<MenuItemImage*>(child.get());
            if (item == nullptr) continue;
            if (!item->isVisible() || !item->isEnabled()) {
                // Clears padding from an earlier fit, which took no account of the buttons placed
                // now.
                item->setTouchPadding(0);
                continue;
            }
            const Size s = item->getContentSize();
            const Vec2 a = item->convertToWorldSpace(Vec2(0, 0)),
                       c = item->convertToWorldSpace(Vec2(s.width, s.height));
            const float scale = s.width > 0 ? std::abs(c.x - a.x) / s.width : 1.0f;
            // The corners are sorted because a flipped item swaps them. A zero scale becomes 1,
            // since the padding is divided by it later.
            out.push_back({item,
                           {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)},
                           scale > 0 ? scale : 1.0f,
                           0,
                           0,
                           0,
                           0});
        }
        return;
    }
    for (const Ref<Node>& child : node->getChildren()) collectTappable(child.get(), out);
}

// Ranges that merely touch do not overlap.
bool overlaps(float a0, float a1, float b0, float b1) { return a0 < b1 && b0 < a1; }

// Splits `need` between two sides with the room each has: half each, and what
// one side cannot take goes to the other.
void share(float need, float roomLow, float roomHigh, float& low, float& high) {
    // With need 20 and rooms 4 and 30, the halves give 4 and 10; the 6 left over goes to the high
    // side, making 16. When both rooms are short, the total stays below `need`.
    low = std::min(roomLow, need / 2);
    high = std::min(roomHigh, need / 2);
    const float left = need - low - high;
    if (left > 0) {
        const float extraLow = std::min(roomLow - low, left);
        low += extraLow;
        high += std::min(roomHigh - high, left - extraLow);
    }
}

}  // namespace

void FitTouchPadding(Node* root, float minSide, float gap, Rect bounds) {
    std::vector<Fitted> items;
    collectTappable(root, items);
    const float bx0 = bounds.origin.x, by0 = bounds.origin.y;
    const float bx1 = bx0 + bounds.size.width, by1 = by0 + bounds.size.height;
    for (Fitted& f : items) {
        const Box& p = f.picture;
        // A picture 30 wide with `minSide` 44 needs 14 more; one already wide enough needs 0.
        const float needX = std::max(0.0f, minSide - (p.x1 - p.x0));
        const float needY = std::max(0.0f, minSide - (p.y1 - p.y0));
        // Room on each side: half the way to a neighbour (less the gap), or
        // to the edge of the bounds.
        float roomL = std::max(0.0f, p.x0 - bx0), roomR = std::max(0.0f, bx1 - p.x1);
        float roomB = std::max(0.0f, p.y0 - by0), roomT = std::max(0.0f, by1 - p.y1);
        for (const Fitted& o : items) {
            if (&o == &f) continue;
            const Box& q = o.picture;
            // A neighbour limits the sideways room only if it lies within the height this button
            // could grow to. The full need is counted both ways, since one side may end up taking
            // all of it.
            if (overlaps(p.y0 - needY - gap, p.y1 + needY + gap, q.y0, q.y1)) {
                // Pictures 20 apart with a gap of 4 get 8 each, and 8 + 4 + 8 fills the space.
                if (q.x0 >= p.x1) roomR = std::min(roomR, std::max(0.0f, (q.x0 - p.x1 - gap) / 2));
                if (q.x1 <= p.x0) roomL = std::min(roomL, std::max(0.0f, (p.x0 - q.x1 - gap) / 2));
            }
            if (overlaps(p.x0 - needX - gap, p.x1 + needX + gap, q.x0, q.x1)) {
                if (q.y0 >= p.y1) roomT = std::min(roomT, std::max(0.0f, (q.y0 - p.y1 - gap) / 2));
                if (q.y1 <= p.y0) roomB = std::min(roomB, std::max(0.0f, (p.y0 - q.y1 - gap) / 2));
            }
        }
        share(needX, roomL, roomR, f.l, f.r);
        share(needY, roomB, roomT, f.b, f.t);
    }
    // A side that took its neighbour's unused half may now come too close to
    // that neighbour's padding: take it back until every pair is apart.
    for (int pass = 0; pass < 4; ++pass) {
        bool changed = false;
        for (Fitted& a : items)
            for (Fitted& b : items) {
                // Takes each pair once and skips an item paired with itself; the addresses compare
                // because both are in one vector.
                if (&a >= &b) continue;
                const Box A{a.picture.x0 - a.l, a.picture.y0 - a.b, a.picture.x1 + a.r, a.picture.y1 + a.t};
                const Box B{b.picture.x0 - b.l, b.picture.y0 - b.b, b.picture.x1 + b.r, b.picture.y1 + b.t};
                // Negative where the boxes overlap on that axis. Being apart on one axis is
                // enough; the small tolerance absorbs rounding.
                const float gx = std::max(A.x0 - B.x1, B.x0 - A.x1), gy = std::max(A.y0 - B.y1, B.y0 - A.y1);
                if (std::max(gx, gy) >= gap - 0.01f) continue;
                changed = true;
                const float pgx = std::max(a.picture.x0 - b.picture.x1, b.picture.x0 - a.picture.x1);
                const float pgy = std::max(a.picture.y0 - b.picture.y1, b.picture.y0 - a.picture.y1);
                // Gives way along the axis where the pictures themselves are further apart, and
                // only on the two sides that face each other.
                const bool alongX = pgx >= pgy;
                const bool aFirst = alongX ? a.picture.x0 <= b.picture.x0 : a.picture.y0 <= b.picture.y0;
                float& sa = alongX ? (aFirst ? a.r : a.l) : (aFirst ? a.t : a.b);
                float& sb = alongX ? (aFirst ? b.l : b.r) : (aFirst ? b.b : b.t);
                const float room = std::max(0.0f, (alongX ? pgx : pgy) - gap);
                // Each side may keep half the room, or more if the other uses less: with room 20
                // and sides 16 and 6, they become 14 and 6; 16 and 12 become 10 and 10.
                const float lowA = std::min(sa, std::max(room / 2, room - sb));
                sb = std::min(sb, room - lowA);
                sa = lowA;
            }
        if (!changed) break;
    }
    // Padding is stored in item units: 8 world points on an item drawn at scale 2 become 4.
    for (Fitted& f : items) f.item->setTouchPadding(f.l / f.scale, f.r / f.scale, f.b / f.scale, f.t / f.scale);
}

}  // namespace eng
