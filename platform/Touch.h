#pragma once
// Touch events. Locations arrive in view coordinates (origin top-left, frame
// pixels, which are points when no design resolution is set);
// Director::convertToGL turns them into GL coordinates (origin bottom-left).
#include <functional>
#include <vector>

#include "platform/Ref.h"
#include "platform/Types.h"

namespace eng {

class Node;

struct Touch {
    int id = 0;
    Vec2 viewLocation;  // top-left origin
    Vec2 getLocationInView() const { return viewLocation; }
    Vec2 getLocation() const;  // GL coordinates
};

struct TouchEvent {
    enum class Phase { Began, Moved, Ended, Cancelled } phase = Phase::Began;
};

// Reports every changed touch of an event in one call. The listener is bound
// to a node: it hears nothing while that node (or an ancestor) is hidden, while
// its scene is not the running one, or for touches a menu has claimed.
class TouchListenerAllAtOnce : public RefCounted {
public:
    using Callback = std::function<void(const std::vector<Touch*>&, TouchEvent*)>;
    static Ref<TouchListenerAllAtOnce> create() { return make<TouchListenerAllAtOnce>(); }
    Callback onTouchesBegan, onTouchesMoved, onTouchesEnded, onTouchesCancelled;
    Node* node() const { return m_node; }

private:
    friend class EventDispatcher;
    Node* m_node = nullptr;
};

class EventDispatcher {
public:
    static EventDispatcher& instance();
    // Listeners registered for a node are removed when the node is destroyed.
    void addEventListenerWithSceneGraphPriority(const Ref<TouchListenerAllAtOnce>& listener, Node* node);
    void removeListenersFor(Node* node);

    // Entry points for the backends (and tests): view coordinates, top-left origin.
    void touchesBegan(const std::vector<Touch>& touches);
    void touchesMoved(const std::vector<Touch>& touches);
    void touchesEnded(const std::vector<Touch>& touches);
    void touchesCancelled(const std::vector<Touch>& touches);

    size_t listenerCount() const { return m_listeners.size(); }
    // Forgets which touches menus own and where touches began (the
    // director's end calls it).
    void resetClaims() {
        m_claimedByMenu.clear();
        m_beganIn.clear();
    }

private:
    void dispatch(TouchEvent::Phase phase, const std::vector<Touch>& touches);
    // A touch a menu owns until it ends; a null owner swallows it (the touch
    // that closes a shown interstitial ad).
    struct Claim {
        int id;
        Ref<RefCounted> menu;
    };
    std::vector<Ref<TouchListenerAllAtOnce>> m_listeners;
    std::vector<Claim> m_claimedByMenu;
    // The scene each free touch began in: its moves and its end reach that
    // scene's listeners only, so a finger put down on a dialog never turns
    // into a half gesture in the game beneath once the dialog is gone.
    struct Origin {
        int id;
        Ref<RefCounted> scene;
    };
    std::vector<Origin> m_beganIn;
};

}  // namespace eng
