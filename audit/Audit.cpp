/*
 * Measures how well the game's screens can be touched and read. Each entry in the screen list
 * pairs a store setup with a route of taps; MeasureProfile runs the entries one at a time, each in
 * its own Session, which drives a headless game to the screen and collects its touch targets and
 * text contrasts. The order is fixed: session, store setup, game, route, measurement. The reports
 * then feed FormatTable, which sums up each screen in one row, or Shortfalls, which lists each
 * value under its minimum.
 */
#include "audit/Audit.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

#include "autoplay/AutoPlayer.h"
#include "classic/CTClassic.h"
#include "dialog/MenuScene.h"
#include "game/Game.h"
#include "game/GameHooks.h"
#include "harness/HeadlessGame.h"
#include "menus/MenuManager.h"
#include "platform/Ads.h"
#include "platform/Director.h"
#include "platform/Menu.h"
#include "platform/Touch.h"
#include "platform/sdl/SdlBackend.h"
#include "progress/Keys.h"

namespace audit {

namespace {

using eng::access::Target;
using eng::access::Text;

MenuManager* menus() { return MenuManager::Instance(); }

// The centre of a container's one button, in GL points.
eng::Vec2 centreOf(eng::Menu* menu) {
    // A missing button gives (-1, -1) instead of a failure. A tap there is still sent and still
    // steps its frames, so the route goes on and whatever screen is up gets measured.
    if (menu == nullptr || menu->getChildren().empty()) return {-1, -1};
    eng::Node* item = menu->getChildren().front().get();
    const eng::Size s = item->getContentSize();
    return item->convertToWorldSpace({s.width / 2, s.height / 2});
}

// One fresh game per screen, stepped and tapped as a player would.
class Session {
public:
    // Each session is a fresh engine, so nothing a screen did is left for the next.
    Session(const eng::DeviceProfile& device, const std::string& assetDir) : m_device(device) {
        harness::HeadlessOptions o;
        o.device = device;
        // Every session gets the same seed, so that a route meets the same random numbers each
        // time it is run.
        o.seed = 7;
        o.assetDir = assetDir;
        o.debugLines = false;
        m_game = std::make_unique<harness::HeadlessGame>(o);
        // The menus live in the engine, so they are asked for only once the headless game has
        // brought the new one up.
        GameHooks::Install(menus());
    }
    ~Session() {
        // The hooks go first: the menus they point to do not outlive the engine that the next line
        // takes down.
        GameHooks::Install(nullptr);
        m_game.reset();
    }
    Game& CreateGame() { return m_game->CreateGame(); }
    Game& game() { return m_game->game(); }
    void frames(int n) { m_game->Frames(n, false); }
    void tap(eng::Vec2 gl) {
        // Node positions are in GL points but touches arrive in frame pixels, so the point is
        // converted first. Press and release come with no frame between them; the two frames
        // afterwards let the game act on the tap before the route goes on.
        const eng::Vec2 p = eng::Director::instance().glToFramePixels().apply(gl);
        eng::EventDispatcher::instance().touchesBegan({eng::Touch{0, p}});
        eng::EventDispatcher::instance().touchesEnded({eng::Touch{0, p}});
        frames(2);
    }
    void tap(eng::Menu* menu) { tap(centreOf(menu)); }
    // The routes test the result for null, so a question that did not come up is passed over and
    // the remaining steps still run.
    MenuScene* dialog() const { return eng::Director::instance().runningLayer<MenuScene>(); }
    // Counts frames stepped, not splash frames shown. While a dialog holds the splash back these
    // frames do not bring the title, which is why a route that answers dialogs first calls this
    // again.
    void toTitle() { frames(Game::SplashFrameCount + 2); }

