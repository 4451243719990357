/*
 * Turns the autoplay command-line options into a player that runs inside the application's frame
 * loop. addOptions() fills an Options, and install() copies it into one Installed object shared by
 * the two callbacks it sets. The after-frame callback creates the Session once a game exists and
 * advances it each frame until it reports the end, then writes the summary and quits. The
 * before-finish callback covers runs that stop earlier, so both paths lead to WriteSummary().
 */
#include "autoplay/Install.h"

#include <climits>
#include <cstdio>
#include <utility>
#include <memory>

#include "autoplay/Session.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/GameHooks.h"
#include "menus/MenuManager.h"
#include "platform/sdl/Application.h"
#include "platform/sdl/OptionTable.h"
#include "platform/Director.h"

namespace autoplay {

namespace {

// A prompt the player cannot answer by swiping (the consent question) is
// dismissed after this many frames, as a person would tap it away.
constexpr int kDialogPatienceFrames = 60;

// Both callbacks hold this through a shared_ptr, so the report stays open until the last of them
// is destroyed.
struct Installed {
    Options commandLine;
    std::unique_ptr<Session> session;
    int dialogFrames = 0;
    std::FILE* report = nullptr;  // null: no report
    bool ownsReport = false;
    bool summaryWritten = false;
    ~Installed() {
        // ownsReport is set only after a successful fopen, so standard output is never closed here
        // and fclose never gets a null pointer.
        if (ownsReport) std::fclose(report);
    }
};

// The distribution of the finished games and what was pressed around them;
// written once, when the games are over or the run ends first.
void WriteSummary(Installed& state) {
    std::FILE* out = state.report;
    if (out == nullptr || state.summaryWritten) return;
    // Reaching the last game writes the summary and then quits, after which the before-finish
    // callback may call again; the flag turns that second call into a no-op.
    state.summaryWritten = true;
    // The session is still null when the run ends before the first playable frame, and that counts
    // as 0 finished games.
    const long finished = state.session ? static_cast<long>(state.session->results().size()) : 0;
    const int games = state.commandLine.session.games;
    if (state.session) std::fprintf(out, "%s", Report(state.session->results()).c_str());
    // With games at 0 there is no target, so this line is always written. With 37 of 100 games
    // finished it reads "the run ended after 37 finished games of 100".
    if (games <= 0 || finished < games)
        std::fprintf(out, "the run ended after %ld finished game%s%s\n", finished, finished == 1 ? "" : "s",
                     games > 0 ? (" of " + std::to_string(games)).c_str() : "");
    if (state.session) {
        const Session::ScreenCounts& c = state.session->screens();
        // A run that pressed none of these four buttons, such as one without the menus, gets no
        // screens line.
        if (c.play + c.extreme + c.restart + c.classic > 0)
            std::fprintf(out,
                         "screens: %ld dialogs answered, %ld interstitials closed; pressed Play %ld, "
                         "Extreme %ld, Restart %ld, Back %ld, unlock screen %ld, Classic %ld; "
                         "bought %ld (%ld bounces and %ld extreme bounces spent)\n",
                         c.dialogs, c.ads, c.play, c.extreme, c.restart, c.back, c.unlocks, c.classic, c.bought,
                         c.spentNormal, c.spentExtreme);
        // A notice with no button is only left by restarting the app; the
        // player in code took it off the scene stack instead.
        if (c.noticesTakenOff > 0)
            std::fprintf(out, "notices with no button taken off the screen (a player restarts the app): %ld\n",
                         c.noticesTakenOff);
    }
    std::fflush(out);
}

}  // namespace

// The match is exact and case-sensitive, so "Normal" is refused. An empty result means success; on
// an error `mode` keeps its old value.
std::string readMode(const std::string& option, const std::string& text, Mode& mode) {
    static const std::pair<const char*, Mode> kModes[] = {{"normal", Mode::Normal},
                                                          {"extreme", Mode::Extreme},
                                                          {"alternate", Mode::Alternate},
                                                          {"classic", Mode::Classic}};
    for (const auto& [name, m] : kModes)
        if (text == name) {
            mode = m;
            return {};
        }
    return option + " takes normal, extreme, alternate or classic, not \"" + text + "\"";
}

void addOptions(eng::OptionTable& table, Options& options) {
    // A reference, not a copy: the callbacks below capture it and write through it into `options`
    // after this function has returned.
    SessionOptions& session = options.session;
    table.flag("--autoplay", "a player in code plays every game (window or headless)", options.enabled);
    // The lower bound is 1 because 0 in session.games means playing on without end, which is what
    // leaving the option out gives.
    table.add({"--games", "N", "autoplay: quit after N games", false, true, [&session](const std::string& v) {
                   return eng::OptionTable::parseWholeNumber("--games", v, session.games, 1, INT_MAX);
               }});
    table.add({"--autoplay-mode", "MODE", "autoplay: normal, extreme, alternate or classic (default normal)", false,
               false, [&session](const std::string& v) { return readMode("--autoplay-mode", v, session.mode); }});
    table.whole("--autoplay-seed", "N", "autoplay: game i is played with seed N + i (default: --seed)", session.seed);
    table.whole("--max-bounces", "N", "autoplay: end a game that reaches N bounces", session.maxBounces, 0);
    table.add({"--report", "FILE", "autoplay: each game's bounces and their distribution, to FILE or standard output",
               true, false, [&options](const std::string& v) {
                   // The flag is kept apart from the name because an empty name is a valid choice:
                   // install() then reports to standard output.
                   options.report = true;
                   options.reportFile = v;
                   return std::string();
               }});
    table.addCheck([&options](const eng::OptionTable& given) {
        if (options.enabled) return eng::OptionTable::folderMissing("--report", options.reportFile);
        // The first option found in this order is the one named, so "--report --games 5" without
        // --autoplay complains about --games.
        for (const char* name : {"--games", "--autoplay-seed", "--max-bounces", "--autoplay-mode", "--report"})
            if (given.given(name)) return std::string(name) + " plays only with --autoplay";
        return std::string();
    });
}

bool install(eng::Application& app, const Options& options, std::string* error) {
    if (!options.enabled) return true;
    auto state = std::make_shared<Installed>();
    state->commandLine = options;
    if (options.report) {
        state->report = stdout;
        if (!options.reportFile.empty()) {
            // Opened before any callback is set, so a bad path fails at once and leaves the
            // application untouched. An existing file is overwritten.
            state->report = std::fopen(options.reportFile.c_str(), "w");
            if (!state->report) {
                if (error) *error = "cannot write the report " + options.reportFile;
                return false;
            }
            state->ownsReport = true;
        }
    }
    app.afterFrame = [state, &app](unsigned long) {
        Game* game = GameData::Instance()->getGamePointer();
        if (!game) return;
        auto& director = eng::Director::instance();
        // With the menus installed the session answers dialogs by their
        // buttons; without them a dialog is dismissed as a tap would.
        const bool menus = dynamic_cast<MenuManager*>(&GameHooks::Installed()) != nullptr;
        if (!menus && director.getRunningScene() != game->getScene()) {
            // Counts frames in a row away from the game's scene; the 60th pops the dialog. The
            // scene count check keeps the last scene on the stack. Returning below also keeps the
            // session from counting these frames as play.
            if (++state->dialogFrames >= kDialogPatienceFrames && director.sceneCount() > 1) {
                director.popScene();
                state->dialogFrames = 0;
            }
            return;
        }
        state->dialogFrames = 0;
        // Created late because Session keeps a reference to the Game, which may not exist yet when
        // install() runs.
        if (!state->session) {
            state->session = std::make_unique<Session>(*game, state->commandLine.session);
            if (std::FILE* out = state->report) {
                // Captures only the file pointer. Capturing `state` would make it own itself
                // through the session's callback, so it would never be destroyed and the file
                // never closed.
                state->session->onGameOver = [out](const GameResult& r) {
                    // Classic results carry no seed of their own, so none is printed.
                    if (r.classic)
                        std::fprintf(out, "game %d (classic): %d points, %ld frames\n", r.index, r.score, r.frames);
                    else
                        std::fprintf(out, "game %d (%s, seed %u): %d bounces, %ld frames%s%s\n", r.index,
                                     r.extreme ? "extreme" : "normal", r.seed, r.score, r.frames,
                                     r.ballLost ? ", ball lost" : "", r.capped ? ", capped" : "");
                    // Flushed after each game so the report can be followed while the run goes on.
                    std::fflush(out);
                };
            }
        }
        // False also comes at once for classic mode without the menus, since that mode is entered
        // through the title; the summary then tells of 0 finished games.
        if (!state->session->AfterFrame()) {
            WriteSummary(*state);
            app.quit();
        }
    };
    // A run that ends before its games (--frames, a signal, the window
    // closed) reports the games finished so far.
    app.beforeFinish = [state] { WriteSummary(*state); };
    return true;
}

}  // namespace autoplay
