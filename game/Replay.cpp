/*
 * Turns a recorded game into lines of text and back. Write puts out a header with the starting
 * state, then frame times, touches and bounces merged by frame, then an end line; the Append
 * functions it is made of can also be called singly, to grow the same text while a game runs.
 * Parse reads the lines in one pass and throws ReplayError, with file name and line number, at the
 * first that breaks a rule; Load fetches a file's text for it. One table of settings serves both
 * directions: CurrentSettings writes its keys and Parse refuses others.
 */
#include "game/Replay.h"

#include <charconv>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/TextNumbers.h"
#include "progress/Keys.h"

namespace replay {

namespace {

// Passing over the draws costs about a second for 10^9 of them; a file asking
// for more than any session could draw is refused rather than waited on.
constexpr uint64_t MaxDraws = 10'000'000'000ull;
// Write uses MaxFrames + 1 as a frame later than any real one, so the limit must stay below the
// largest long, which has 32 bits on some platforms.
constexpr long MaxFrames = 1'000'000'000L;
constexpr int MaxSide = 16384;
// The step in force until the first dt line. StartPlayback starts from the same 1/60, and the two
// must agree.
constexpr float DefaultStep = 1.0f / 60.0f;

// Play reads these (skins, upgrades, effects, the field's look); a replay
// names no other key.
struct SettingKey {
    // Exactly one of the two pointers is set in each entry. The code tests intKey and, when it is
    // null, uses boolKey without a further test.
    const progress::IntKey* intKey;
    const progress::BoolKey* boolKey;
};
// A key added here is written into new replays and accepted by Parse; a key taken out makes
// replays that name it unreadable. A replay may leave keys out, since Parse does not ask for the
// full set.
const SettingKey SettingKeys[] = {
    {&progress::BallSelected, nullptr},
    {&progress::BarSelected, nullptr},
    {&progress::PaddleUnlockLevel, nullptr},
    {&progress::BallColorFreqUnlockLevel, nullptr},
    {&progress::WallsShrinkingSpeedUnlockLevel, nullptr},
    {&progress::DisadvantageLessOftenUnlockLevel, nullptr},
    {&progress::BackgroundSelected, nullptr},
    {nullptr, &progress::ParticlesEnabled},
    {nullptr, &progress::ColourAssist},
};

std::string_view keyName(const SettingKey& k) { return k.intKey ? k.intKey->name : k.boolKey->name; }

// Gives a pointer into the static table, or null for a name that is not in it.
const SettingKey* findSetting(std::string_view name) {
    for (const SettingKey& k : SettingKeys)
        if (keyName(k) == name) return &k;
    return nullptr;
}

// Seventeen significant digits are enough for any double to read back as exactly the same value.
// With fewer, the clock of a played game could start slightly off. The longest result, with sign
// and exponent, is 24 characters, well within the buffer.
std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Nine significant digits do the same for a float: 0.1f is written as 0.100000001 and reads back
// unchanged.
std::string number(float v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The words must match those of phaseName letter for letter. On an unknown word the output is left
// as it was.
bool parsePhase(const std::string& s, eng::TouchEvent::Phase& out) {
    using P = eng::TouchEvent::Phase;
    if (s == "began")
        out = P::Began;
    else if (s == "moved")
        out = P::Moved;
    else if (s == "ended")
        out = P::Ended;
    else if (s == "cancelled")
        out = P::Cancelled;
    else
        return false;
    return true;
}

const char* phaseName(eng::TouchEvent::Phase phase) {
    switch (phase) {
        case eng::TouchEvent::Phase::Began: return "began";
        case eng::TouchEvent::Phase::Moved: return "moved";
        case eng::TouchEvent::Phase::Ended: return "ended";
        case eng::TouchEvent::Phase::Cancelled: return "cancelled";
    }
    // Reached only by a value that is none of the four phases; parsePhase knows no such word, so
    // Parse would refuse the line.
    return "?";
}

// The carriage return is stripped too, so a file with Windows line ends reads the same. Text of
// nothing but blanks gives an empty string, which Parse skips.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

}  // namespace

// Relies on frameTimes being in frame order, as the search stops at the first later entry. With
// entries at frames 10 and 20, frame 9 gets the default step, frames 10 to 19 the first entry's
// and frame 20 the second's.
float Replay::DtAt(long frame) const {
    float dt = DefaultStep;
    for (const FrameTime& t : frameTimes) {
        if (t.frame > frame) break;
        dt = t.dt;
    }
    return dt;
}

std::vector<Setting> CurrentSettings() {
    std::vector<Setting> out;
    // Settings come out in table order, with a switch stored as 0 or 1.
    for (const SettingKey& k : SettingKeys)
        out.push_back({std::string(keyName(k)), k.intKey ? progress::Get(*k.intKey) : int(progress::Get(*k.boolKey))});
    return out;
}

void AppendHeader(std::string& out, const Replay& r) {
    // The words may be views of temporary strings: those live until the end of the whole call
    // statement, by which time the text has been copied into out.
    auto line = [&out](std::initializer_list<std::string_view> words) {
        for (std::string_view w : words) out += w;
        out += '\n';
    };
    line({Magic, " ", std::to_string(FormatVersion)});
    line({"device ", std::to_string(r.width), " ", std::to_string(r.height), " ", std::to_string(r.dpi)});
    line({"mode ", r.extreme ? "extreme" : "normal"});
    line({"random ", std::to_string(r.seed), " ", std::to_string(r.draws)});
    line({"clock ", number(r.clock)});
    line({"touching ", r.touching ? "1" : "0"});
    // Anything outside 0 to 3 is written as '-', which Parse turns back into -1.
    auto colour = [](int c) { return c >= 0 && c <= 3 ? static_cast<char>('0' + c) : '-'; };
    out += "field ";
    out += colour(r.ballColour);
    out += ' ';
    // The four flags, and then the four colours, are written without spaces between them, because
    // Parse expects them as single words: "field 2 0100 0312" is ball colour 2, the second wall
    // matching, and wall colours 0, 3, 1 and 2.
    for (bool m : r.wallMatch) out += m ? '1' : '0';
    out += ' ';
    for (int c : r.wallColour) out += colour(c);
    out += '\n';
    for (const Setting& s : r.settings) line({"setting ", s.name, " ", std::to_string(s.value)});
}

void AppendFrameTime(std::string& out, const FrameTime& t) {
    out += "dt ";
    out += std::to_string(t.frame);
    out += ' ';
    out += number(t.dt);
    out += '\n';
}

// A touch line has no keyword and starts with its frame, as in "121 began 0 512.5 80". Parse takes
// a line that opens with no known word for a touch.
void AppendTouch(std::string& out, const TouchLine& l) {
    out += std::to_string(l.frame);
    out += ' ';
    out += phaseName(l.phase);
    out += ' ';
    out += std::to_string(l.id);
    out += ' ';
    out += number(l.point.x);
    out += ' ';
    out += number(l.point.y);
    out += '\n';
}

void AppendBounce(std::string& out, long frame) {
    out += "bounce ";
    out += std::to_string(frame);
    out += '\n';
}

// A finished game ends "end 480 12"; one cut off in the middle ends "end 480 12 unfinished".
void AppendEnd(std::string& out, long frames, int score, bool finished) {
    out += "end ";
    out += std::to_string(frames);
    out += ' ';
    out += std::to_string(score);
    out += finished ? "\n" : " unfinished\n";
}

// Expects each of the three lists to be in frame order already; the merge compares just their
// front entries and would carry any disorder into the text, where Parse refuses it.
std::string Write(const Replay& r) {
    std::string out;
    AppendHeader(out, r);
    // Frame times, touches and bounces merged in frame order (times first,
    // then touches, then the bounce a frame's update scored).
    size_t t = 0, touch = 0, b = 0;
    while (t < r.frameTimes.size() || touch < r.touches.size() || b < r.bounces.size()) {
        // A list that is used up stands at MaxFrames + 1, so it loses to any list that still has
        // an entry within the limit.
        const long ft = t < r.frameTimes.size() ? r.frameTimes[t].frame : MaxFrames + 1;
        const long fo = touch < r.touches.size() ? r.touches[touch].frame : MaxFrames + 1;
        const long fb = b < r.bounces.size() ? r.bounces[b] : MaxFrames + 1;
        // The <= signs settle ties: a dt, a touch and a bounce all on frame 7 come out in that
        // order.
        if (ft <= fo && ft <= fb)
            AppendFrameTime(out, r.frameTimes[t++]);
        else if (fo <= fb)
            AppendTouch(out, r.touches[touch++]);
        else
            AppendBounce(out, r.bounces[b++]);
    }
    AppendEnd(out, r.frames, r.score, r.finished);
    return out;
}

// The first line that is not blank must carry the format's name and version. The header lines may
// then come in any order, before the body, and the end line closes the text. A returned Replay has
// passed every check below; otherwise an exception leaves the function.
Replay Parse(const std::string& text, const std::string& fileName) {
    Replay r;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Shared by dt, touch and bounce lines, and compared with the end line's frame count too.
    long lastFrame = 1;
    bool header = false, device = false, mode = false, random = false, clock = false, touching = false, field = false,
         ended = false;
    while (std::getline(in, raw)) {
        ++lineNo;
        // A '#' starts a comment that runs to the end of the line. Without one, find gives npos
        // and substr keeps the whole line.
        const std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        // Always throws, so the code after a failed check never runs; later lines lean on this
        // when they index f or use key.
        auto fail = [&](const std::string& what) {
            throw ReplayError(fileName + ":" + std::to_string(lineNo) + ": " + what);
        };
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (!header) {
            if (f.size() != 2 || f[0] != Magic)
                fail(std::string("not a Four Walls replay (it starts \"") + Magic + " 1\")");
            // Compared as text, so a version written as "01" is refused.
            if (f[1] != std::to_string(FormatVersion))
                fail("replay format " + f[1] + " is not one this game reads (it reads " +
                     std::to_string(FormatVersion) + ")");
            header = true;
            continue;
        }
        if (ended) fail("nothing may follow the end line");
        const std::string& word = f[0];
        // Frames may repeat but not go back, across the three kinds of line together: a touch on
        // frame 121 below a dt for frame 130 is refused. DtAt and the playback walk the lists
        // forward once and depend on this order.
        auto frameField = [&](const std::string& s) {
            long frame = 0;
            if (!eng::parseWholeText(s, frame) || frame < 1 || frame > MaxFrames)
                fail("the frame must be a whole number >= 1");
            if (frame < lastFrame)
                fail("frame " + s + " is earlier than frame " + std::to_string(lastFrame) + " above it");
            lastFrame = frame;
            return frame;
        };
        // Worked out afresh for each line: as soon as one dt, touch or bounce has been kept,
        // header lines are too late.
        const bool inBody = !r.frameTimes.empty() || !r.touches.empty() || !r.bounces.empty();
        // The count includes the keyword itself, hence the count - 1 in the message.
        auto headerLine = [&](bool& seen, size_t count) {
            if (inBody) fail("\"" + word + "\" belongs before the first frame's line");
            if (seen) fail("a second \"" + word + "\" line");
            if (f.size() != count) fail("\"" + word + "\" takes " + std::to_string(count - 1) + " values");
            seen = true;
        };
        if (word == "device") {
            headerLine(device, 4);
            if (!eng::parseWholeText(f[1], r.width) || !eng::parseWholeText(f[2], r.height) ||
                !eng::parseWholeText(f[3], r.dpi) || r.width < 1 || r.height < 1 || r.width > MaxSide ||
                r.height > MaxSide || r.dpi < 1 || r.dpi > 10000)
                fail("the device is WIDTH HEIGHT DPI, each a whole number in range");
        } else if (word == "mode") {
            headerLine(mode, 2);
            if (f[1] != "normal" && f[1] != "extreme") fail("the mode is normal or extreme");
            r.extreme = f[1] == "extreme";
        } else if (word == "random") {
            headerLine(random, 3);
            if (!eng::parseWholeText(f[1], r.seed) || r.seed == 0 || !eng::parseWholeText(f[2], r.draws) ||
                r.draws > MaxDraws)
                fail("random is SEED (1 to 4294967295) DRAWS (0 to 10000000000)");
        } else if (word == "clock") {
            headerLine(clock, 2);
            if (!eng::parseDoubleText(f[1], r.clock) || r.clock < 0) fail("the clock is a number >= 0");
        } else if (word == "touching") {
            headerLine(touching, 2);
            if (f[1] != "0" && f[1] != "1") fail("touching is 0 or 1");
            r.touching = f[1] == "1";
        } else if (word == "field") {
            headerLine(field, 4);
            auto colour = [&](char c) {
                if (c == '-') return -1;
                if (c < '0' || c > '3') fail("a colour is 0 to 3 or -");
                return c - '0';
            };
            // The lengths are checked before the characters are indexed below.
            if (f[1].size() != 1 || f[2].size() != 4 || f[3].size() != 4)
                fail("the field is BALL FLAGS WALLS: a colour, four 0/1 flags, four colours");
            r.ballColour = colour(f[1][0]);
            for (int i = 0; i < 4; ++i) {
                if (f[2][i] != '0' && f[2][i] != '1') fail("a wall's match flag is 0 or 1");
                r.wallMatch[i] = f[2][i] == '1';
                r.wallColour[i] = colour(f[3][i]);
            }
        } else if (word == "setting") {
            if (inBody) fail("\"setting\" belongs before the first frame's line");
            if (f.size() != 3) fail("a setting is NAME VALUE");
            const SettingKey* key = findSetting(f[1]);
            if (key == nullptr) fail("\"" + f[1] + "\" is not a setting a game reads");
            for (const Setting& s : r.settings)
                if (s.name == f[1]) fail("setting " + f[1] + " given twice");
            int value = 0;
            const bool valid = eng::parseWholeText(f[2], value) &&
                               (key->intKey ? key->intKey->IsValid(value) : (value == 0 || value == 1));
            if (!valid) fail("setting " + f[1] + " cannot be " + f[2]);
            r.settings.push_back({f[1], value});
        } else if (word == "dt") {
            if (f.size() != 3) fail("a frame time is dt FRAME SECONDS");
            FrameTime t;
            t.frame = frameField(f[1]);
            if (!eng::parseFloatText(f[2], t.dt) || t.dt < 0 || t.dt > 1) fail("a frame time is 0 to 1 seconds");
            r.frameTimes.push_back(t);
        } else if (word == "bounce") {
            if (f.size() != 2) fail("a bounce is bounce FRAME");
            r.bounces.push_back(frameField(f[1]));
        } else if (word == "end") {
            if (f.size() != 3 && !(f.size() == 4 && f[3] == "unfinished"))
                fail("the end is end FRAMES SCORE [unfinished]");
            // Three words mean a finished game; a fourth is accepted only if it is "unfinished".
            r.finished = f.size() == 3;
            if (!eng::parseWholeText(f[1], r.frames) || r.frames < (r.finished ? 1 : 0) || r.frames > MaxFrames ||
                r.frames < lastFrame)
                fail("the end's frames must be whole, >= 1 and not before the last line's frame");
            if (!eng::parseWholeText(f[2], r.score) || r.score < 0) fail("the score must be a whole number >= 0");
            // Each bounce is one point, so "end 480 12" needs exactly twelve bounce lines above
            // it.
            if (static_cast<size_t>(r.score) != r.bounces.size())
                fail("the score " + f[2] + " is not the " + std::to_string(r.bounces.size()) + " bounces above");
            ended = true;
        } else {
            // A touch line: FRAME PHASE ID X Y.
            if (f.size() != 5) fail("unknown line (expected a header line, dt, bounce, end or FRAME PHASE ID X Y)");
            // Misspelt keywords end up here as well; with five words on the line, the first then
            // fails as a frame number.
            TouchLine t;
            t.frame = frameField(f[0]);
            if (!parsePhase(f[1], t.phase)) fail("unknown phase \"" + f[1] + "\"");
            if (!eng::parseWholeText(f[2], t.id) || t.id < 0) fail("the touch id must be a whole number >= 0");
            if (!eng::parseFloatText(f[3], t.point.x) || !eng::parseFloatText(f[4], t.point.y) ||
                std::fabs(t.point.x) > 1e6f || std::fabs(t.point.y) > 1e6f)
                fail("X and Y must be numbers");
            r.touches.push_back(t);
        }
    }
    // These faults show only once the text has run out, so the message names the last line read.
    const std::string at = fileName + ":" + std::to_string(lineNo) + ": ";
    // Tested before the missing header lines, so an empty text, or one of comments alone, is
    // reported as not being a replay.
    if (!header) throw ReplayError(fileName + ":1: not a Four Walls replay (empty)");
    if (!device || !mode || !random || !clock || !touching || !field)
        throw ReplayError(at + "the header lacks device, mode, random, clock, touching or field");
    if (!ended) throw ReplayError(at + "the replay has no end line (a file cut short?)");
    return r;
}

Replay Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ReplayError(path + ":0: cannot read the replay");
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path);
}

}  // namespace replay
