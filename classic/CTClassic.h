#pragma once
// Classic mode: a scene of its own with its own physics world. A ball falls
// under gravity between two side lines that score; the player taps to put a
// short tilted bar where the finger lifts, the ball bounces off it once and
// the bar goes away. Spike rows along the top and bottom end the game; a
// double tap starts the next one. Positions are in the 320 x 480 design space
// set by EnterClassicMode(); physics in metres, 32 points to the metre.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/Node.h"
#include "platform/Sprite.h"
#include "platform/Touch.h"

class CTClassic : public eng::Layer, public b2ContactListener {
public:
    // A new scene holding one new, initialised CTClassic (empty if init fails).
    static eng::Ref<eng::Scene> scene();

    // What the title's Classic button does: make sure there is a view, switch
    // to the 320 x 480 no-border design resolution at content scale 2, and
    // push scene() above the running scene.
    static void EnterClassicMode();
    // Its Back button and the back key: the classic scene goes (its world and
    // nodes with it) and the view settings of the game beneath come back
    // (no design resolution, content scale 1). Nothing when classic mode is
    // not the running scene.
    static void LeaveClassicMode();
    void menuBack(eng::MenuItemImage* sender);

    CTClassic();
    ~CTClassic() override;

    bool init() override;
    void addNewSpriteWithCoords(eng::Vec2 p);
    void addNewBarWithCoords(eng::Vec2 p);
    void addNewSpikesWithCoords(eng::Vec2 p);
    void tick(float dt);

    // Inside b2World::Step: sets flags and plays sounds, moves no body.
    void BeginContact(b2Contact* contact) override;
    void TouchesEnded(const std::vector<eng::Touch*>& touches, eng::TouchEvent* event);
    void PlaySoundEffect(const std::string& name);

    // P, Space and a lost focus pause a running game (the ball in flight):
    // the world stands still under "Paused" until a tap or P again. Waiting
    // for the first tap and game over stand still already and are not
    // paused. Pause() says whether it paused.
    bool Pause();
    void Resume();
    bool IsPaused() const { return m_paused; }
    bool IsRunning() const;

    // The score lives outside the layer, in a signed 16-bit counter. It stops
    // at 32767 rather than wrapping to a negative score.
    static int16_t getScore();
    // Test seam: the flashing background starts at 51 points.
    static void SetScore(int16_t score);

    // The contact rules for the bodies of one contact (BeginContact's work).
    void HandleContact(b2Body* a, b2Body* b);

    // Read-only state for tests and tools.
    b2World* getWorld() const { return m_world.get(); }
    b2Body* getBallBody() const { return m_ballBody; }
    b2Body* getBarBody() const { return m_barBody; }
    b2Body* getEdgesBody() const { return m_edgesBody; }
    b2Body* getSideLinesBody() const { return m_sideLinesBody; }
    const std::vector<b2Body*>& getSpikeBodies() const { return m_spikeBodies; }
    eng::Sprite* getGameOverSprite() const { return m_gameOverSprite.get(); }
    eng::Sprite* getTitleSprite() const { return m_titleSprite.get(); }
    eng::Sprite* getHowToSprite() const { return m_howToSprite.get(); }
    eng::Sprite* getLeaderboardSprite() const { return m_leaderboardSprite.get(); }
    eng::Sprite* getBallSprite() const { return m_ballSprite.get(); }
    eng::Menu* getBackButton() const { return m_backMenu.get(); }
    eng::Label* getScoreLabel() const { return m_scoreLabel.get(); }
    eng::Label* getPausedLabel() const { return m_pausedLabel.get(); }
    eng::DrawNode* getBackgroundNode() const { return m_backgroundNode.get(); }
    bool getGameOver() const { return m_gameOver; }
    bool getRemoveBar() const { return m_removeBar; }
    int getRestartCountdown() const { return m_restartCountdown; }
    float getScoreCooldown() const { return m_scoreCooldown; }

    // Tuning.
    static constexpr float DesignWidth = 320.0f;
    static constexpr float DesignHeight = 480.0f;
    static constexpr float ContentScale = 2.0f;
    static constexpr float MaxBallSpeed = 20.0f;        // metres per second
    static constexpr float BouncyRestitution = 1.1f;    // after the first bar hit
    static constexpr int FlashingScore = 51;            // background flashes from here
    static constexpr int RestartWindowFrames = 25;      // double-tap window at game over
    static constexpr float IgnoredCornerWidth = 80.0f;  // bottom-left corner at game over
    static constexpr float IgnoredCornerHeight = 57.0f;
    static constexpr float SpikeRowInset = 8.0f;     // spike rows' centres from the edges
    static constexpr float Offscreen = 50000000.0f;  // where parked pictures go

private:
    // Where a picture of this size fits on screen: scaled down (never up) so
    // that it stays inside the visible width with a small margin.
    void FitToVisibleWidth(eng::Sprite* sprite) const;
    void Restart();
    void GameOverContact();
    void SetPaused(bool paused);
    // A body at `position` (metres) carrying `sprite`, with the fixtures of
    // `shape` from the shape cache; the sprite hangs on the shape's anchor.
    b2Body* CreateShapedBody(eng::Sprite* sprite, b2BodyType type, b2Vec2 position, const char* shape);

    std::unique_ptr<b2World> m_world;  // destroyed before the layer lets its sprites go
    b2Body* m_barBody = nullptr;
    b2Body* m_ballBody = nullptr;
    bool m_removeBar = false;
    eng::Ref<eng::Sprite> m_gameOverSprite;
    eng::Ref<eng::Sprite> m_titleSprite;
    eng::Ref<eng::Sprite> m_howToSprite;
    eng::Ref<eng::Sprite> m_leaderboardSprite;
    bool m_gameOver = false;
    int m_restartCountdown = 0;
    eng::Ref<eng::Label> m_scoreLabel;
    eng::Ref<eng::DrawNode> m_backgroundNode;
    b2Body* m_edgesBody = nullptr;
    b2Body* m_sideLinesBody = nullptr;
    float m_scoreCooldown = 1.0f;

    // Beyond the fields above: the ball's sprite, the spike rows, the faint
    // marks showing where the side lines are, and the visible part of the
    // design area (no-border crops the rest).
    eng::Ref<eng::Sprite> m_ballSprite;
    std::vector<b2Body*> m_spikeBodies;
    eng::Ref<eng::DrawNode> m_sideLineMarks;
    eng::Ref<eng::TouchListenerAllAtOnce> m_touchListener;
    // Back to the title, in the bottom-left corner that game-over taps leave alone.
    eng::Ref<eng::Menu> m_backMenu;
    bool m_paused = false;
    eng::Ref<eng::Label> m_pausedLabel;
    eng::Ref<eng::Label> m_pausedHint;
    eng::Vec2 m_visibleOrigin;
    eng::Size m_visibleSize;
};