    ScreenReport measure(const std::string& profile, const std::string& screen, int dpi, const std::string& shotDir) {
        ScreenReport r;
        r.profile = profile;
        r.screen = screen;
        r.dpi = dpi;
        auto& director = eng::Director::instance();
        eng::Scene* scene = director.getRunningScene();
        const eng::Affine toPixels = director.glToFramePixels();
        const eng::Size frame(static_cast<float>(m_device.width), static_cast<float>(m_device.height));
        // Given to MeasureTexts so that it can get the scene's drawn pixels: contrast depends on
        // what really lies behind a text, which the node tree alone does not tell.
        auto render = [this] {
            eng::Image im;
            m_game->RenderOnly();
            m_game->backend()->readPixels(im);
            return im;
        };
        r.targets = eng::access::CollectTargets(scene, toPixels, frame, dpi);
        r.texts = eng::access::MeasureTexts(scene, toPixels, dpi, render);
        // An empty shotDir measures without writing pictures. The file is named after profile and
        // screen, \"small\" and \"title\" giving small-title.png, so screen names have to stay
        // unique within the list.
        if (!shotDir.empty()) {
            m_game->RenderOnly();
            m_game->Screenshot(shotDir + "/" + profile + "-" + screen + ".png");
        }
        return r;
    }

private:
    eng::DeviceProfile m_device;
    std::unique_ptr<harness::HeadlessGame> m_game;
};

// What each screen needs in the store, and how it is reached from the start.
struct Screen {
    std::string name;
    std::function<void()> prepare;        // before the Game is built
    std::function<void(Session&)> reach;  // after it is built
};

// Settles the consent and tutorial questions so that they do not cover the screen under test, and
// gives both totals something to spend on unlocks. Entries that need another value set it after
// this call, which would otherwise overwrite it.
void answered() {
    progress::Set(progress::FirstGDPRPrompt, 1);
    progress::Set(progress::ShownTutorial, true);
    progress::Set(progress::TotalScore, 450);
    progress::Set(progress::TotalScoreExtreme, 900);
}

// The two frames that tap() steps come on top: playFor(s, 20) stops 22 frames after the press on
// Play.
void playFor(Session& s, int frames) {
    s.toTitle();
    s.tap(menus()->GetPlayButton());
    s.frames(frames);
}

void toUnlocks(Session& s) {
    s.toTitle();
    s.tap(menus()->GetUnlockablesButton());
}

// The end is recognised by a tap that leaves the scroll exactly where it was, so the arrow's
// effect has to show within the two frames tap() steps. The limit of 80 taps ends the loop should
// the scroll never come to rest.
void scrollToLimit(Session& s, eng::Menu* arrow) {
    for (int i = 0; i < 80; ++i) {
        const float before = menus()->GetBallScroll();
        s.tap(arrow);
        if (menus()->GetBallScroll() == before) break;
    }
}

// A negative score leaves the game waiting for its first tap. Otherwise the frames are counted
// from the moment the score is set: classicScore(s, 60, 2) steps 60 * 2 + 2 = 122 frames, two
// seconds at 60 a second and a little more. The four flash entries differ only in this time, to
// catch the flashing at different moments.
void classicScore(Session& s, int score, int seconds) {
    s.toTitle();
    s.tap(menus()->GetClassicButton());
    s.frames(2);
    if (score >= 0) {
        // The first tap drops the ball; the score is set past the flashing mark.
        s.tap({160, 100});
        // The score is held in 16 bits here, so an entry must not ask for more than 32767.
        CTClassic::SetScore(static_cast<int16_t>(score));
        s.frames(60 * seconds + 2);
    }
}

// P in a classic game whose ball is in flight: "Paused" over the still game.
void classicPaused(Session& s, int score) {
    classicScore(s, score, 1);
    menus()->OnControl(eng::Control::Pause);  // as the runner hands the key on
    s.frames(2);
}

// A game played by the autoplayer until it has scored a few bounces, then
// over: its score is a new best, kept with its own replay, so game over
// offers to watch it.
void bestGameOver(Session& s) {
    playFor(s, 2);
    autoplay::AutoPlayer player(s.game());
    // Ends at a lost game, at three points or after 60 * 60 = 3600 frames, a minute of play, so a
    // player that never scores cannot hang the audit. The player moves after each frame, on the
    // state that frame left.
    for (int frame = 0; frame < 60 * 60 && !s.game().getGameOver() && s.game().GetScore() < 3; ++frame) {
        s.frames(1);
        player.Step();
    }
    // The autoplayer may have lost already; game over is started by hand only when it has not
    // begun, so it does not run twice.
    if (!s.game().getGameOver()) s.game().InitGameOver();
    // Game over asks for an interstitial. One that is showing is closed, so that the screen
    // measured is game over itself.
    if (eng::AdPlugin::instance().isShowing()) eng::AdPlugin::instance().closeShownAd();
    s.frames(10);
}

// A new screen is added as an entry here; names and reports follow this order. The first function
// may touch only the store, as no Game exists yet, and the second does the tapping. The functions
// capture nothing and take the session as an argument, so one list serves every profile.
const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens = {
        {"consent", [] {}, [](Session& s) { s.toTitle(); }},
        {"colour-assist-question", [] {},
         [](Session& s) {
             s.toTitle();
             // With nothing stored, consent is asked first, and answering it brings up the
             // question this entry is after.
             if (MenuScene* d = s.dialog()) s.tap(d->GetYesMenu());
         }},
        {"first-game", [] {},
         [](Session& s) {
             // Answers the questions of an untouched store in turn: consent with yes, colour
             // assist with no and, once Play is pressed, the tutorial with no. The dialog is
             // looked up again before each answer, because the previous tap has closed the one
             // before.
             s.toTitle();
             if (MenuScene* d = s.dialog()) s.tap(d->GetYesMenu());
             if (MenuScene* d = s.dialog()) s.tap(d->GetNoMenu());
             s.toTitle();  // the splash waited under the dialogs
             s.tap(menus()->GetPlayButton());
             if (MenuScene* d = s.dialog()) s.tap(d->GetNoMenu());
             s.frames(10);
         }},
        {"title", answered, [](Session& s) { s.toTitle(); }},
        {"tutorial-question",
         [] {
             answered();
             // Has to follow answered(), which stores true for the same key.
             progress::Set(progress::ShownTutorial, false);
         },
         [](Session& s) { playFor(s, 2); }},
        {"tutorial-hand",
         [] {
             answered();
             progress::Set(progress::ShownTutorial, false);
         },
         [](Session& s) {
             playFor(s, 2);
             if (MenuScene* d = s.dialog()) s.tap(d->GetYesMenu());
             s.frames(30);
         }},
        {"play", answered, [](Session& s) { playFor(s, 20); }},
        {"play-bg2",
         [] {
             answered();
             progress::Set(progress::BackgroundSelected, 2);
         },
         [](Session& s) { playFor(s, 40); }},
        {"play-bg4",
         [] {
             answered();
             progress::Set(progress::BackgroundSelected, 4);
         },
         [](Session& s) { playFor(s, 60); }},
        {"pause", answered,
         [](Session& s) {
             playFor(s, 20);
             // static_cast checks nothing at run time: whatever GetPauseButton() returns has to be
             // an eng::Menu.
             s.tap(static_cast<eng::Menu*>(menus()->GetPauseButton()));
         }},
        {"game-over", answered,
         [](Session& s) {
             playFor(s, 20);
             s.game().SetScore(12);
             s.game().InitGameOver();
             if (eng::AdPlugin::instance().isShowing()) eng::AdPlugin::instance().closeShownAd();
             s.frames(10);
         }},
        {"game-over-best", answered, bestGameOver},
        {"watching", answered,
         [](Session& s) {
             // The watch button is offered for a best score kept with its replay, so a real game
             // is played first; a score set by hand would not do.
             bestGameOver(s);
             s.tap(menus()->GetWatchButton());
             s.frames(60);
         }},
        {"extreme-notice", answered,
         [](Session& s) {
             s.toTitle();
             s.tap(menus()->GetExtremeButton());
         }},
        {"unlocks", answered, toUnlocks},
        {"unlocks-left", answered,
         [](Session& s) {
             toUnlocks(s);
             scrollToLimit(s, menus()->GetLeftArrowButton());
         }},
        {"unlocks-right", answered,
         [](Session& s) {
             toUnlocks(s);
             scrollToLimit(s, menus()->GetRightArrowButton());
         }},
        {"buy-question", answered,
         [](Session& s) {
             toUnlocks(s);
             s.tap(menus()->GetUpgradeButton(0));
         }},
        {"not-enough",
         [] {
             answered();
             // 10 in place of the 450 from answered(), so that saying yes to the same purchase
             // ends in the refusal.
             progress::Set(progress::TotalScore, 10);
         },
         [](Session& s) {
             toUnlocks(s);
             s.tap(menus()->GetUpgradeButton(0));
             if (MenuScene* d = s.dialog()) s.tap(d->GetYesMenu());
         }},
        {"settings-notice", answered,
         [](Session& s) {
             toUnlocks(s);
             s.tap(menus()->GetSettingsButton());
         }},
        {"classic-waiting", answered, [](Session& s) { classicScore(s, -1, 0); }},
        {"classic-play", answered, [](Session& s) { classicScore(s, 3, 0); }},
        {"classic-flash-1", answered, [](Session& s) { classicScore(s, 60, 1); }},
        {"classic-flash-2", answered, [](Session& s) { classicScore(s, 60, 2); }},
        {"classic-flash-3", answered, [](Session& s) { classicScore(s, 60, 3); }},
        {"classic-flash-4", answered, [](Session& s) { classicScore(s, 60, 4); }},
        {"classic-paused", answered, [](Session& s) { classicPaused(s, 3); }},
        {"classic-paused-flash", answered, [](Session& s) { classicPaused(s, 60); }},
    };
    return screens;
}

}  // namespace

