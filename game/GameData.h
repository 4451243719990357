#pragma once
// Device metrics, the particles switch and the game's one random generator.
// Start() runs once from Game::init, before any object is built.
#include <memory>

#include "game/GDRandom.h"

class Game;
namespace eng {
class Engine;
}

class GameData {
public:
    static GameData* Instance();

    void Start();

    Game* getGamePointer() const { return m_gamePointer; }
    void setGamePointer(Game* game) { m_gamePointer = game; }

    int GetDpi() const { return m_dpi; }
    int GetScreenProportion() const { return m_screenProportion; }
    bool ParticlesEnabled() const { return m_particlesEnabled; }
    // A replay plays with the effects its game had.
    void SetParticlesEnabled(bool on) { m_particlesEnabled = on; }
    // The paddle's debug line on standard output. On by default (the phone's
    // standard output goes nowhere); the desktop runner turns it on only
    // with --verbose.
    bool DebugLines() const { return m_debugLines; }
    void SetDebugLines(bool on) { m_debugLines = on; }

    float DistanceFormula(float x1, float y1, float x2, float y2) const;
    // A whole number from min to max - 1; min itself, without drawing, when
    // max equals min.
    int randomSelection(int min, int max);

    // Size class of a window: 0 small, 1 normal, 2 large.
    static int ScreenProportionFor(float width, float height);

    GDRandom* GetRandom() const { return m_random.get(); }

private:
    GameData() = default;
    friend class eng::Engine;  // the engine in being holds the one GameData
    ~GameData() = default;

    Game* m_gamePointer = nullptr;
    std::unique_ptr<GDRandom> m_random;
    int m_dpi = 0;
    int m_screenProportion = 1;
    bool m_particlesEnabled = false;
    bool m_debugLines = true;
};
