#pragma once
// The application entry: builds the view, sets the frame interval and runs the
// game scene. Backgrounding stops the frame loop; foregrounding resumes it.
//
// Four runner options belong to the game (app/Options.h reads them):
//   --start normal|extreme|classic
//                           press Play, Extreme or Classic as soon as the
//                           splash ends (a quick way into play; the first
//                           normal game on a new store still asks about the
//                           tutorial);
//   --seed N                fix the random seed (replays, tests); otherwise the
//                           game seeds from the clock;
//   --verbose               the paddle's debug line on standard output;
//   --colour-assist         shapes on walls and balls for this run, whatever
//                           the stored setting (which it leaves as it is);
//   --mute                  no sound for this run, the stored setting kept.
//
// The runners with a keyboard (desktop, browser) also set `showKeys`: the
// title lists the keys.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/Replay.h"
#include "platform/Application.h"

class Game;

struct GameRunOptions {
    std::optional<bool> startExtreme;  // set: start a game after the splash
    bool startClassic = false;         // enter classic mode after the splash
    std::optional<unsigned> seed;      // as given (0 plays as GDRandom::DefaultSeed)
    bool verbose = false;
    bool colourAssist = false;                     // the colour assist on for this run
    bool mute = false;                             // no sound for this run
    bool showKeys = false;                         // the title lists the keys
    std::string recordDir;                         // --record: every finished game's replay is written there
    std::string replayFile;                        // --replay: the file played
    std::shared_ptr<const replay::Replay> replay;  // read from replayFile before the run
    // The runner's own hooks on the game, once it is built (a replay's end,
    // the crash report).
    std::function<void(Game&)> onGameCreated;
};

// A finished game's replay into `folder`, under the first free name
// replay-0001.txt, replay-0002.txt, ...; its path, or empty when it could not
// be written (said on standard error).
std::string WriteReplayFile(const std::string& folder, const replay::Replay& replay);

class AppDelegate : public eng::AppDelegate {
public:
    explicit AppDelegate(GameRunOptions options = {});
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    GameRunOptions m_options;
};
