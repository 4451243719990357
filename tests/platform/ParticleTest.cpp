// Particle systems: presets, duration, live count, stop and restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "FakeBackend.h"
#include "platform/Director.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"

using namespace eng;

namespace {

// Runs particle systems frame by frame in a live scene and checks them from outside, through their
// particle count and the quads they draw. SetUp starts the scene first, so a system joins a
// running tree when add attaches it and then advances with each call of frames. Those frames pass
// no renderer; a test that needs positions or colours visits the scene afterwards with a Renderer
// of its own. Quads are four vertices each, and the mean of corners 0 and 2 is the centre. Counts
// are mostly checked against bounds, which leaves room for rounding at the frame edges.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = make<Scene>();
        Director::instance().runWithScene(scene.get());
    }
    // The scene holds a reference too, so the system stays in the tree whatever the caller does
    // with the returned one.
    Ref<ParticleSystem> add(ParticlePreset p) {
        auto s = ParticleSystem::create(p);
        scene->addChild(s);
        return s;
    }
    // Passes no renderer: time moves on by n sixtieths of a second and nothing is drawn.
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::instance().mainLoop(1.0f / 60.0f, nullptr);
    }
    // Declared before scene, so it is built first and destroyed last; the scene is released while
    // the engine state still exists.
    fwtest::EngineFixtureState engine;
    Ref<Scene> scene;
};

}  // namespace

// Half a second at 75 per second is about 37 births, so the lower bound of 20 leaves a wide
// margin. Nothing is emitted before the first frame.
TEST_F(ParticleTest, ASystemInTheRunningSceneAdvancesByItself) {
    auto s = add(ParticlePreset::Meteor);
    EXPECT_EQ(s->getParticleCount(), 0);
    frames(30);
    EXPECT_GT(s->getParticleCount(), 20);  // 75 per second
    EXPECT_LE(s->getParticleCount(), s->getTotalParticles());
}

// isActive tells whether the system still emits, not whether particles are alive. Emission ends
// with the duration, and the particles already born live on for their own life.
TEST_F(ParticleTest, DurationStopsEmission) {
    auto s = add(ParticlePreset::Fireworks);
    s->setDuration(0.1f);
    s->setEmissionRate(2000);
    s->setLife(0.2f);
    s->setLifeVar(0);
    frames(6);  // 0.1 s
    const int emitted = s->getParticleCount();
    // 2000 per second over 0.1 s is about 200.
    EXPECT_GT(emitted, 150);
    // Six frames add up to 0.1 s only within rounding; two more put the clock clearly past the
    // end.
    frames(2);
    EXPECT_FALSE(s->isActive());
    frames(20);  // every particle has lived its 0.2 s
    EXPECT_EQ(s->getParticleCount(), 0);
}

// A duration of -1 means no end. After 600 frames, ten seconds, dead particles must still be
// replaced by new ones.
TEST_F(ParticleTest, ForeverKeepsEmitting) {
    auto s = add(ParticlePreset::Meteor);
    EXPECT_FLOAT_EQ(s->getDuration(), -1);
    frames(600);
    EXPECT_TRUE(s->isActive());
    EXPECT_GT(s->getParticleCount(), 50);
}

// Stopping ends emission but leaves the living alone. 20 frames are 0.33 s, less than the life of
// 0.5 s, so nothing has died yet when the system stops.
TEST_F(ParticleTest, StopLetsLiveParticlesFadeOut) {
    auto s = add(ParticlePreset::Meteor);
    s->setLife(0.5f);
    s->setLifeVar(0);
    frames(20);
    const int live = s->getParticleCount();
    ASSERT_GT(live, 0);
    s->stopSystem();
    EXPECT_FALSE(s->isActive());
    frames(1);
    EXPECT_GT(s->getParticleCount(), 0);
    EXPECT_LE(s->getParticleCount(), live);
    // Together with the frame above this is 41 frames, about 0.68 s after the stop, so even the
    // youngest particle has outlived its 0.5 s.
    frames(40);
    EXPECT_EQ(s->getParticleCount(), 0);
}

