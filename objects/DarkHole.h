#pragma once
// The dark hole: a black ball on a blue glow with a swirl, over a sensor body.
// It lives for a number of frames once placed; when armed it swallows the ball.
#include "game/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

class DarkHole : public GameObject {
public:
    DarkHole();
    ~DarkHole() override;

    void Draw() override;
    void Tick(float dt) override;
    void Restart() override;
    const char* getType() override { return "DarkHole"; }

    // Frames left to live; 0 retires it on the next Tick.
    void SetLifeSpan(float frames) { m_lifeSpan = frames; }
    float GetLifeSpan() const { return m_lifeSpan; }
    eng::ParticleSystem* GetParticleSystem() const { return m_particleSystem.get(); }
    int GetTimerForCollision() const { return m_timerForCollision; }
    void SetTimerForCollision(int frames) { m_timerForCollision = frames; }
    eng::Sprite* getTextureHue() const { return m_textureHue.get(); }
    bool GetParticlesEnabled() const { return m_particlesEnabled; }

private:
    void Retire();

    float m_lifeSpan = 0;
    eng::Ref<eng::ParticleSystem> m_particleSystem;
    eng::Size m_screenSize;
    eng::Ref<eng::Sprite> m_textureHue;
    int m_timerForCollision = 0;
    bool m_particlesEnabled = false;
};