const std::vector<std::string>& ScreenNames() {
    // Derived from the screen list, so the names offered and the screens measured cannot drift
    // apart. Built once, which keeps the returned reference valid.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Screen& s : Screens()) n.push_back(s.name);
        return n;
    }();
    return names;
}

std::vector<ScreenReport> MeasureProfile(const eng::DeviceProfile& device, const std::string& assetDir,
                                         const std::string& shotDir, const std::vector<std::string>& only) {
    std::vector<ScreenReport> reports;
    for (const Screen& screen : Screens()) {
        // An empty list selects every screen. A name that matches no screen is passed over without
        // a message, so a misspelt one merely yields fewer reports.
        if (!only.empty() && std::find(only.begin(), only.end(), screen.name) == only.end()) continue;
        // The store comes with the session's fresh engine, so prepare() has to wait for it; the
        // Game is created after that, so that it starts from the prepared values.
        Session session(device, assetDir);
        screen.prepare();
        session.CreateGame();
        screen.reach(session);
        reports.push_back(session.measure(device.name, screen.name, device.dpi, shotDir));
    }
    return reports;
}

namespace {

std::string shortText(std::string t) {
    // A line break inside a text would split its table row. Up to 22 characters stay whole; a text
    // of 23 becomes its first 21 and a \"~\", 22 in all.
    std::replace(t.begin(), t.end(), '\n', ' ');
    if (t.size() > 22) t = t.substr(0, 21) + "~";
    return t;
}

std::string shortName(std::string n) {
    // Keeps what follows the last slash, \"menus/play\" becoming \"play\"; a name without a slash
    // is returned as it is.
    const size_t slash = n.find_last_of('/');
    if (slash != std::string::npos) n = n.substr(slash + 1);
    return n;
}

// Asked by both the table and the shortfall list, so that the two judge the same targets.
bool counts(const Target& t) { return !t.clipped; }

}  // namespace

