#pragma once
// Image buttons inside menu containers. A touch that begins on a visible,
// enabled button is claimed by its menu: the button shows its pressed picture,
// the handler runs if the touch ends on it, and the layers' all-at-once
// listeners never hear of that touch.
#include <functional>
#include <string>

#include "platform/Sprite.h"

namespace eng {

class MenuItemImage : public Node {
public:
    using Handler = std::function<void(MenuItemImage* sender)>;
    // Null when either picture cannot be loaded.
    static Ref<MenuItemImage> create(const std::string& normalImage, const std::string& pressedImage, Handler handler);
    MenuItemImage();

    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    void setHandler(Handler h) { m_handler = std::move(h); }
    void setNormalImage(const std::string& file);
    void setPressedImage(const std::string& file);
    Sprite* getNormalImage() const { return m_normal.get(); }
    Sprite* getPressedImage() const { return m_pressed.get(); }

    // Called by the menu.
    void selected();
    void unselected();
    void activate();
    // True when the world point lies on the button's tappable area: its
    // picture grown by the touch padding.
    bool hitTest(Vec2 worldPoint) const;
    // Extra tappable room around the picture, in the item's own points, as a
    // touch delegate gives a small view: a thin button stays easy to hit.
    // Whoever lays the buttons out keeps the padded areas of neighbours apart.
    void setTouchPadding(float left, float right, float bottom, float top);
    void setTouchPadding(float all) { setTouchPadding(all, all, all, all); }
    // The tappable area in the item's own space (origin at the picture's
    // bottom-left corner).
    Rect touchRect() const;

private:
    Ref<Sprite> m_normal, m_pressed;
    Handler m_handler;
    float m_padLeft = 0, m_padRight = 0, m_padBottom = 0, m_padTop = 0;
    bool m_enabled = true;
    bool m_selected = false;
};

// Container of buttons. Opacity and colour cascade to its buttons, so fading a
// menu fades its button. Its position is its origin (anchor (0,0)); items are
// placed in its space.
class Menu : public Layer {
public:
    static Ref<Menu> create();
    Menu();
    void addItem(MenuItemImage* item, int z = 0, int tag = -1) { addChild(item, z, tag); }
    // Touch routing (called by the director's dispatcher): returns true when
    // the menu claims the touch.
    bool touchBegan(int touchId, Vec2 glPoint);
    void touchMoved(int touchId, Vec2 glPoint);
    void touchEnded(int touchId, Vec2 glPoint);
    void touchCancelled(int touchId);
    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    void onEnter() override;
    void onExit() override;

private:
    MenuItemImage* itemAt(Vec2 glPoint) const;
    bool m_enabled = true;
    int m_trackedTouch = -1;
    Ref<MenuItemImage> m_tracked;  // held: a handler may remove the item
};

// Gives every button that takes taps now under `root` (visible, enabled, in
// an enabled running menu) the touch padding that brings its tappable area to
// `minSide` points a side where the neighbours leave room: padded areas stay
// `gap` points apart from each other and inside `bounds` (world points). A
// side that meets a neighbour or the edge passes its share to the opposite
// side. Buttons already that large keep no padding.
void FitTouchPadding(Node* root, float minSide, float gap, Rect bounds);

}  // namespace eng
