#pragma once
// What the benchmark programs share: a headless game on a named profile,
// played by the autoplay player so that it keeps running the way a real game
// does (bounces, power-downs, restarts after a game over).
#include <memory>
#include <string>

#include "harness/HeadlessGame.h"
#include "autoplay/Session.h"

class Game;

namespace bench {

struct PlayedGame {
    std::unique_ptr<harness::HeadlessGame> headless;
    std::unique_ptr<autoplay::Session> session;

    // One frame of play; the player acts after it, as in the runner.
    void Frame(bool render) {
        headless->Frame(render);
        session->AfterFrame();
    }
};

// Builds the game on `profile`, runs the splash and starts autoplayed games in
// the mode (extreme or normal) with particles on; `warmFrames` frames of play
// follow so the field is in a typical state. `colourAssist` plays with the
// shapes drawn over the colours, for the frame cost of the assist.
// `background` selects a background picture (1 to 4; 0 none) as the stored
// choice the game starts with.
std::unique_ptr<PlayedGame> StartPlayedGame(const std::string& profile, bool extreme, int warmFrames, unsigned seed = 1,
                                            bool render = false, bool colourAssist = false, int background = 0);

// The game with the menus installed, as the runner starts it, on a fresh
// store: `consent` leaves the data-use question unanswered, so its dialog
// shows; otherwise it is answered and the title screen shows. Runs the splash
// (with the question asked, until its dialog shows: the splash waits for the
// answer) and `frames` more frames, drawn; `splashFrames` (when positive) stops
// after that many frames of the splash instead.
std::unique_ptr<harness::HeadlessGame> StartOnScreen(const std::string& profile, bool consent, int frames,
                                                     int background = 0, int splashFrames = 0);

// Puts the white ball in play from the pick-up's place, as when the ball
// takes the pick-up (the white ball then enters about a second later).
void LaunchWhiteBall(Game& game);
// Plays on (launching the white ball again whenever a new game has none)
// until the white ball has been in play for `inPlayFrames` frames; false if
// that does not happen within `limit` frames.
bool PlayWithWhiteBall(PlayedGame& played, int inPlayFrames, int limit = 3600);

// Resident set size and its peak (VmRSS, VmHWM), in kilobytes.
long ResidentKb();
long PeakResidentKb();

}  // namespace bench