// Ten frames are 0.17 s, past the end of the burst but within the life of many of its particles. A
// reset drops these at once and starts the clock again, so the second round has to run like the
// first.
TEST_F(ParticleTest, ResetClearsAndStartsAgain) {
    auto s = add(ParticlePreset::Explosion);
    frames(10);
    EXPECT_FALSE(s->isActive());  // 0.1 s burst is over
    EXPECT_GT(s->getParticleCount(), 300);
    s->resetSystem();
    EXPECT_TRUE(s->isActive());
    EXPECT_EQ(s->getParticleCount(), 0);
    frames(10);
    EXPECT_GT(s->getParticleCount(), 300);
    EXPECT_FALSE(s->isActive());
}

TEST_F(ParticleTest, ExplosionIsAShortRadialBurstOfManyParticles) {
    auto s = add(ParticlePreset::Explosion);
    EXPECT_NEAR(s->getDuration(), 0.1f, 1e-6);
    frames(8);
    EXPECT_GE(s->getParticleCount(), 500);
    // Radial: particles went every way.
    Renderer r;
    scene->visit(r, Affine::identity(), 0);
    int left = 0, right = 0, up = 0, down = 0;
    const auto& v = r.vertices();
    // The system sits at the origin, so the sign of a centre gives its direction. Particles within
    // 1 unit of an axis are not counted for it, and one on a diagonal counts for two directions.
    for (size_t q = 0; q < v.size(); q += 4) {
        const float cx = (v[q].x + v[q + 2].x) / 2, cy = (v[q].y + v[q + 2].y) / 2;
        left += cx < -1;
        right += cx > 1;
        down += cy < -1;
        up += cy > 1;
    }
    EXPECT_GT(left, 50);
    EXPECT_GT(right, 50);
    EXPECT_GT(up, 50);
    EXPECT_GT(down, 50);
}

// The first check is on how fast the swirl fills up; the second, after 11 s in all, is on the
// limit of 200 holding while particles die and are replaced.
TEST_F(ParticleTest, GalaxyHasMoreThan65LiveParticlesWithinASecond) {
    auto s = add(ParticlePreset::Galaxy);
    EXPECT_EQ(s->getTotalParticles(), 200);
    EXPECT_GT(s->getStartColor().b, s->getStartColor().r);  // blue-ish
    frames(60);
    EXPECT_GE(s->getParticleCount(), 65);
    frames(600);
    EXPECT_LE(s->getParticleCount(), 200);
}

namespace {
// Centres of the quads drawn for one system, in world space.
std::vector<Vec2> quadCentres(Node& scene) {
    Renderer r;
    scene.visit(r, Affine::identity(), 0);
    std::vector<Vec2> centres;
    const auto& v = r.vertices();
    for (size_t q = 0; q + 3 < v.size(); q += 4)
        centres.push_back({(v[q].x + v[q + 2].x) / 2, (v[q].y + v[q + 2].y) / 2});
    return centres;
}
}  // namespace

// The swirl is a vortex: one particle followed through its life keeps turning
// the same way round the emitter while it is drawn in towards the middle.
TEST_F(ParticleTest, GalaxyParticlesSpiralIntoTheMiddle) {
    auto s = add(ParticlePreset::Galaxy);
    s->setPosition(200, 200);
    // With a single slot, the one quad in each frame belongs to the same particle for as long as
    // it lives. Life without variance keeps its length fixed, so that it can't run out early by
    // chance.
    s->setTotalParticles(1);
    s->setLifeVar(0);
    frames(1);
    std::vector<Vec2> path;
    for (int i = 0; i < 80; ++i) {
        const auto c = quadCentres(*scene);
        ASSERT_EQ(c.size(), 1u) << "frame " << i;
        // Kept relative to the emitter, since both the radius and the angle below are measured
        // around it.
        path.push_back(c[0] - Vec2(200, 200));
        frames(1);
    }
    const float startRadius = std::hypot(path.front().x, path.front().y);
    const float endRadius = std::hypot(path.back().x, path.back().y);
    EXPECT_GT(startRadius, 40);
    EXPECT_LT(endRadius, startRadius / 2);
    float turned = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        // atan2 jumps by a full turn at the negative x axis. Going from 3.1 to -3.1 gives a step
        // of -6.2, and adding 2 pi makes it the true small step of about 0.08. This works because
        // a particle turns far less than half a circle per frame.
        float step = std::atan2(path[i].y, path[i].x) - std::atan2(path[i - 1].y, path[i - 1].x);
        if (step > std::numbers::pi_v<float>) step -= 2 * std::numbers::pi_v<float>;
        if (step < -std::numbers::pi_v<float>) step += 2 * std::numbers::pi_v<float>;
        // A positive step is counter-clockwise with y pointing up.
        EXPECT_GT(step, 0) << "frame " << i << " turns back";
        turned += step;
    }
    EXPECT_GT(turned, std::numbers::pi_v<float> / 2);  // a good part of a turn in 80 frames
}

