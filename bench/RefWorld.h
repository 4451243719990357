#pragma once
// The reference for the cost of a tick: a bare Box2D world holding the same
// bodies and fixtures as the game's, stepped the way the game steps it, with
// none of the game around it.
#include <memory>

#include <box2d/box2d.h>

namespace bench {

// A body-for-body, fixture-for-fixture copy of `source`: same types,
// transforms, velocities, flags, shapes, densities, frictions, restitutions,
// sensor flags and filters. No user data and no contact listener.
std::unique_ptr<b2World> CloneWorld(const b2World& source);

// The same setup built from scratch for a W x H point screen (walls W/20
// thick, a ball of radius `ballRadius` points, a five-bar paddle, sensor
// bodies for the dark hole and the power-up), for use without the game.
struct ReferenceSetup {
    float width = 720, height = 1280;
    float ballRadius = 24;
    float barLength = 40, barThickness = 10;
    float ballSpeed = 6;  // metres per second along each axis
};
std::unique_ptr<b2World> BuildReferenceWorld(const ReferenceSetup& setup);

// The game keeps the ball at a constant diagonal speed every frame; the
// reference does the same (two velocity writes) so that its ball keeps moving
// and colliding instead of coming to rest against a wall.
void KeepDiagonalSpeed(b2Body* ball, float speed);

// One step as the game takes it: Step(1/60, 4, 1).
void StepLikeTheGame(b2World& world);

// The first dynamic body (the ball in both worlds), or null.
b2Body* FirstDynamicBody(b2World& world);

}  // namespace bench
