#pragma once
// A replay: everything that decides one game's course, so that the game can
// be played again, frame for frame, here or on another processor.
//
// A game's course depends only on the generator, the settings play reads, the
// device, the touches that reach the play-field and the frames they fall on,
// and each frame's time step. The file is text, one item a line:
//
//     fourwalls-replay 1
//     device 720 1280 320          width, height (pixels) and dpi
//     mode normal                  normal | extreme
//     random 4357 1234             the generator's seed and the words drawn
//                                  from it before the game began
//     clock 2.6510000000000020     the frame clock when the game began
//     touching 0                   a finger was down when it began (0 | 1)
//     field 0 1101 1230            what the last game left that the start
//                                  reads: the ball's colour, the walls'
//                                  match flags and colours (top, bottom,
//                                  right, left; colours 0 red, 1 blue,
//                                  2 green, 3 purple, - none)
//     setting ballSelected 3       one line for each setting play reads
//     dt 1 0.0166666675            from this frame on, each frame's time step
//     12 began 0 100 600           a touch, as a touch script's line: FRAME
//     13 moved 0 140 640             began|moved|ended|cancelled ID X Y, in
//     14 ended 0 180 680             pixels from the top-left corner
//     bounce 95                    a scored bounce fell on this frame
//     end 1203 17                  the game's frames and final score
//
// A game cut short (the replay a crash leaves) ends `end FRAMES SCORE
// unfinished`: played back, it must still be running with that score after
// those frames.
//
// Frames count the game's own frames from 1 (the first after it began); a
// touch on frame F reaches the game before frame F's update. Lines keep to
// this order (header first, `end` last); frames never decrease from one line
// to the next; `#` starts a comment. Numbers are printed so that they read
// back to the same bits.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Touch.h"

namespace replay {

inline constexpr int FormatVersion = 1;
inline constexpr const char* Magic = "fourwalls-replay";

struct TouchLine {
    long frame = 1;
    eng::TouchEvent::Phase phase = eng::TouchEvent::Phase::Began;
    int id = 0;
    eng::Vec2 point;  // view coordinates, top-left origin
};

struct FrameTime {
    long frame = 1;  // this step from here on
    float dt = 0;
};

struct Setting {
    std::string name;
    int value = 0;
};

struct Replay {
    int width = 0, height = 0, dpi = 0;
    bool extreme = false;
    unsigned seed = 0;
    uint64_t draws = 0;
    double clock = 0;
    bool touching = false;
    int ballColour = 0;               // 0 to 3, or -1
    std::array<bool, 4> wallMatch{};  // top, bottom, right, left
    std::array<int, 4> wallColour{-1, -1, -1, -1};
    std::vector<Setting> settings;
    std::vector<FrameTime> frameTimes;
    std::vector<TouchLine> touches;
    std::vector<long> bounces;
    long frames = 0;
    int score = 0;
    bool finished = true;  // it came to its game over

    // The step of frame `frame` (frames before the first line: 1/60 s).
    float DtAt(long frame) const;
};

// A file that is not a replay, or a malformed one: "FILE:LINE: what is wrong".
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Write(const Replay& replay);
// Write's lines one kind at a time, for a replay written as its game goes:
// the header (up to the settings), a frame time, a touch, a bounce, the end.
void AppendHeader(std::string& out, const Replay& replay);
void AppendFrameTime(std::string& out, const FrameTime& time);
void AppendTouch(std::string& out, const TouchLine& touch);
void AppendBounce(std::string& out, long frame);
void AppendEnd(std::string& out, long frames, int score, bool finished);
// `fileName` names the text in messages.
Replay Parse(const std::string& text, const std::string& fileName);
Replay Load(const std::string& path);

// The settings play reads, as the store holds them now.
std::vector<Setting> CurrentSettings();

}  // namespace replay