// A burst is braked by its drag: however fast it starts, it reaches about its
// speed over its drag and no further.
TEST_F(ParticleTest, ExplosionDragLimitsTheBurstsReach) {
    auto s = add(ParticlePreset::Explosion);
    s->setSpeed(1000);
    // The variance is added so that the limit holds for the fastest particle, not just for the
    // average one.
    const float reach = (1000 + s->getSpeedVar()) / s->getDrag();
    frames(30);
    const auto c = quadCentres(*scene);
    // Without particles the farthest distance would stay 0 and the upper limit would hold without
    // proving anything.
    ASSERT_GT(c.size(), 300u);
    float farthest = 0;
    for (const Vec2& p : c) farthest = std::max(farthest, std::hypot(p.x, p.y));
    EXPECT_LE(farthest, reach);
    EXPECT_GT(farthest, reach * 0.7f);  // but it does spread
    s->setDrag(s->getDrag() * 2);
    // The particles of the first run may already lie beyond the new limit, so they have to go
    // before the second measurement.
    s->resetSystem();
    frames(30);
    farthest = 0;
    for (const Vec2& p : quadCentres(*scene)) farthest = std::max(farthest, std::hypot(p.x, p.y));
    EXPECT_LE(farthest, reach / 2);
}

// The pickup is a rainbow flower: its petals come in clear, distinct hues,
// each petal pointing away from the middle.
TEST_F(ParticleTest, FlowerPetalsAreClearHuesPointingOutwards) {
    auto s = add(ParticlePreset::Flower);
    EXPECT_TRUE(s->isRainbow());
    frames(90);
    Renderer r;
    scene->visit(r, Affine::identity(), 0);
    const auto& v = r.vertices();
    ASSERT_GT(v.size(), 40u);
    std::set<int> hues;
    int outwards = 0, quads = 0;
    for (size_t q = 0; q + 3 < v.size(); q += 4, ++quads) {
        const Color4B c = v[q].color;
        // The gap between the strongest and the weakest channel shows how saturated a colour is;
        // for a grey it is 0.
        const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        EXPECT_GT(hi - lo, 150) << "a muddy petal";
        // Hue in twelfths of the wheel.
        const float h = std::atan2(std::sqrt(3.0f) * (c.g - c.b), 2.0f * c.r - c.g - c.b);
        // Shifts the angle from -pi..pi to 0..12 and rounds. Red has angle 0 and lands on 6, green
        // on 10, blue on 2. Cyan sits at the seam, where pi gives 12 and -pi gives 0; the
        // remainder makes both the same hue.
        hues.insert(
            static_cast<int>(std::lround((h + std::numbers::pi_v<float>) / (2 * std::numbers::pi_v<float>)*12)) % 12);
        // The quad's long axis (corner 0 to 1) against the direction from the middle.
        const Vec2 centre{(v[q].x + v[q + 2].x) / 2, (v[q].y + v[q + 2].y) / 2};
        const Vec2 axis{v[q + 1].x - v[q].x, v[q + 1].y - v[q].y};
        const float len = std::hypot(centre.x, centre.y) * std::hypot(axis.x, axis.y);
        // The quotient is the cosine of the angle between the two directions, and 0.95 allows
        // about 18 degrees. The absolute value accepts an edge that runs inwards as well as
        // outwards. A petal exactly in the middle has no direction, and the test of len keeps it
        // from dividing by zero.
        if (len > 0 && std::fabs(centre.x * axis.x + centre.y * axis.y) / len > 0.95f) ++outwards;
    }
    EXPECT_GE(hues.size(), 6u);
    EXPECT_GT(outwards, quads * 9 / 10);
    // A colour of the game's own replaces the rainbow.
    s->setStartColor({1, 0, 0, 1});
    EXPECT_FALSE(s->isRainbow());
}

