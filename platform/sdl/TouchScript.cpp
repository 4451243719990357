/*
 * Turns the text of a touch script into a checked list of events in line order, ready to be
 * replayed frame by frame. Loading reads the whole file and hands its text to the parser, which
 * takes one line at a time, checks its fields and then checks it against what earlier lines set
 * up: the last frame reached and the touches still down. The first bad line throws, so a caller
 * gets either the complete list or none of it.
 */
#include "platform/sdl/TouchScript.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/TextNumbers.h"

namespace eng {

namespace {

// Strips carriage returns as well as blanks, so a script saved with CRLF line ends parses like one
// with LF. Text made up only of these characters comes back empty.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Matches the lower-case names exactly; on an unknown name out is left untouched.
bool parsePhase(const std::string& s, TouchEvent::Phase& out) {
    using P = TouchEvent::Phase;
    static const std::map<std::string, P> names{
        {"began", P::Began}, {"moved", P::Moved}, {"ended", P::Ended}, {"cancelled", P::Cancelled}};
    auto it = names.find(s);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

}  // namespace

const char* phaseName(TouchEvent::Phase phase) {
    switch (phase) {
        case TouchEvent::Phase::Began: return "began";
        case TouchEvent::Phase::Moved: return "moved";
        case TouchEvent::Phase::Ended: return "ended";
        case TouchEvent::Phase::Cancelled: return "cancelled";
    }
    // Reached only by a value outside the four enumerators.
    return "?";
}

std::vector<ScriptedTouch> parseTouchScript(const std::string& text, const std::string& fileName) {
    std::vector<ScriptedTouch> events;
    std::map<int, int> down;  // touch id -> line where it began
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    long lastFrame = 1;
    while (std::getline(in, raw)) {
        ++lineNo;
        // With no '#' in the line, find gives npos and substr keeps the whole line.
        const std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        // Throws every time it is called, and the checks below rely on that: each one may use
        // fields and values that the checks before it let through.
        auto fail = [&](const std::string& what) {
            throw TouchScriptError(fileName + ":" + std::to_string(lineNo) + ": " + what + " (in \"" + line +
                                   "\"; expected FRAME began|moved|ended|cancelled ID X Y)");
        };
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        ScriptedTouch ev;
        ev.line = lineNo;
        if (f.empty() || !parseWholeText(f[0], ev.frame) || ev.frame < 1) fail("the frame must be a whole number >= 1");
        // Equal frames pass, which is how several events share a frame: 30 after 30 is accepted,
        // 29 after 30 is not.
        if (ev.frame < lastFrame)
            fail("frame " + f[0] + " is earlier than frame " + std::to_string(lastFrame) +
                 " above it; frames must not decrease");
        // Tested before the five-field check because a key line has just three fields. It moves
        // lastFrame on but leaves the touches in down as they are.
        if (f.size() >= 2 && f[1] == "key") {
            if (f.size() != 3 || (f[2] != "back" && f[2] != "pause" && f[2] != "mute" && f[2] != "focus-lost"))
                fail("a key line is FRAME key back|pause|mute|focus-lost");
            ev.key = f[2];
            lastFrame = ev.frame;
            events.push_back(ev);
            continue;
        }
        if (f.size() != 5) fail("expected 5 fields, found " + std::to_string(f.size()));
        if (!parsePhase(f[1], ev.phase)) fail("unknown phase \"" + f[1] + "\"");
        if (!parseWholeText(f[2], ev.id) || ev.id < 0) fail("the touch id must be a whole number >= 0");
        if (!parseFloatText(f[3], ev.point.x) || !parseFloatText(f[4], ev.point.y)) fail("X and Y must be numbers");

        auto it = down.find(ev.id);
        if (ev.phase == TouchEvent::Phase::Began) {
            if (it != down.end())
                fail("touch " + f[2] + " is already down (it began on line " + std::to_string(it->second) + ")");
            down.emplace(ev.id, lineNo);
        } else {
            // A lone "12 ended 0 180 680" fails here, since no earlier line put touch 0 down.
            if (it == down.end()) fail("touch " + f[2] + " " + f[1] + " without having begun");
            // An end or a cancel frees the id, so a later line may begin it again; a move keeps it
            // down.
            if (ev.phase != TouchEvent::Phase::Moved) down.erase(it);
        }
        lastFrame = ev.frame;
        events.push_back(ev);
    }
    // A touch still down after the last line is accepted.
    return events;
}

std::vector<ScriptedTouch> loadTouchScript(const std::string& path) {
    // Binary mode hands the bytes over unchanged on each platform; trim deals with any carriage
    // returns.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw TouchScriptError(path + ": cannot read the touch script");
    std::ostringstream text;
    text << file.rdbuf();
    return parseTouchScript(text.str(), path);
}

}  // namespace eng
