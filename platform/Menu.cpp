#include "platform/Menu.h"

#include <algorithm>

namespace eng {

// ---- MenuItemImage ----

MenuItemImage::MenuItemImage() {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

Ref<MenuItemImage> MenuItemImage::create(const std::string& normalImage, const std::string& pressedImage,
                                         Handler handler) {
    auto item = make<MenuItemImage>();
    item->setNormalImage(normalImage);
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

void MenuItemImage::setNormalImage(const std::string& file) {
    Ref<Sprite> s = makePart(file);
    if (!s) return;
    if (m_normal) removeChild(m_normal.get());
    m_normal = s;
    addChild(m_normal.get());
    setContentSize(m_normal->getContentSize());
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
        if (item && item->isVisible() && item->isEnabled() && item->hitTest(glPoint)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(int touchId, Vec2 glPoint) {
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
    if (item == m_tracked.get()) {
        if (item && !item->isSelected()) item->selected();
        return;
    }
    // Sliding off the button releases its pressed look; sliding back restores it.
    if (m_tracked && m_tracked->isSelected()) m_tracked->unselected();
}

void Menu::touchEnded(int touchId, Vec2 glPoint) {
    if (touchId != m_trackedTouch) return;
    Ref<Menu> hold(this);
    Ref<MenuItemImage> item = m_tracked;
    m_tracked.reset();
    m_trackedTouch = -1;
    if (!item) return;
    item->unselected();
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

}  // namespace eng
