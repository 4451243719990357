#pragma once
// Particle systems with five presets. A system emits while active for
// `duration` seconds (-1 = forever) at `emissionRate` particles per second, up
// to its capacity; each particle lives `life` +- `lifeVar` seconds and
// interpolates colour and size from start to end. Particles move in the space
// of the system's parent ("free" positioning), so a moving emitter leaves a
// trail. It advances itself every frame while it is in a running scene.
#include <vector>

#include "platform/Node.h"
#include "platform/Texture.h"

namespace eng {

enum class ParticlePreset { Meteor, Explosion, Fireworks, Galaxy, Flower };

class ParticleSystem : public Node {
public:
    static Ref<ParticleSystem> create(ParticlePreset preset);
    explicit ParticleSystem(ParticlePreset preset);

    // Emission control.
    void stopSystem();   // stops emitting; live particles fade out normally
    void resetSystem();  // "restart": clears live particles, starts emitting again
    bool isActive() const { return m_active; }
    int getParticleCount() const { return static_cast<int>(m_particles.size()); }
    int getTotalParticles() const { return m_capacity; }
    void setTotalParticles(int capacity);

    // Parameters (all may be changed at any time).
    void setStartColor(Color4F c) {
        m_startColor = c;
        m_rainbow = false;
    }
    void setStartColorVar(Color4F c) { m_startColorVar = c; }
    void setEndColor(Color4F c) { m_endColor = c; }
    void setEndColorVar(Color4F c) { m_endColorVar = c; }
    void setStartSize(float s) { m_startSize = s; }
    void setStartSizeVar(float s) { m_startSizeVar = s; }
    void setEndSize(float s) { m_endSize = s; }  // negative: same as start size
    void setEndSizeVar(float s) { m_endSizeVar = s; }
    void setGravity(Vec2 g) { m_gravity = g; }
    void setAngle(float degrees) { m_angle = degrees; }  // emission direction, counter-clockwise from +x
    void setAngleVar(float degrees) { m_angleVar = degrees; }
    void setSpeed(float pointsPerSecond) { m_speed = pointsPerSecond; }
    void setSpeedVar(float v) { m_speedVar = v; }
    void setEmissionRate(float perSecond) { m_emissionRate = perSecond; }
    // The spread scales with the life, so a preset keeps its shape: a splash
    // given a fifth of a second does not keep a fountain's second of spread.
    void setLife(float seconds) {
        if (m_life > 0.0f) m_lifeVar *= seconds / m_life;
        m_life = seconds;
    }
    void setLifeVar(float seconds) { m_lifeVar = seconds; }
    void setDuration(float seconds) { m_duration = seconds; }  // -1: forever
    void setPosVar(Vec2 v) { m_posVar = v; }
    void setTangentialAccel(float a) { m_tangentialAccel = a; }
    void setRadialAccel(float a) { m_radialAccel = a; }
    void setTexture(Texture* t);
    // Spin of each particle in degrees clockwise, at birth and at death.
    void setStartSpin(float deg) { m_startSpin = deg; }
    void setStartSpinVar(float deg) { m_startSpinVar = deg; }
    void setEndSpin(float deg) { m_endSpin = deg; }
    void setEndSpinVar(float deg) { m_endSpinVar = deg; }
    void setBlendAdditive(bool on) { m_additive = on; }
    // Drag slows every particle by this fraction of its speed per second, so a
    // fast burst spreads to speed / drag points and then hangs there.
    void setDrag(float perSecond) { m_drag = perSecond; }
    float getDrag() const { return m_drag; }
    // Alpha rises over the first `in` and falls over the last `out` fraction of
    // each particle's life, on top of its colour; 0 and 0 turn this off.
    void setFade(float in, float out) {
        m_fadeIn = in;
        m_fadeOut = out;
    }
    // Orbit mode: instead of flying, each particle sits on a circle around the
    // emitter whose radius goes from the start to the end radius over its life
    // while it turns `degreesPerSecond` (counter-clockwise when positive). A
    // start radius above the end radius is a vortex pulled into the middle.
    void setOrbit(float startRadius, float startRadiusVar, float endRadius, float degreesPerSecond,
                  float degreesPerSecondVar) {
        m_orbit = true;
        m_startRadius = startRadius;
        m_startRadiusVar = startRadiusVar;
        m_endRadius = endRadius;
        m_orbitSpeed = degreesPerSecond;
        m_orbitSpeedVar = degreesPerSecondVar;
    }
    void setOrbitRadii(float startRadius, float startRadiusVar, float endRadius) {
        m_startRadius = startRadius;
        m_startRadiusVar = startRadiusVar;
        m_endRadius = endRadius;
    }
    bool isOrbit() const { return m_orbit; }
    float getStartRadius() const { return m_startRadius; }
    float getEndRadius() const { return m_endRadius; }
    float getOrbitSpeed() const { return m_orbitSpeed; }
    // Orbit mode: particles are born on `arms` evenly spaced rays (0: at any
    // angle), the rays turning `degreesPerSecond`, spread by the angle spread.
    void setArms(int arms, float degreesPerSecond) {
        m_arms = arms;
        m_armTurn = degreesPerSecond;
    }
    // Orbit mode: each particle is turned to face away from the middle, so a
    // long texture points outwards like a petal.
    void setFaceOutwards(bool on) { m_faceOutwards = on; }
    // Each arm (or, without arms, each angle) takes its own hue of the colour
    // wheel, at the start colour's alpha. A start colour set afterwards
    // replaces the rainbow.
    void setRainbow(bool on) { m_rainbow = on; }
    bool isRainbow() const { return m_rainbow; }
    bool isBlendAdditive() const { return m_additive; }
    Texture* getTexture() const;