// Emission points straight up while gravity pulls down. After 20 frames, a third of a second, the
// climb still outweighs the fall, so the average height is positive.
TEST_F(ParticleTest, FireworksRiseThenFall) {
    auto s = add(ParticlePreset::Fireworks);
    EXPECT_LT(s->getGravity().y, 0);
    EXPECT_FLOAT_EQ(s->getAngle(), 90);
    frames(20);
    Renderer r;
    scene->visit(r, Affine::identity(), 0);
    float sumY = 0;
    const auto& v = r.vertices();
    for (size_t q = 0; q < v.size(); q += 4) sumY += (v[q].y + v[q + 2].y) / 2;
    // The vertex count over 4 is the number of quads.
    EXPECT_GT(sumY / (v.size() / 4), 10);  // a fountain: above the emitter on average
}

// Particles keep the place where they were born instead of moving along with the emitter. Speed
// and gravity are zero so that nothing else shifts them.
TEST_F(ParticleTest, ParticlesStayInParentSpaceWhenTheEmitterMoves) {
    auto s = add(ParticlePreset::Meteor);
    s->setSpeed(0);
    s->setSpeedVar(0);
    s->setGravity({0, 0});
    s->setPosition(100, 100);
    frames(10);
    // No frame runs between this move and the drawing, so everything drawn was born at (100,100).
    s->setPosition(400, 100);
    Renderer r;
    scene->visit(r, Affine::identity(), 0);
    ASSERT_GT(r.quadCount(), 0u);
    const Vertex& bl = r.vertices()[0];
    const Vertex& tr = r.vertices()[2];
    EXPECT_NEAR((bl.x + tr.x) / 2, 100, 1.0f);  // left behind: a trail
    EXPECT_NEAR((bl.y + tr.y) / 2, 100, 1.0f);
}

// The scale of the node applies to the size of its particles: 10 * 4 = 40.
TEST_F(ParticleTest, NodeScaleScalesParticles) {
    auto s = add(ParticlePreset::Fireworks);
    s->setStartSize(10);
    s->setStartSizeVar(0);
    s->setEndSize(-1);
    s->setScale(4);
    frames(2);
    Renderer r;
    scene->visit(r, Affine::identity(), 0);
    ASSERT_GT(r.quadCount(), 0u);
    const auto& v = r.vertices();
    // Taken as the length of the bottom edge, which stays right when the quad is rotated.
    const float w = std::hypot(v[1].x - v[0].x, v[1].y - v[0].y);
    EXPECT_NEAR(w, 40, 0.5f);
}

// At half of its life the particle should be half-way between both ends: size 20 to 0 gives 10,
// and red and blue meet at about 128. All variances are zero, so that these numbers are exact but
// for timing.
TEST_F(ParticleTest, SizeAndColourInterpolateFromStartToEnd) {
    auto s = add(ParticlePreset::Fireworks);
    s->setStartSize(20);
    s->setStartSizeVar(0);
    s->setEndSize(0);
    s->setEndSizeVar(0);
    s->setLife(1);
    s->setLifeVar(0);
    s->setStartColor({1, 0, 0, 1});
    s->setStartColorVar({0, 0, 0, 0});
    s->setEndColor({0, 0, 1, 1});
    s->setEndColorVar({0, 0, 0, 0});
    // At this rate the first frame already yields the one particle allowed, so after 31 frames it
    // is about 30 frames old, half of its life of 1 s.
    s->setEmissionRate(1000);
    s->setTotalParticles(1);
    frames(31);  // the one particle is about half-way through its life
    Renderer r;
    scene->visit(r, Affine::identity(), 0);
    ASSERT_EQ(r.quadCount(), 1u);
    const auto& v = r.vertices();
    EXPECT_NEAR(std::hypot(v[1].x - v[0].x, v[1].y - v[0].y), 10, 1.0f);
    // A channel moves by 255 / 60, about 4 per frame, so a tolerance of 8 allows for nearly two
    // frames.
    EXPECT_NEAR(v[0].color.r, 128, 8);
    EXPECT_NEAR(v[0].color.b, 128, 8);
}

