#pragma once
// Power-downs: the game gets harder as the player scores. One more power-down
// is applied per request, chosen at random among the kinds that can still
// apply; every frame the dark hole is re-placed when due and shrinking walls
// lose a little more of their length.
#include <memory>
#include <vector>

class Wall;
namespace eng {
class Engine;
}

// What the power-down arithmetic depends on: window size in points, dots per
// inch and size class (0 small, 1 normal, 2 large). Kept apart from the running
// game so the formulas can be checked for any device.
struct DeviceMetrics {
    float width = 0;
    float height = 0;
    int dpi = 0;
    int screenProportion = 0;
};

class Disadvantage {
public:
    // The kinds, numbered as they are drawn.
    enum Kind {
        KindFewerMatchingWalls = 1,
        KindWallStartsShrinking = 2,
        KindFasterShrinking = 3,
        KindShortPaddle = 4,
        KindFasterBall = 5,
        KindChangingBallColor = 6,
        KindDarkHole = 7,
    };

    static Disadvantage* Instance();

    // Once, before GameData::Start: fills the per-wall lists.
    void Start();
    // At every game start: recomputes speeds for this device and clears every
    // power-down; an extreme game then gets all of them at once.
    void Restart();
    // One power-down request (from the contact rules and from Restart).
    void RandomDisadvantage();
    // Once per frame, outside the physics step; dt is unused (frames count).
    void Tick(float dt);
    void ShrinkWalls();

    // The ball's top speed level on this device.
    float NewBallSpeed() const;
    bool IsBallChangingColor() const { return m_ballChangingColor; }
    std::vector<bool> GetWallsMatching() const { return m_wallsMatching; }
    // The upgrade screen hands over the new start speed when a level is bought;
    // it holds until the next Restart recomputes it.
    void SetWallStartShrinkSpeed(float speed) { m_wallStartShrinkSpeed = speed; }

    // Read-only state, for the tests and anyone who wants to show it.
    float GetWallStartShrinkSpeed() const { return m_wallStartShrinkSpeed; }
    float GetBallSpeedLevel() const { return m_ballSpeedLevel; }
    float GetBallSpeedStep() const { return m_ballSpeedStep; }
    bool IsPaddleShort() const { return m_paddleShort; }
    bool IsDarkHoleActive() const { return m_darkHoleActive; }
    float GetDarkHoleTimer() const { return m_darkHoleTimer; }
    bool IsWallShrinking(int wall) const;
    float GetWallShrinkSpeed(int wall) const;
    bool IsBallAtTopSpeedLevel() const;
    // False once every kind is used up: a request then ends without effect.
    bool CanAnyKindApply() const;

    // The pure formulas behind Restart and NewBallSpeed.
    static DeviceMetrics CurrentDevice();
    static float WallStartShrinkSpeedFor(const DeviceMetrics& device, int shrinkUpgradeLevel);
    static float BallSpeedLevelFor(const DeviceMetrics& device);
    static float BallSpeedStepFor(const DeviceMetrics& device, float speedLevel);
    static float TopBallSpeedLevelFor(const DeviceMetrics& device, float speedStep);
    static bool IsAtTopSpeedLevel(float speedLevel, float topLevel);

private:
    Disadvantage() = default;
    friend class eng::Engine;  // the engine in being holds the one Disadvantage

    bool TryKind(int kind);
    bool CanKindApply(int kind) const;
    bool FewerMatchingWalls();
    bool StartShrinkingWall();
    bool ShrinkFaster();
    bool ShortenPaddle();
    bool SpeedUpBall();
    bool StartChangingBallColor();
    bool ActivateDarkHole();
    void PlaceDarkHole();
    void ResetDarkHole();

    std::vector<bool> m_wallsMatching;
    float m_ballSpeedLevel = 0;
    float m_ballSpeedStep = 0;
    bool m_paddleShort = false;
    std::vector<bool> m_wallShrinking;
    std::vector<Wall*> m_walls;
    std::vector<float> m_wallShrinkSpeeds;
    bool m_ballChangingColor = false;
    bool m_darkHoleActive = false;
    float m_darkHoleTimer = 0;
    float m_wallStartShrinkSpeed = 0;
};
