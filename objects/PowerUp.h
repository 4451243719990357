#pragma once
// The rainbow pickup: forty seconds into its cycle it appears as a flower of
// particles in the half of the field away from the ball, and leaves at sixty.
#include "game/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

class PowerUp : public GameObject {
public:
    PowerUp();
    ~PowerUp() override;

    void Draw() override {}
    void Tick(float dt) override;
    void Restart() override;
    const char* getType() override { return "PowerUp"; }

    void SetTimer(float seconds) { m_timer = seconds; }
    float GetTimer() const { return m_timer; }
    eng::ParticleSystem* GetParticlesEffect() const { return m_particlesEffect.get(); }
    // On the field: the node's own visibility is the active flag.
    bool IsActive() const { return isVisible(); }

private:
    void Place();

    eng::Ref<eng::ParticleSystem> m_particlesEffect;
    float m_timer = 0;
    eng::Size m_screenSize;
};