// The frames come from the running scene; a system outside it stays empty until update is called
// on it directly.
TEST_F(ParticleTest, ASystemOutsideTheRunningSceneDoesNotAdvance) {
    auto s = ParticleSystem::create(ParticlePreset::Meteor);  // in no scene
    frames(30);
    EXPECT_EQ(s->getParticleCount(), 0);
    s->update(0.5f);  // but can be advanced by hand
    EXPECT_GT(s->getParticleCount(), 0);
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
    auto a = add(ParticlePreset::Flower);
    auto b = add(ParticlePreset::Flower);
    auto c = add(ParticlePreset::Flower);
    // Seeds are set before the first frame, while no particle has drawn on the generator yet.
    a->setRandomSeed(1234);
    b->setRandomSeed(1234);
    c->setRandomSeed(99);
    b->setPosition(0, 0);
    frames(30);
    // Visits one system by itself, because a visit of the scene would mix the quads of all three.
    // The vertices are returned as a copy, since the renderer ends with the call.
    auto verts = [](ParticleSystem* s) {
        Renderer r;
        s->visit(r, Affine::identity(), 0);
        return r.vertices();
    };
    const auto va = verts(a.get()), vb = verts(b.get()), vc = verts(c.get());
    ASSERT_FALSE(va.empty());
    ASSERT_EQ(va.size(), vb.size());
    for (size_t i = 0; i < va.size(); ++i) {
        EXPECT_FLOAT_EQ(va[i].x, vb[i].x);
        EXPECT_FLOAT_EQ(va[i].y, vb[i].y);
        EXPECT_EQ(va[i].color, vb[i].color);
    }
    // One differing vertex is enough, as single values may coincide. The shorter length bounds the
    // loop because other random lives can lead to another count.
    bool differs = false;
    for (size_t i = 0; i < std::min(va.size(), vc.size()); ++i) differs |= va[i].x != vc[i].x;
    EXPECT_TRUE(differs);
}

TEST_F(ParticleTest, FlowerPetalsTurn) {
    auto s = add(ParticlePreset::Flower);
    frames(20);
    Renderer r;
    scene->visit(r, Affine::identity(), 0);
    ASSERT_GT(r.quadCount(), 5u);
    // At least some petals are not axis-aligned.
    int turned = 0;
    const auto& v = r.vertices();
    // Corners 0 and 1 form the bottom edge, which is level on an unrotated quad; a height
    // difference above 0.5 counts as turned.
    for (size_t q = 0; q < v.size(); q += 4) turned += std::fabs(v[q].y - v[q + 1].y) > 0.5f;
    EXPECT_GT(turned, 3);
    // Plain alpha: a dense bloom must not add up to white.
    EXPECT_FALSE(s->isBlendAdditive());
    // One batch means that all petals share a texture and a blend mode, so looking at the first
    // batch covers them all.
    ASSERT_EQ(r.batches().size(), 1u);
    EXPECT_EQ(r.batches()[0].blend, BlendMode::Alpha);
}

// Two different presets have to return the same texture, and asking again must not create another
// through the backend.
TEST_F(ParticleTest, TheParticleTextureIsASoftDotMadeOnce) {
    auto a = add(ParticlePreset::Meteor);
    auto b = add(ParticlePreset::Galaxy);
    Texture* t = a->getTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, b->getTexture());
    EXPECT_NE(t->handle(), nullptr);  // made through the backend
    // Taken after both systems have their texture, so that any later rise would mean it was made
    // twice.
    const int created = engine.backend.created;
    a->getTexture();
    EXPECT_EQ(engine.backend.created, created);
    const eng::Image& im = engine.backend.lastCreated;
    ASSERT_GT(im.width, 4);
}

// A system parked far off-screen with its object draws nothing, however its
// particles are spread: such coordinates are no use to any rasteriser.
TEST_F(ParticleTest, ParticlesFarOutsideTheWindowAreNotDrawn) {
    auto s = add(ParticlePreset::Meteor);
    s->setPosition(-16000000, -16000000);
    frames(20);
    // Shows that there are live particles, so the empty renderer below comes from leaving them out
    // and not from having none.
    ASSERT_GT(s->getParticleCount(), 10);
    Renderer r;
    scene->visit(r, Affine::identity(), 0);
    EXPECT_EQ(r.quadCount(), 0u);
    s->setPosition(100, 100);
    // Moving the system does not move particles already born, so the far ones have to be dropped
    // for the second half to start near the window.
    s->resetSystem();
    frames(20);
    // A renderer of its own keeps this count apart from the first.
    Renderer near;
    scene->visit(near, Affine::identity(), 0);
    EXPECT_GT(near.quadCount(), 10u);
}
