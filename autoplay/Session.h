#pragma once
// A run of autoplayed games, back to back: starts each game the way the menus
// do, lets the AutoPlayer play it, records how it ended and stops after the
// requested number of games.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/AutoPlayer.h"
#include "autoplay/ClassicPlayer.h"
#include "autoplay/Shopper.h"
#include <memory>

class Game;
class MenuScene;

namespace autoplay {

// Classic: the title's Classic button, then classic mode's games (needs the menus).
enum class Mode { Normal, Extreme, Alternate, Classic };

struct SessionOptions {
    int games = 0;      // 0: play on until stopped
    unsigned seed = 1;  // game i is played with seed + i
    Mode mode = Mode::Normal;
    int maxBounces = 0;   // 0: no cap; a game reaching it is ended (and marked capped)
    int pauseFrames = 1;  // frames between a game over and the next start
    // With the menus: the unlock screen is visited before every this many
    // games (0: never), and what the totals afford is bought there.
    int unlocksEvery = 10;
    // With the menus: every this many games the player pauses the game once
    // (the pause button, then the dialog's play arrow); 0: never.
    int pauseEvery = 0;
};

struct GameResult {
    int index = 0;
    bool extreme = false;
    unsigned seed = 0;
    int score = 0;
    long frames = 0;
    bool capped = false;
    bool ballLost = false;  // left the screen (else a wrong-colour wall)
    bool classic = false;   // a classic-mode game (score: its points)
};

class Session {
public:
    Session(Game& game, SessionOptions options);

    // Once after every frame. False once the requested games are played.
    bool AfterFrame();
    // Runs before each game starts (the soak checks the store there).
    std::function<void(const GameResult&)> onGameOver;

    const std::vector<GameResult>& results() const { return m_results; }
    // What the player did on the screens around the games (with the menus installed).
    struct ScreenCounts {
        long dialogs = 0, ads = 0, play = 0, extreme = 0, restart = 0, back = 0, unlocks = 0, classic = 0;
        long bought = 0, spentNormal = 0, spentExtreme = 0;  // on the unlock screen
        long pauses = 0;
        long noticesTakenOff = 0;  // dialogs with no button, popped as a restart of the app would
    };
    const ScreenCounts& screens() const { return m_screens; }
    const AutoPlayer& player() const { return m_player; }
    bool done() const { return m_options.games > 0 && static_cast<int>(m_results.size()) >= m_options.games; }

private:
    void StartGame();
    void FinishGame(bool capped);
    // With the menus installed: answers what covers the game (a dialog, an
    // interstitial); true while something did.
    bool AnswerScreens();
    // A purchase question: Yes when the shown total covers its price, else
    // No. False when the dialog is no purchase question.
    bool AnswerPurchase(MenuScene& dialog);
    // Presses the buttons that lead to the next game; true once it runs.
    bool StartFromScreens();
    // Classic mode's games, entered by the title's Classic button.
    bool ClassicFrame();

    Game& m_game;
    SessionOptions m_options;
    AutoPlayer m_player;
    std::vector<GameResult> m_results;
    bool m_running = false;
    bool m_currentExtreme = false;
    long m_frames = 0;
    int m_waiting = 0;
    bool m_viaScreens = false;   // the menus are installed: games start by their buttons
    bool m_starting = false;     // the next game is chosen and its buttons are being pressed
    bool m_lastExtreme = false;  // the mode of the game before
    bool m_visitedUnlocks = false;
    bool m_pausedThisGame = false;
    int m_tapWait = 0;
    int m_unanswered = 0;
    ScreenCounts m_screens;
    Shopper m_shopper;
    std::unique_ptr<ClassicPlayer> m_classicPlayer;
    CTClassic* m_classic = nullptr;
};

// Bounces per game: min, quartiles, median, max, mean, and how games ended.
std::string Report(const std::vector<GameResult>& results);

}  // namespace autoplay
