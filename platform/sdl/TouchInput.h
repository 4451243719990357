#pragma once
// Turns the backend's touch changes (mouse, fingers, a touch script) into the
// event dispatcher's all-at-once calls, and lets a shown interstitial ad take
// the touches that begin while it covers the screen.
//
//   - Locations are in target pixels (the device profile), top-left origin:
//     the view coordinates the dispatcher expects.
//   - Consecutive changes of one phase are gathered and sent as one call on
//     flush() (or when the phase changes), so fingers that move together
//     reach the game together. Repeated moves of one touch before a flush
//     collapse into the last one.
//   - A touch that begins while an ad is showing closes the ad
//     (AdPlugin::closeShownAd) and never reaches the game, nor do its moves
//     and its end. A touch that began before the ad keeps reaching the game.
#include <map>
#include <set>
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
    std::set<int> m_ad;          // touches a shown ad took
    std::vector<Touch> m_pending;
    TouchEvent::Phase m_pendingPhase = TouchEvent::Phase::Began;
};

}  // namespace eng
