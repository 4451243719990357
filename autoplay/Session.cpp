#include "autoplay/Session.h"

#include "autoplay/ScreenTaps.h"
#include "classic/CTClassic.h"
#include "dialog/MenuScene.h"
#include "menus/MenuManager.h"
#include "platform/Ads.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <sstream>

#include "game/Constants.h"
#include "game/GDRandom.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/GameHooks.h"
#include "objects/Ball.h"
#include "platform/Director.h"
#include "progress/Keys.h"

namespace autoplay {

namespace {

// Frames between two presses on the screens: what a tap opens has time to
// show (and a fade to end) before the next.
constexpr int kTapEveryFrames = 12;
// The restart notice of the settings button ("Please restart the app now to
// update settings.") has no button, and no tap or key closes it: a player can
// only end the app and start it again. The player in code never presses that
// button; should a dialog with nothing to press show anyway, it is taken off
// the scene stack after this many tries, standing in for that restart, and
// the report counts it.
constexpr int kUnansweredTries = 10;
// Every this many games the player goes back to the title (and whenever the
// unlock screen is due).
constexpr int kBackEvery = 5;
// A game to be paused is paused on this frame of its play.
constexpr long kPauseAtFrame = 240;
// Purchase questions: balls (0), paddles (1) and the upgrade levels up to this code.
constexpr int kLastUpgradeRequest = 21;

}  // namespace

Session::Session(Game& game, SessionOptions options)
    : m_game(game),
      m_options(options),
      m_player(game),
      m_viaScreens(dynamic_cast<MenuManager*>(&GameHooks::Installed()) != nullptr) {
    // The player in code meets an interstitial at every game over, as it
    // always has, unless a configuration file says how the network caps them.
    eng::AdPlugin& ads = eng::AdPlugin::instance();
    if (!ads.configLoaded()) ads.uncap();
}

void Session::StartGame() {
    const int index = static_cast<int>(m_results.size());
    m_currentExtreme = m_options.mode == Mode::Extreme || (m_options.mode == Mode::Alternate && index % 2 == 1);
    // Each game has its own seed, so any one of them can be replayed alone.
    if (GDRandom* random = GameData::Instance()->GetRandom()) random->setSeed(m_options.seed + index);
    m_player.Reset();
    m_pausedThisGame = false;
    if (m_viaScreens) {
        m_starting = true;
        m_tapWait = 0;
        m_visitedUnlocks = false;
        return;
    }
    if (!GameHooks::Installed().StartGameFromMenus(m_currentExtreme)) m_game.BeginGame(m_currentExtreme);
    m_running = true;
    m_frames = 0;
}

bool Session::AnswerScreens() {
    auto& director = eng::Director::instance();
    const bool ad = eng::AdPlugin::instance().isShowing();
    MenuScene* dialog = ad ? nullptr : RunningDialog();
    if (!ad && !dialog) return director.getRunningScene() != m_game.getScene();  // another scene: wait
    if (++m_tapWait < kTapEveryFrames) return true;
    m_tapWait = 0;
    if (ad) {
        TapScreen();
        ++m_screens.ads;
    } else if (AnswerPurchase(*dialog) || AnswerDialog(*dialog)) {
        ++m_screens.dialogs;
        m_unanswered = 0;
    } else if (++m_unanswered >= kUnansweredTries && director.sceneCount() > 1) {
        director.popScene();
        ++m_screens.noticesTakenOff;
        m_unanswered = 0;
    }
    return true;
}

bool Session::AnswerPurchase(MenuScene& dialog) {
    const int code = progress::Get(progress::WhatToUnlock);
    auto* menus = dynamic_cast<MenuManager*>(&GameHooks::Installed());
    // The pause screen keeps the last code but shows no Yes: no question.
    if (menus == nullptr || code < MenuScene::BallPurchaseRequest || code > kLastUpgradeRequest ||
        dialog.GetMainLabel() == nullptr || dialog.GetYesMenu() == nullptr || !dialog.GetYesMenu()->isVisible())
        return false;
    const bool yes = m_shopper.WantsToBuy(*menus, dialog.GetMainLabel()->getString());
    return TapButton(yes ? dialog.GetYesMenu() : dialog.GetNoMenu());
}

bool Session::StartFromScreens() {
    // The game has begun once it is neither on the title nor over.
    if (!m_game.GetOnTitleScreen() && !m_game.getGameOver()) {
        m_starting = false;
        m_running = true;
        m_frames = 0;
        return true;
    }
    if (++m_tapWait < kTapEveryFrames) return false;
    m_tapWait = 0;
    auto* menus = dynamic_cast<MenuManager*>(&GameHooks::Installed());
    if (!menus) return false;
    const int index = static_cast<int>(m_results.size());
    const bool visitDue = m_options.unlocksEvery > 0 && index > 0 && index % m_options.unlocksEvery == 0;
    if (menus->GetIsOnUnlockScreen()) {
        // What the totals afford, one press at a time; then back to the title.
        const bool pressed = m_shopper.Step(*menus);
        m_screens.bought = m_shopper.bought();
        m_screens.spentNormal = m_shopper.spent(false);
        m_screens.spentExtreme = m_shopper.spent(true);
        if (!pressed && TapButton(menus->GetBackButton())) ++m_screens.back;
        return false;
    }
    if (m_game.GetOnTitleScreen()) {
        if (visitDue && !m_visitedUnlocks && TapButton(menus->GetUnlockablesButton())) {
            m_visitedUnlocks = true;
            m_shopper.BeginVisit();
            ++m_screens.unlocks;
            return false;
        }
        if (TapButton(m_currentExtreme ? menus->GetExtremeButton() : menus->GetPlayButton()))
            ++(m_currentExtreme ? m_screens.extreme : m_screens.play);
        return false;
    }
    // Game over: the same mode again by Restart, another (or now and then) by the title.
    const bool toTitle = m_currentExtreme != m_lastExtreme || index % kBackEvery == 0 || visitDue;
    if (toTitle ? TapButton(menus->GetBackButton()) : TapButton(menus->GetRestartButton()))
        ++(toTitle ? m_screens.back : m_screens.restart);
    return false;
}

void Session::FinishGame(bool capped) {
    GameResult r;
    r.index = static_cast<int>(m_results.size());
    r.extreme = m_currentExtreme;
    r.seed = m_options.seed + r.index;
    r.score = m_game.GetScore();
    r.frames = m_frames;
    r.capped = capped;
    if (Ball* ball = m_game.GetBallObject(); ball && ball->getBody()) {
        const eng::Size win = eng::Director::instance().getWinSize();
        const b2Vec2 p = ball->getBody()->GetPosition();
        const float x = p.x * PTM_RATIO, y = p.y * PTM_RATIO;
        r.ballLost = x < 0 || y < 0 || x > win.width || y > win.height;
    }
    m_results.push_back(r);
    m_lastExtreme = m_currentExtreme;
    m_running = false;
    m_waiting = 0;
    m_player.Reset();
    if (onGameOver) onGameOver(r);
}

bool Session::ClassicFrame() {
    auto* menus = dynamic_cast<MenuManager*>(&GameHooks::Installed());
    if (!m_viaScreens || !menus) return false;  // classic mode is reached through the title
    auto& director = eng::Director::instance();
    CTClassic* classic = director.runningLayer<CTClassic>();
    if (eng::AdPlugin::instance().isShowing() || RunningDialog()) return AnswerScreens() || true;
    if (!classic) {
        // Still the game's title: press Classic once the splash is over.
        if (m_game.GetSplashFrames() < Game::SplashFrameCount || ++m_tapWait < kTapEveryFrames) return true;
        m_tapWait = 0;
        if (m_game.GetOnTitleScreen() && TapButton(menus->GetClassicButton())) ++m_screens.classic;
        return true;
    }
    if (classic != m_classic) {
        m_classic = classic;
        m_classicPlayer = std::make_unique<ClassicPlayer>(*classic);
    }
    if (classic->getGameOver()) {
        if (m_running) {
            GameResult r;
            r.index = static_cast<int>(m_results.size());
            r.classic = true;
            r.score = CTClassic::getScore();
            r.frames = m_frames;
            r.capped = m_options.maxBounces > 0 && r.score >= m_options.maxBounces;
            m_results.push_back(r);
            m_running = false;
            m_tapWait = 0;
            if (onGameOver) onGameOver(r);
            if (done()) return false;
        }
        // Two taps inside the restart window start the next game.
        if (++m_tapWait % 6 == 0) ClassicPlayer::Tap({CTClassic::DesignWidth / 2, CTClassic::DesignHeight / 3});
        return true;
    }
    if (!m_running) {
        m_running = true;
        m_frames = 0;
        if (!m_results.empty()) ++m_screens.restart;
    }
    ++m_frames;
    // At the cap the player moves the bar up out of the way (a ball resting
    // on it would stay there) and takes its hands off; the spikes end the game.
    const bool capped = m_options.maxBounces > 0 && CTClassic::getScore() >= m_options.maxBounces;
    if (!capped) {
        m_classicPlayer->Step();
        m_tapWait = 0;
    } else if (m_tapWait++ % 120 == 0) {
        const float x = (m_tapWait / 120) % 2 ? 30.0f : CTClassic::DesignWidth - 30.0f;
        ClassicPlayer::Tap({x, CTClassic::DesignHeight - 40.0f});
    }
    return true;
}

bool Session::AfterFrame() {
    if (done()) return false;
    if (m_options.mode == Mode::Classic) return ClassicFrame();
    // The splash runs first, as for a player.
    // The consent prompt comes over the splash, which waits for its answer.
    if (m_viaScreens && AnswerScreens()) return true;
    if (m_game.GetSplashFrames() < Game::SplashFrameCount) return true;
    if (!m_running) {
        if (m_starting)
            StartFromScreens();
        else if (++m_waiting >= m_options.pauseFrames)
            StartGame();
        return true;
    }
    ++m_frames;
    if (m_game.getGameOver()) {
        FinishGame(false);
        return !done();
    }
    if (m_options.maxBounces > 0 && m_game.GetScore() >= m_options.maxBounces) {
        m_game.InitGameOver();
        FinishGame(true);
        return !done();
    }
    if (m_viaScreens && !m_pausedThisGame && m_options.pauseEvery > 0 && m_frames == kPauseAtFrame &&
        static_cast<int>(m_results.size()) % m_options.pauseEvery == 0) {
        m_pausedThisGame = true;
        if (TapButton(GameHooks::Installed().GetPauseButton())) {
            ++m_screens.pauses;
            return true;
        }
    }
    m_player.Step();
    return true;
}

std::string Report(const std::vector<GameResult>& results) {
    std::ostringstream out;
    auto line = [&](const char* name, bool extreme, bool classic) {
        std::vector<int> scores;
        long lost = 0, capped = 0, frames = 0;
        for (const GameResult& r : results) {
            if (r.extreme != extreme || r.classic != classic) continue;
            scores.push_back(r.score);
            lost += r.ballLost;
            capped += r.capped;
            frames += r.frames;
        }
        if (scores.empty()) return;
        std::sort(scores.begin(), scores.end());
        // Nearest-rank quantiles.
        auto q = [&](double p) {
            size_t k = static_cast<size_t>(p * (scores.size() - 1) + 0.5);
            return scores[std::min(k, scores.size() - 1)];
        };
        const double mean = std::accumulate(scores.begin(), scores.end(), 0.0) / scores.size();
        char buf[400];
        if (classic) {
            std::snprintf(buf, sizeof buf,
                          "%s: %zu games, points min %d, q1 %d, median %d, q3 %d, max %d, mean %.1f; "
                          "%.0f frames a game\n",
                          name, scores.size(), scores.front(), q(0.25), q(0.5), q(0.75), scores.back(), mean,
                          double(frames) / scores.size());
            out << buf;
            return;
        }
        std::snprintf(buf, sizeof buf,
                      "%s: %zu games, bounces min %d, q1 %d, median %d, q3 %d, max %d, mean %.1f; "
                      "ended by a wrong wall %ld, ball lost %ld, capped %ld; %.0f frames a game\n",
                      name, scores.size(), scores.front(), q(0.25), q(0.5), q(0.75), scores.back(), mean,
                      static_cast<long>(scores.size()) - lost - capped, lost, capped, double(frames) / scores.size());
        out << buf;
    };
    line("normal", false, false);
    line("extreme", true, false);
    line("classic", false, true);
    return out.str();
}

}  // namespace autoplay
