#pragma once
// Small helpers the play-field objects share: pictures that never come back
// null, body positions in points, and the screen-class choice of three values.
#include <box2d/box2d.h>

#include <string>

#include "game/Constants.h"
#include "game/PhysicsLock.h"
#include "platform/ParticleSystem.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"

namespace field {

// A sprite of the picture; an empty sprite when the picture is missing, so a
// lost asset shows nothing instead of taking the game down.
inline eng::Ref<eng::Sprite> LoadSprite(const std::string& file) {
    eng::Ref<eng::Sprite> sprite = eng::Sprite::create(file);
    return sprite ? sprite : eng::make<eng::Sprite>();
}

// The cached texture of the picture, held so it outlives a cache purge; null
// when missing.
inline eng::Ref<eng::Texture> LoadTexture(const std::string& file) {
    return eng::Ref<eng::Texture>(eng::TextureCache::instance().addImage(file));
}

// Switches a sprite's picture, keeping the old one when the new one is missing.
inline void ShowTexture(eng::Sprite& sprite, const eng::Ref<eng::Texture>& texture) {
    if (texture) sprite.setTexture(texture.get());
}

// The static body the field's fixed objects sit on: awake, enabled, allowed
// to sleep, at `position` (metres) with angle 0.
inline b2Body* CreateStaticBody(b2World& world, b2Vec2 position) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = position;
    def.angle = 0;
    def.allowSleep = true;
    def.awake = true;
    def.enabled = true;
    def.gravityScale = 1;
    return physics::CreateBody(world, def);
}

// The body's position in points.
inline eng::Vec2 BodyPoint(const b2Body& body) {
    const b2Vec2 p = body.GetPosition();
    return {p.x * PTM_RATIO, p.y * PTM_RATIO};
}

// Strictly inside the window (0 < x < W and 0 < y < H).
inline bool StrictlyInside(eng::Vec2 p, eng::Size window) {
    return p.x > 0 && p.x < window.width && p.y > 0 && p.y < window.height;
}

// Inside the window with the edges counting as inside.
inline bool InsideOrOnEdge(eng::Vec2 p, eng::Size window) {
    return p.x >= 0 && p.x <= window.width && p.y >= 0 && p.y <= window.height;
}

// One of three values by size class; anything but small and large is normal.
template <class T>
T ByScreenClass(int screenProportion, T small, T normal, T large) {
    if (screenProportion == SCREEN_SMALL) return small;
    if (screenProportion == SCREEN_LARGE) return large;
    return normal;
}

inline eng::Color4F Opaque(const b2Color& c) { return {c.r, c.g, c.b, 1.0f}; }

// Aims a wall splash away from wall `side` (1 left, 2 right, 3 bottom, 4 top);
// any other side keeps the previous aim.
inline void AimSplash(eng::ParticleSystem& splash, int side) {
    switch (side) {
        case 1:
            splash.setGravity({180, 0});
            splash.setAngle(360);
            break;
        case 2:
            splash.setGravity({-180, 0});
            splash.setAngle(-180);
            break;
        case 3:
            splash.setGravity({0, 90});
            splash.setAngle(90);
            break;
        case 4:
            splash.setGravity({0, -90});
            splash.setAngle(-90);
            break;
        default: break;
    }
}

// The second splash when it is idle, else the first: two splashes in quick
// succession use both systems.
template <class Pair>
eng::ParticleSystem& PickSplash(const Pair& systems) {
    return systems[1]->getParticleCount() == 0 ? *systems[1] : *systems[0];
}

// A wall-splash system with the shared settings, stopped.
inline eng::Ref<eng::ParticleSystem> MakeSplash() {
    auto splash = eng::ParticleSystem::create(eng::ParticlePreset::Fireworks);
    splash->setEndColor({1, 1, 1, 1});
    splash->setLife(BALL_PARTICLES_SPLASH_LIFE);
    splash->setStartSize(BALL_PARTICLES_SPLASH_START_SIZE);
    splash->setDuration(BALL_PARTICLES_SPLASH_DURATION);
    splash->setEmissionRate(BALL_PARTICLES_SPLASH_EMISSIONRATE);
    splash->stopSystem();
    return splash;
}

// A meteor trail with the shared settings, stopped.
inline eng::Ref<eng::ParticleSystem> MakeTrail(eng::Color4F endColor) {
    auto trail = eng::ParticleSystem::create(eng::ParticlePreset::Meteor);
    trail->setEmissionRate(METEOR_EMISSIONRATE);
    trail->setEndColor(endColor);
    trail->setEndSize(1.0f);
    trail->stopSystem();
    return trail;
}

}  // namespace field
