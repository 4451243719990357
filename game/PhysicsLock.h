#pragma once
// Box2D locks the world while it steps, and contact callbacks run inside
// b2World::Step: a body created, destroyed or moved then (or a fixture added
// or removed) is silently dropped by Box2D. Game code changes the world only
// through these wrappers, which turn such a call into a usage error in checked
// builds (platform/UsageCheck.h). Moves asked for by contact code are applied
// in the next Tick instead.
#include <box2d/box2d.h>

#include "platform/UsageCheck.h"

namespace physics {

// True when the world may change now; a locked world is a usage error.
inline bool WorldMayChange(const b2World& world, const char* message) {
    return eng::CheckUsage(!world.IsLocked(), message);
}

// Null when refused.
inline b2Body* CreateBody(b2World& world, const b2BodyDef& def) {
    if (!WorldMayChange(world, "b2World::CreateBody inside b2World::Step (a contact callback)")) return nullptr;
    return world.CreateBody(&def);
}

inline void MoveBody(b2Body& body, const b2Vec2& position, float angle) {
    if (!WorldMayChange(*body.GetWorld(), "b2Body::SetTransform inside b2World::Step (a contact callback)")) return;
    body.SetTransform(position, angle);
}

// Null when refused.
inline b2Fixture* CreateFixture(b2Body& body, const b2FixtureDef& def) {
    if (!WorldMayChange(*body.GetWorld(), "b2Body::CreateFixture inside b2World::Step (a contact callback)"))
        return nullptr;
    return body.CreateFixture(&def);
}

inline b2Fixture* CreateFixture(b2Body& body, const b2Shape* shape, float density) {
    if (!WorldMayChange(*body.GetWorld(), "b2Body::CreateFixture inside b2World::Step (a contact callback)"))
        return nullptr;
    return body.CreateFixture(shape, density);
}

inline void DestroyFixture(b2Body& body, b2Fixture* fixture) {
    if (!WorldMayChange(*body.GetWorld(), "b2Body::DestroyFixture inside b2World::Step (a contact callback)")) return;
    body.DestroyFixture(fixture);
}

}  // namespace physics