    Color4F getStartColor() const { return m_startColor; }
    Color4F getEndColor() const { return m_endColor; }
    float getStartSize() const { return m_startSize; }
    float getEndSize() const { return m_endSize; }
    Vec2 getGravity() const { return m_gravity; }
    float getAngle() const { return m_angle; }
    float getSpeed() const { return m_speed; }
    float getSpeedVar() const { return m_speedVar; }
    float getEmissionRate() const { return m_emissionRate; }
    float getLife() const { return m_life; }
    float getDuration() const { return m_duration; }
    float getElapsed() const { return m_elapsed; }
    Vec2 getPosVar() const { return m_posVar; }
    float getAngleVar() const { return m_angleVar; }
    float getTangentialAccel() const { return m_tangentialAccel; }
    float getRadialAccel() const { return m_radialAccel; }
    ParticlePreset preset() const { return m_preset; }
    // Each system draws its own deterministic sequence (seeded from the order
    // of creation); tests and replays may fix it.
    void setRandomSeed(uint32_t seed) { m_rng = seed ? seed : 1u; }

    // Advances the simulation; called every frame by the system's own schedule.
    void update(float dt);
    void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;
    void onEnter() override;

private:
    struct Particle {
        Vec2 pos, start, dir;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize;
        float timeToLive, life;
        float rotation, deltaRotation;
        float orbitAngle, orbitSpeed, radius, deltaRadius;  // orbit mode, degrees and points
    };
    void emitOne();
    float rand11();                       // uniform in [-1, 1], deterministic per system
    float fade(const Particle& p) const;  // the alpha envelope over the particle's life

    ParticlePreset m_preset;
    std::vector<Particle> m_particles;
    int m_capacity = 100;
    bool m_active = true;
    float m_elapsed = 0, m_emitCounter = 0;
    Color4F m_startColor, m_startColorVar{0, 0, 0, 0}, m_endColor, m_endColorVar{0, 0, 0, 0};
    float m_startSize = 10, m_startSizeVar = 0, m_endSize = -1, m_endSizeVar = 0;
    Vec2 m_gravity, m_posVar;
    float m_angle = 90, m_angleVar = 0, m_speed = 0, m_speedVar = 0;
    float m_tangentialAccel = 0, m_radialAccel = 0;
    float m_emissionRate = 10, m_life = 1, m_lifeVar = 0, m_duration = -1;
    float m_startSpin = 0, m_startSpinVar = 0, m_endSpin = 0, m_endSpinVar = 0;
    bool m_additive = false;
    float m_drag = 0, m_fadeIn = 0, m_fadeOut = 0;
    bool m_orbit = false, m_faceOutwards = false, m_rainbow = false;
    float m_startRadius = 0, m_startRadiusVar = 0, m_endRadius = 0, m_orbitSpeed = 0, m_orbitSpeedVar = 0;
    int m_arms = 0;
    float m_armTurn = 0, m_armAngle = 0;
    Ref<Texture> m_texture;  // set by setTexture; null: the built-in dot / petal
    uint32_t m_rng = 0x2545F491u;
};

}  // namespace eng
