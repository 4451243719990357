#pragma once
// The gameplay layer: owns the physics world and the nine play-field objects,
// receives Box2D's contacts, holds the score and the game flags, and drives
// everything once per frame from tick().
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include "platform/CrashText.h"
#include "platform/Node.h"
#include "platform/Sprite.h"
#include "game/Replay.h"
#include "platform/Touch.h"

class GameObject;
class GameHooks;
namespace progress {
class PlaybackValues;
}
class Ball;
class Paddle;
class Wall;
class DarkHole;
class PowerUp;
class BallGhost;

namespace eng {
class Renderer;
}

class Game : public eng::Layer, public b2ContactListener {
public:
    // A new scene holding one new, initialised Game (local z 1, tag 0).
    static eng::Ref<eng::Scene> scene();

    Game();
    ~Game() override;

    bool init() override;
    void tick(float dt);
    // Draws every object (Draw()) in list order.
    void draw(eng::Renderer& renderer, const eng::Affine& transform, uint32_t flags) override;

    // Touches (GL coordinates after conversion).
    virtual void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent* event);
    virtual void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::TouchEvent* event);
    virtual void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::TouchEvent* event);

    // Contacts (inside b2World::Step: nothing here creates, destroys or moves a body).
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    // Re-deals which walls show the ball's colour.
    void RandomWallColors();
    // kind 0: a wall-hit sound, kind 1: an explosion, chosen at random.
    void PlayRandomSound(int kind);
    // top, bottom, right, left.
    std::vector<Wall*> GetWalls() const;

    // Game lifecycle.
    // Starts a new game in the given mode: the one start sequence the menus,
    // the quick start, the autoplay session and the tests all go through.
    void BeginGame(bool extreme);
    void Restart();
    void InitGameOver();
    // The player leaves a running game for the title (the pause dialog's
    // Title): the bounces scored so far are banked as at a game over, but no
    // game-over screen and no interstitial follow. Nothing while no game runs.
    void AbandonGame();

    // Game over's bookkeeping: one more game counted, its score added to the
    // mode's lifetime total and kept as the best when it beats it, all in one
    // store transaction (a kill at any moment banks the whole game or none of
    // it). Totals and counts saturate at INT_MAX. Returns the new total and
    // the best score.
    struct Banked {
        int total;
        int best;
    };
    // With `replay`, a new best keeps that game's replay under the mode's
    // best-replay key in the same transaction.
    static Banked BankFinishedGame(bool extreme, int score, const replay::Replay* replay = nullptr);
    // ---- Replays (game/Replay.h) ----
    // Every game is recorded from its start (Restart) to its game over, but
    // for games the tutorial took part in and games played back.
    // The game being recorded, or null (none running, or not recordable).
    const replay::Replay* GetRecording() const { return m_recording.get(); }
    // The last recorded game that came to its game over, or null.
    const replay::Replay* GetLastReplay() const { return m_lastReplay.get(); }
    // The replay of the game running now, cut short where it stands (for a
    // crash report): the one being recorded, or the one being played back.
    // Empty when no game runs.
    std::string CurrentReplayText() const;
    // On unless turned off: off, the game being recorded is dropped and no
    // later game is recorded (the benchmarks' comparison). Either way
    // crashText is rewritten for the game as it stands.
    void SetRecordingOn(bool on);
    // Kept up to date with CurrentReplayText as the game goes, for a fatal
    // signal's handler to write out as it stands (the runner's crash report).
    // Not owned; null: none kept.
    eng::CrashText* crashText = nullptr;
    // Called with each finished game's replay (the runner's --record).
    std::function<void(const replay::Replay&)> onGameRecorded;

    // Plays a replay as a game in this scene: its mode, settings, generator
    // and touches; the player's own touches only stop it (StopPlayback). It
    // banks nothing. False, doing nothing, when it was recorded on another
    // device size or dpi.
    bool StartPlayback(const replay::Replay& replay);
    bool IsPlayingBack() const { return m_playback != nullptr; }
    struct PlaybackResult {
        bool reached = false;  // the recorded score on the recorded frame
        bool stopped = false;  // the player stopped it
        long divergedAt = 0;   // the first frame that went otherwise (0: none)
        long frames = 0;       // frames played back
        int score = 0;
    };
    // Ends a playback now, as the player's touch does.
    void StopPlayback();
    // Heard when a playback ends, after the hooks' ReplayEnded.
    std::function<void(const PlaybackResult&)> onPlaybackEnded;
    const std::optional<PlaybackResult>& GetPlaybackResult() const { return m_playbackResult; }

    // advance: move to the next background first (0, 1, 2, 3, 4, 0, ...).
    void SetBackground(bool advance);
    void ShowGDPR(float elapsed);

    // Destroys the body's fixtures, then the body. Null does nothing. Locked
    // while the world steps (game/PhysicsLock.h).
    void destroyPhysicsBody(b2Body* body);

    // Accessors.
    GameObject* getBall() const;
    Paddle* GetPaddle() const { return m_paddle; }
    DarkHole* GetDarkHole() const { return m_darkHole; }
    PowerUp* GetPowerUp() const { return m_powerUp; }
    BallGhost* GetBallGhost() const { return m_ballGhost; }
    Ball* GetBallObject() const { return m_ball; }
    b2World* getWorld() const { return m_world.get(); }
    int GetScore() const { return m_score; }
    void SetScore(int score) { m_score = score; }
    bool getGameOver() const { return m_gameOver; }
    void SetGameOver(bool gameOver) { m_gameOver = gameOver; }
    bool GetExtreme() const { return m_extreme; }
    void SetExtreme(bool extreme) { m_extreme = extreme; }
    bool GetGameStartedAtLeastOnce() const { return m_gameStartedAtLeastOnce; }
    void SetOnTitleScreen(bool onTitle) { m_onTitleScreen = onTitle; }
    bool GetOnTitleScreen() const { return m_onTitleScreen; }
    bool GetScreenIsBeingTouched() const { return m_screenIsBeingTouched; }
    // The colour assist (objects/ColourAssist.h): read from the store at start;
    // the field shows a change on the next frame. The player's choice is
    // stored; a run's option (--colour-assist) is not.
    enum class Remember { Yes, No };
    bool GetColourAssist() const { return m_colourAssist; }
    void SetColourAssist(bool on, Remember remember = Remember::Yes);

    // Read-only state for tools and tests.
    const std::vector<eng::Ref<GameObject>>& GetObjects() const { return m_objects; }
    const std::string& GetScoreText() const { return m_scoreText; }
    // The score the last game over added to the totals (a bounce later in the
    // same physics step still shows on the label but was not banked).
    int GetBankedScore() const { return m_bankedScore; }
    double GetTimePassed() const { return m_timePassed; }
    double GetLastScoreTime() const { return m_lastScoreTime; }
    // Replays and long-run tests start the frame clock elsewhere.
    void SetTimePassed(double value) { m_timePassed = value; }
    float GetWrongWallGrace() const { return m_wrongWallGrace; }
    int GetBackgroundSelected() const { return m_backgroundSelected; }
    int GetSplashFrames() const { return m_splashFrames; }
    eng::Sprite* GetLogo() const { return m_logo.get(); }

    // Background picture node tags: 999 + index (1 to 4).
    static constexpr int BackgroundTagBase = 999;
    static constexpr int SplashFrameCount = 150;
    static constexpr float WrongWallGraceAfterBounce = 0.0125f;
    static constexpr float WrongWallGraceLimit = 0.01f;