std::string FormatTable(const std::vector<ScreenReport>& reports) {
    std::ostringstream out;
    char line[256];
    // The row format further down repeats these widths; changing one without the other puts the
    // headings out of line.
    std::snprintf(line, sizeof line, "%-10s %-18s %9s  %-28s %8s  %7s  %-24s\n", "profile", "screen", "target dp",
                  "smallest target", "gap dp", "text", "lowest-contrast text");
    out << line;
    for (const ScreenReport& r : reports) {
        const Target* smallest = nullptr;
        // Stands for no gap found: a minimum still at 1e8 or above is printed as \"-\".
        float minGap = 1e9f;
        for (const Target& t : r.targets) {
            if (!counts(t)) continue;
            // Targets are ranked by their shorter side, so 40 x 100 counts as smaller than 48 x
            // 48. The smallest gap is tracked separately and may belong to another target than the
            // one named in the row.
            if (smallest == nullptr ||
                std::min(t.widthDp, t.heightDp) < std::min(smallest->widthDp, smallest->heightDp))
                smallest = &t;
            minGap = std::min(minGap, t.gapDp);
        }
        const Text* lowest = nullptr;
        // Texts are ranked by contrast relative to what each needs, not by contrast alone: 4.0
        // where 4.5 is required (0.89) is worse than 3.3 where 3.0 is required (1.10).
        for (const Text& t : r.texts)
            if (lowest == nullptr || t.contrast / t.required() < lowest->contrast / lowest->required()) lowest = &t;
        char size[32] = "-", gap[32] = "-", contrast[32] = "-";
        if (smallest != nullptr) {
            std::snprintf(size, sizeof size, "%.1fx%.1f", smallest->widthDp, smallest->heightDp);
            if (minGap < 1e8f) std::snprintf(gap, sizeof gap, "%.1f", minGap);
        }
        if (lowest != nullptr)
            std::snprintf(contrast, sizeof contrast, "%.2f/%.1f", lowest->contrast, lowest->required());
        // The temporary strings behind the c_str() calls live until this whole statement ends, so
        // the pointers are good for the call but must not be kept in variables before it. The
        // widths are minimums: a longer name pushes its row's later columns to the right.
        std::snprintf(line, sizeof line, "%-10s %-18s %9s  %-28s %8s  %7s  %-24s\n", r.profile.c_str(),
                      r.screen.c_str(), size, smallest ? shortName(smallest->name).c_str() : "-", gap, contrast,
                      lowest ? ("\"" + shortText(lowest->text) + "\"").c_str() : "-");
        out << line;
    }
    return out.str();
}

