#pragma once
// Turns the backend's touch changes (mouse, fingers, a touch script) into the
// event dispatcher's all-at-once calls.
//
//   - Locations are in target pixels (the device profile), top-left origin:
//     the view coordinates the dispatcher expects.
//   - Consecutive changes of one phase are gathered and sent as one call on
//     flush() (or when the phase changes), so fingers that move together
//     reach the game together. Repeated moves of one touch before a flush
//     collapse into the last one.
//   - What a touch reaches (a button, a layer, a shown interstitial's cover)
//     is the dispatcher's business.
#include <map>
#include <vector>

#include "platform/Touch.h"

namespace eng {

class TouchInput {
public:
    void began(int id, Vec2 point);
    void moved(int id, Vec2 point);
    void ended(int id, Vec2 point);
    void cancelled(int id, Vec2 point);
    void change(TouchEvent::Phase phase, int id, Vec2 point);
    // Sends what has been gathered.
    void flush();
    // Cancels every touch the game holds (the window lost them).
    void cancelAll();
    bool isDown(int id) const { return m_game.count(id) != 0; }
    size_t touchesDown() const { return m_game.size(); }

private:
    void queue(TouchEvent::Phase phase, int id, Vec2 point);
    std::map<int, Vec2> m_game;  // touches the game holds, with their last location
    std::vector<Touch> m_pending;
    TouchEvent::Phase m_pendingPhase = TouchEvent::Phase::Began;
};

}  // namespace eng
