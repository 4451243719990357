#pragma once
// Touch scripts: timed touch events replayed by the runner (--touch-script).
//
// Format, one event per line:
//
//     FRAME PHASE ID X Y
//
//   FRAME  the frame (1 = the first frame after launch) at whose start the
//          event is delivered, before that frame's update; frames never
//          decrease from one line to the next
//   PHASE  began | moved | ended | cancelled
//   ID     the touch (finger) number, a whole number >= 0; a touch must begin
//          before it moves or ends, and cannot begin again while it is down
//   X Y    the location in the device profile's pixels, origin at the
//          top-left corner (decimals allowed)
//
// A line may also press a key of the player's instead:
//
//     FRAME key back|pause|mute|focus-lost
//
// (Escape, P or Space, M, and the window losing focus); back that the game
// does not take ends the run, as Escape does in a window.
//
// '#' starts a comment that runs to the end of the line; blank lines are
// skipped. Consecutive events of one phase in the same frame reach the game
// in one all-at-once call (multi-touch). Anything else on a line is an error
// naming the file and the line.
//
//     # a swipe with one finger, then a two-finger tap
//     10 began 0 100 600
//     11 moved 0 140 640
//     12 ended 0 180 680
//     30 began 0 100 100
//     30 began 1 600 100
//     32 ended 0 100 100
//     32 ended 1 600 100
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Touch.h"
#include "platform/Types.h"

namespace eng {

struct ScriptedTouch {
    long frame = 1;
    TouchEvent::Phase phase = TouchEvent::Phase::Began;
    int id = 0;
    Vec2 point;       // profile pixels, top-left origin
    int line = 0;     // line in the script, for messages
    std::string key;  // non-empty: a key line ("back", "pause", "mute", "focus-lost"), not a touch
};

// A malformed script; the message reads "FILE:LINE: what is wrong".
class TouchScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a script held in memory; `fileName` appears in error messages.
std::vector<ScriptedTouch> parseTouchScript(const std::string& text, const std::string& fileName);
// Reads and parses a script file (a missing file is an error too).
std::vector<ScriptedTouch> loadTouchScript(const std::string& path);

const char* phaseName(TouchEvent::Phase phase);

}  // namespace eng