private:
    template <class T, class... Args>
    T* AddObject(Args&&... args);
    void SyncBodiesToNodes();
    void BallHitsWall(GameObject* wall);
    void BallGhostHitsWall(GameObject* wall);
    void PaddleBounce(b2Contact* contact);
    void DarkHoleContact();
    void PowerUpContact();
    void BallsTouch();
    void AddScoredBounce();
    bool ScoredThisFrame() const { return m_lastScoreTime == m_timePassed; }
    void BeginRecording();
    void RecordTouches(eng::TouchEvent::Phase phase, const std::vector<eng::Touch*>& touches);
    // Frame work of a playback: the touches of the frame to come and its
    // time step (returned).
    float PlaybackFrameStart(float dt);
    void PlaybackFrameEnd();
    void EndPlayback(PlaybackResult result);

    std::unique_ptr<b2World> m_world;
    Ball* m_ball = nullptr;
    Paddle* m_paddle = nullptr;
    Wall* m_wallTop = nullptr;
    Wall* m_wallBottom = nullptr;
    Wall* m_wallRight = nullptr;
    Wall* m_wallLeft = nullptr;
    DarkHole* m_darkHole = nullptr;
    PowerUp* m_powerUp = nullptr;
    BallGhost* m_ballGhost = nullptr;
    std::vector<eng::Ref<GameObject>> m_objects;  // creation order; owns them
    int m_score = 0;
    int m_bankedScore = 0;
    std::string m_scoreText;
    // Frame clock (+0.001 a frame) and its value at the last scored bounce. In
    // double precision: a float stops changing by 0.001 after about six days of
    // frames, and the same-frame guard would then block every bounce.
    double m_timePassed = 0;
    double m_lastScoreTime = 0;
    bool m_gameOver = false;
    GameHooks* m_gameHooks = nullptr;  // the installed hooks (the menu manager in the game); not owned
    bool m_extreme = false;
    bool m_gameStartedAtLeastOnce = false;
    int m_backgroundSelected = 0;
    float m_wrongWallGrace = 0;
    bool m_onTitleScreen = false;
    bool m_screenIsBeingTouched = false;
    bool m_colourAssist = false;
    eng::Ref<eng::Sprite> m_logo;
    int m_splashFrames = 0;
    eng::Ref<eng::TouchListenerAllAtOnce> m_touchListener;

    // crashText's upkeep: afresh (a game begun, ended, played back), one more
    // line, the end line.
    void CrashTextRestart();
    template <class Append>
    void CrashTextLine(Append append);
    void CrashTextEnd();
    long CutFrames() const;
    bool m_recordingOn = true;
    std::string m_crashLine;  // reused: a line costs no allocation once it has grown

    std::unique_ptr<replay::Replay> m_recording;
    std::unique_ptr<replay::Replay> m_lastReplay;
    std::unique_ptr<replay::Replay> m_playback;
    std::unique_ptr<progress::PlaybackValues> m_playbackValues;
    std::optional<PlaybackResult> m_playbackResult;
    size_t m_playTouch = 0;
    size_t m_playTime = 0;
    size_t m_playBounce = 0;
    long m_playFrame = 0;
    float m_playDt = 0;
    bool m_startingPlayback = false;
    bool m_savedParticles = false;
    bool m_savedColourAssist = false;
    // Touches collected for one playback frame, delivered as the window does.
    std::vector<eng::Touch> m_playTouches;
};
