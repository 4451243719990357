/*
 * Routes every batch of touches in two stages: each touch is offered to the menus of the running
 * scene, and those no menu owns go on together to the listeners in one call. Ownership is settled
 * at Began and remembered by touch id in two lists, claims for menus and origins for free touches,
 * which later phases look up. The lists therefore depend on each id sending Began first and Ended
 * or Cancelled last, which clears its entries.
 */
#include "platform/Touch.h"

#include <algorithm>

#include "platform/Ads.h"
#include "platform/Director.h"
#include "platform/Engine.h"
#include "platform/Menu.h"
#include "platform/Node.h"

namespace eng {

Vec2 Touch::getLocation() const { return Director::instance().convertToGL(viewLocation); }

EventDispatcher& EventDispatcher::instance() { return Engine::current().events(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(const Ref<TouchListenerAllAtOnce>& listener, Node* node) {
    if (!listener || !node) return;
    listener->m_node = node;
    // Registering a listener again only rebinds it to the new node; it stays listed once and hears
    // each event once.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void EventDispatcher::removeListenersFor(Node* node) {
    if (!node || m_listeners.empty()) return;
    // The node is cleared as well as the entry erased, because a dispatch in progress walks its
    // own copy of the list and skips a listener whose node is null.
    for (auto& l : m_listeners)
        if (l->m_node == node) l->m_node = nullptr;
    std::erase_if(m_listeners, [](const Ref<TouchListenerAllAtOnce>& l) { return l->m_node == nullptr; });
}

void EventDispatcher::touchesBegan(const std::vector<Touch>& touches) { dispatch(TouchEvent::Phase::Began, touches); }
void EventDispatcher::touchesMoved(const std::vector<Touch>& touches) { dispatch(TouchEvent::Phase::Moved, touches); }
void EventDispatcher::touchesEnded(const std::vector<Touch>& touches) { dispatch(TouchEvent::Phase::Ended, touches); }
void EventDispatcher::touchesCancelled(const std::vector<Touch>& touches) {
    dispatch(TouchEvent::Phase::Cancelled, touches);
}

namespace {

// Menus of the running scene that may claim a touch, topmost first (reverse
// draw order). Hidden subtrees are skipped: what is not drawn is not touched.
void collectMenus(Node* node, std::vector<Menu*>& out) {
    if (!node->isVisible()) return;
    if (auto* m = dynamic_cast<Menu*>(node)) out.push_back(m);
    // Children with negative z draw before the node, the rest after; the
    // reverse of that order is what lies on top.
    std::vector<Node*> kids = node->sortedChildren();
    for (Node* k : kids) collectMenus(k, out);
}

std::vector<Menu*> menusTopmostFirst(Scene* scene) {
    std::vector<Menu*> menus;
    if (scene) collectMenus(scene, menus);
    std::reverse(menus.begin(), menus.end());
    return menus;
}

}  // namespace

void EventDispatcher::dispatch(TouchEvent::Phase phase, const std::vector<Touch>& touches) {
    Scene* running = Director::instance().getRunningScene();
    std::vector<Touch> free;  // touches no menu owns
    free.reserve(touches.size());

    const bool ending = phase == TouchEvent::Phase::Ended || phase == TouchEvent::Phase::Cancelled;
    AdPlugin& ads = AdPlugin::instance();
    for (const Touch& t : touches) {
        auto claim =
            std::find_if(m_claimedByMenu.begin(), m_claimedByMenu.end(), [&](const Claim& c) { return c.id == t.id; });
        auto origin = std::find_if(m_beganIn.begin(), m_beganIn.end(), [&](const Origin& o) { return o.id == t.id; });
        if (phase == TouchEvent::Phase::Began) {
            if (claim != m_claimedByMenu.end()) m_claimedByMenu.erase(claim);  // a stale id is reused
            // Lookups take the first entry with a matching id, so a leftover one would hide the
            // origin recorded below.
            if (origin != m_beganIn.end()) m_beganIn.erase(origin);
            if (ads.isShowing()) {
                // The interstitial covers the screen: the first tap closes it.
                ads.closeShownAd();
                // Without this claim the end of the closing tap would count as a free touch and
                // reach the listeners.
                m_claimedByMenu.push_back(Claim{t.id, nullptr});
                continue;
            }
            bool claimed = false;
            if (running && running->isVisible()) {
                for (Menu* m : menusTopmostFirst(running)) {
                    // Keeps the menu alive through its own handler, since it is used again for the
                    // claim.
                    Ref<Menu> hold(m);
                    if (m->touchBegan(t.id, t.getLocation())) {
                        m_claimedByMenu.push_back(Claim{t.id, Ref<RefCounted>(m)});
                        claimed = true;
                        break;
                    }
                }
            }
            if (!claimed) {
                // Holding a reference keeps the scene's address from being reused, so the later
                // pointer comparison stays reliable.
                if (running) m_beganIn.push_back(Origin{t.id, Ref<RefCounted>(running)});
                free.push_back(t);
            }
            continue;
        }
        if (claim == m_claimedByMenu.end()) {
            // Worked out before the erase below, which invalidates the iterator. A touch with no
            // recorded origin does not count as elsewhere and is passed on.
            const bool elsewhere = origin != m_beganIn.end() && origin->scene.get() != running;
            if (ending && origin != m_beganIn.end()) m_beganIn.erase(origin);
            if (ads.isShowing()) {
                // Under the cover nothing reaches the game; a finger that
                // moves there stays the cover's until it is lifted.
                if (!ending) m_claimedByMenu.push_back(Claim{t.id, nullptr});
                continue;
            }
            if (!elsewhere) free.push_back(t);
            continue;
        }
        // A copy, because erasing the claim invalidates the iterator, and the menu must outlive
        // its handler even if the claims are reset there.
        Ref<RefCounted> owner = claim->menu;
        if (ending) {
            // A claimed touch can still have an origin: one that began free and was then taken
            // over by the ad cover.
            if (origin != m_beganIn.end()) m_beganIn.erase(origin);
            m_claimedByMenu.erase(claim);
        }
        // The cast holds because claims store either a menu or null; null drops the touch here.
        if (auto* m = static_cast<Menu*>(owner.get())) {
            switch (phase) {
                case TouchEvent::Phase::Moved: m->touchMoved(t.id, t.getLocation()); break;
                case TouchEvent::Phase::Ended: m->touchEnded(t.id, t.getLocation()); break;
                case TouchEvent::Phase::Cancelled: m->touchCancelled(t.id); break;
                default: break;
            }
        }
    }

    if (free.empty() || m_listeners.empty()) return;
    // Re-read the running scene: a menu handler may have pushed or popped one.
    running = Director::instance().getRunningScene();
    if (!running) return;
    std::vector<Touch*> ptrs;
    ptrs.reserve(free.size());
    // These point into the local vector, which no longer grows, so they are valid until dispatch
    // returns and a callback must not keep them.
    for (Touch& t : free) ptrs.push_back(&t);
    TouchEvent event;
    event.phase = phase;
    // Snapshot: callbacks may add or remove listeners.
    const std::vector<Ref<TouchListenerAllAtOnce>> listeners = m_listeners;
    for (const auto& l : listeners) {
        // Read afresh for each listener, as an earlier callback may have unbound it.
        Node* node = l->m_node;
        if (!node || node->getScene() != running || !node->isVisibleInTree()) continue;
        const TouchListenerAllAtOnce::Callback* cb = nullptr;
        switch (phase) {
            case TouchEvent::Phase::Began: cb = &l->onTouchesBegan; break;
            case TouchEvent::Phase::Moved: cb = &l->onTouchesMoved; break;
            case TouchEvent::Phase::Ended: cb = &l->onTouchesEnded; break;
            case TouchEvent::Phase::Cancelled: cb = &l->onTouchesCancelled; break;
        }
        if (cb && *cb) (*cb)(ptrs, &event);
        if (Director::instance().getRunningScene() != running) break;  // the scene changed under us
    }
}

}  // namespace eng