std::vector<std::string> Shortfalls(const std::vector<ScreenReport>& reports) {
    std::vector<std::string> out;
    char line[320];
    for (const ScreenReport& r : reports) {
        for (const Target& t : r.targets) {
            if (!counts(t)) continue;
            // Sizes come from float positions: a thousandth of a dp under is rounding.
            constexpr float Rounding = 0.001f;
            // Either side being short is enough. With a minimum of 48, a side of 47.9995 passes
            // and one of 47.99 is reported.
            if (t.widthDp + Rounding < eng::access::MinTargetDp || t.heightDp + Rounding < eng::access::MinTargetDp) {
                std::snprintf(line, sizeof line, "%s %s: %s is %.1f x %.1f dp", r.profile.c_str(), r.screen.c_str(),
                              shortName(t.name).c_str(), t.widthDp, t.heightDp);
                out.push_back(line);
            }
            // Tested apart from the size, so one target can add two lines.
            if (t.gapDp + Rounding < eng::access::MinTargetGapDp) {
                std::snprintf(line, sizeof line, "%s %s: %s is %.1f dp from its neighbour", r.profile.c_str(),
                              r.screen.c_str(), shortName(t.name).c_str(), t.gapDp);
                out.push_back(line);
            }
        }
        // Contrast gets no rounding allowance: 4.496 where 4.5 is needed is listed, although it
        // prints as 4.50.
        for (const Text& t : r.texts)
            if (t.contrast < t.required()) {
                std::snprintf(line, sizeof line, "%s %s: \"%s\" at %.2f:1 (needs %.1f:1)", r.profile.c_str(),
                              r.screen.c_str(), shortText(t.text).c_str(), t.contrast, t.required());
                out.push_back(line);
            }
    }
    // Empty when each counted target and each text meets its minimum.
    return out;
}

}  // namespace audit
