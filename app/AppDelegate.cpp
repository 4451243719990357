#include "app/AppDelegate.h"

#include <charconv>

#include "classic/CTClassic.h"
#include "game/GDRandom.h"
#include "game/GameData.h"
#include "game/Game.h"
#include "game/GameHooks.h"
#include "menus/MenuManager.h"
#include "platform/Director.h"

namespace {

constexpr float FrameInterval = 1.0f / 60.0f;  // 0.016666668f

bool parseSeed(const std::string& text, unsigned& seed) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, seed);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Splits "--name=value" or takes the next argument as the value.
bool takeValue(const std::vector<std::string>& args, size_t& i, const std::string& name, std::string& value) {
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) return false;
        value = args[++i];
        return true;
    }
    if (arg.rfind(name + "=", 0) == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    return false;
}

// Starts a game as the title's Play or Extreme button does, once the splash is over.
void scheduleQuickStart(Game* game, bool extreme) {
    game->schedule(
        [game, extreme](float) {
            if (game->GetSplashFrames() < Game::SplashFrameCount) return;
            game->unschedule("quickStart");
            MenuManager::Instance()->StartGame(extreme);
        },
        "quickStart");
}

// Enters classic mode the way the title's Classic button does, once the
// splash is over.
void scheduleClassicStart(Game* game) {
    game->schedule(
        [game](float) {
            if (game->GetSplashFrames() < Game::SplashFrameCount) return;
            game->unschedule("quickStart");
            CTClassic::EnterClassicMode();
        },
        "quickStart");
}

}  // namespace

GameRunOptions parseGameRunOptions(const std::vector<std::string>& extra) {
    GameRunOptions out;
    for (size_t i = 0; i < extra.size(); ++i) {
        std::string value;
        const std::string& arg = extra[i];
        if (arg == "--start" || arg.rfind("--start=", 0) == 0) {
            if (!takeValue(extra, i, "--start", value) ||
                (value != "normal" && value != "extreme" && value != "classic")) {
                out.error = "--start takes normal, extreme or classic";
                return out;
            }
            if (value == "classic")
                out.startClassic = true;
            else
                out.startExtreme = value == "extreme";
        } else if (arg == "--seed" || arg.rfind("--seed=", 0) == 0) {
            unsigned seed = 0;
            if (!takeValue(extra, i, "--seed", value) || !parseSeed(value, seed)) {
                out.error = "--seed takes a whole number from 0 to 4294967295";
                return out;
            }
            out.seed = GDRandom::UsableSeed(seed);  // 0 would stall the generator
        } else if (arg == "--verbose") {
            out.verbose = true;
        } else if (arg == "--colour-assist") {
            out.colourAssist = true;
        } else {
            out.unknown.push_back(arg);
        }
    }
    return out;
}

AppDelegate::AppDelegate(GameRunOptions options) : m_options(std::move(options)) {}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::instance();
    if (!director.hasView()) director.createView("Four Walls", eng::GLContextAttrs{8, 8, 8, 8, 24, 8, 0});
    director.setDisplayStats(false);
    director.setAnimationInterval(FrameInterval);

    if (m_options.seed) {
        const unsigned seed = *m_options.seed;
        GDRandom::SetClock(GDRandom::FrameClock(seed));
    }

    GameData::Instance()->SetDebugLines(m_options.verbose);

    // The menus are the Game's hooks in every run: window, headless and tests.
    GameHooks::Install(MenuManager::Instance());
    eng::Ref<eng::Scene> scene = Game::scene();
    if (auto* game = dynamic_cast<Game*>(scene->getChildByTag(0))) {
        if (m_options.colourAssist) game->SetColourAssist(true, Game::Remember::No);
        if (m_options.startExtreme)
            scheduleQuickStart(game, *m_options.startExtreme);
        else if (m_options.startClassic)
            scheduleClassicStart(game);
    }
    director.runWithScene(scene.get());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { eng::Director::instance().stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { eng::Director::instance().startAnimation(); }
