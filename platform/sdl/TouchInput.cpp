/*
 * Checks each touch change against the touches the game holds, gathers the accepted ones by phase
 * and hands each batch to the EventDispatcher. Changes pass through change(), which updates
 * m_game, and then queue(), which fills m_pending until flush() delivers it.
 */
#include "platform/sdl/TouchInput.h"

namespace eng {

void TouchInput::began(int id, Vec2 p) { change(TouchEvent::Phase::Began, id, p); }
void TouchInput::moved(int id, Vec2 p) { change(TouchEvent::Phase::Moved, id, p); }
void TouchInput::ended(int id, Vec2 p) { change(TouchEvent::Phase::Ended, id, p); }
void TouchInput::cancelled(int id, Vec2 p) { change(TouchEvent::Phase::Cancelled, id, p); }

void TouchInput::change(TouchEvent::Phase phase, int id, Vec2 point) {
    using P = TouchEvent::Phase;
    if (phase == P::Began) {
        if (m_game.count(id)) return;  // already down: ignore the repeat
        m_game[id] = point;
        queue(phase, id, point);
        return;
    }
    auto it = m_game.find(id);
    if (it == m_game.end()) return;  // never began (e.g. outside the frame)
    if (phase == P::Moved)
        it->second = point;
    else
        m_game.erase(it);
    queue(phase, id, point);
}

void TouchInput::queue(TouchEvent::Phase phase, int id, Vec2 point) {
    // Must come before m_pendingPhase is overwritten, since flush() picks the dispatcher call from
    // it. Began 0, began 1, moved 0 gives one touchesBegan with two touches, then a new batch.
    if (!m_pending.empty() && phase != m_pendingPhase) flush();
    m_pendingPhase = phase;
    for (Touch& t : m_pending) {
        if (t.id != id) continue;
        if (phase == TouchEvent::Phase::Moved) {
            t.viewLocation = point;
            return;
        }
        flush();  // the same touch twice in one call would be ambiguous
        m_pendingPhase = phase;
        break;
    }
    Touch t;
    t.id = id;
    t.viewLocation = point;
    m_pending.push_back(t);
}

void TouchInput::flush() {
    if (m_pending.empty()) return;
    std::vector<Touch> touches;
    // Emptied before dispatching, so a change made inside a handler starts a new batch.
    touches.swap(m_pending);
    EventDispatcher& d = EventDispatcher::instance();
    switch (m_pendingPhase) {
        case TouchEvent::Phase::Began: d.touchesBegan(touches); break;
        case TouchEvent::Phase::Moved: d.touchesMoved(touches); break;
        case TouchEvent::Phase::Ended: d.touchesEnded(touches); break;
        case TouchEvent::Phase::Cancelled: d.touchesCancelled(touches); break;
    }
}

void TouchInput::cancelAll() {
    // Gathered begins go out first, so no touch is cancelled before the dispatcher has heard of
    // it.
    flush();
    if (m_game.empty()) return;
    std::vector<Touch> touches;
    for (const auto& [id, point] : m_game) {
        Touch t;
        t.id = id;
        t.viewLocation = point;
        touches.push_back(t);
    }
    // Cleared before the call, so isDown() is already false in handlers and change() drops later
    // moves or ends of these ids.
    m_game.clear();
    EventDispatcher::instance().touchesCancelled(touches);
}

}  // namespace eng
