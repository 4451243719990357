#pragma once
// The extra white ball: launched one second after the ball takes the pickup,
// from the pickup's place, at the ball's speed; scores on any wall and stays in
// play until it leaves the window or the game ends.
#include <array>

#include <box2d/box2d.h>

#include "game/Constants.h"
#include "game/GameObject.h"
#include "objects/ColourAssist.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

class BallGhost : public GameObject {
public:
    BallGhost();
    ~BallGhost() override;

    void Draw() override;
    void Tick(float dt) override;
    void Restart() override;
    const char* getType() override { return "BallGhost"; }

    // The contact rules set the launch point (SetX / SetY, metres) first.
    void SetIsInGame(bool inGame) { m_isInGame = inGame; }
    bool GetIsInGame() const { return m_isInGame; }
    void SetSpeed(float speed) { m_speed = speed; }
    float GetSpeed() const { return m_speed; }
    // A splash aimed away from wall `side` (1 left, 2 right, 3 bottom, 4 top).
    void StartParticleHitWalls(int side, b2Color color);

    float GetTimer() const { return m_timer; }
    bool IsInPlay() const { return m_timer >= 1.0f; }
    eng::ParticleSystem* GetParticleHitWall(int index) const { return m_particleHitWall.at(index).get(); }
    eng::ParticleSystem* GetTrailParticles() const { return m_trailParticles.get(); }
    // The colour assist's star (null until the assist is first on).
    eng::Sprite* GetAssistMark() const { return m_assistMark.get(); }

private:
    void SetVelocity(b2Vec2 v);
    void Park();

    float m_timer = 0;
    bool m_isInGame = false;
    float m_speed = 0;
    eng::Size m_screenSize;
    std::array<eng::Ref<eng::ParticleSystem>, AMOUNT_OF_PARTICLE_SYSTEM_FOR_BALL> m_particleHitWall;
    eng::Ref<eng::ParticleSystem> m_trailParticles;
    assist::MarkTextures m_markTextures;
    eng::Ref<eng::Sprite> m_assistMark;  // a child of the white ball's sprite
};
