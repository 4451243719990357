// Particle systems: presets, duration, live count, stop and restart.
#include <gtest/gtest.h>

#include <cmath>

#include "FakeBackend.h"
#include "platform/Director.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"

using namespace eng;

namespace {

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = make<Scene>();
        Director::instance().runWithScene(scene.get());
    }
    Ref<ParticleSystem> add(ParticlePreset p) {
        auto s = ParticleSystem::create(p);
        scene->addChild(s);
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::instance().mainLoop(1.0f / 60.0f, nullptr);
    }
    fwtest::EngineFixtureState engine;
    Ref<Scene> scene;
};

}  // namespace

TEST_F(ParticleTest, ASystemInTheRunningSceneAdvancesByItself) {
    auto s = add(ParticlePreset::Meteor);
    EXPECT_EQ(s->getParticleCount(), 0);
    frames(30);
    EXPECT_GT(s->getParticleCount(), 20);  // 75 per second
    EXPECT_LE(s->getParticleCount(), s->getTotalParticles());
}

TEST_F(ParticleTest, DurationStopsEmission) {
    auto s = add(ParticlePreset::Fireworks);
    s->setDuration(0.1f);
    s->setEmissionRate(2000);
    s->setLife(0.2f);
    s->setLifeVar(0);
    frames(6);  // 0.1 s
    const int emitted = s->getParticleCount();
    EXPECT_GT(emitted, 150);
    frames(2);
    EXPECT_FALSE(s->isActive());
    frames(20);  // every particle has lived its 0.2 s
    EXPECT_EQ(s->getParticleCount(), 0);
}

TEST_F(ParticleTest, ForeverKeepsEmitting) {
    auto s = add(ParticlePreset::Meteor);
    EXPECT_FLOAT_EQ(s->getDuration(), -1);
    frames(600);
    EXPECT_TRUE(s->isActive());
    EXPECT_GT(s->getParticleCount(), 50);
}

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
    frames(40);
    EXPECT_EQ(s->getParticleCount(), 0);
}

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

TEST_F(ParticleTest, GalaxyHasMoreThan65LiveParticlesWithinASecond) {
    auto s = add(ParticlePreset::Galaxy);
    EXPECT_EQ(s->getTotalParticles(), 200);
    EXPECT_GT(s->getTangentialAccel(), 0);
    EXPECT_LT(s->getRadialAccel(), 0);
    EXPECT_GT(s->getStartColor().b, s->getStartColor().r);  // blue-ish
    frames(60);
    EXPECT_GE(s->getParticleCount(), 65);
    frames(600);
    EXPECT_LE(s->getParticleCount(), 200);
}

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
    EXPECT_GT(sumY / (v.size() / 4), 10);  // a fountain: above the emitter on average
}

TEST_F(ParticleTest, ParticlesStayInParentSpaceWhenTheEmitterMoves) {
    auto s = add(ParticlePreset::Meteor);
    s->setSpeed(0);
    s->setSpeedVar(0);
    s->setGravity({0, 0});
    s->setPosition(100, 100);
    frames(10);
    s->setPosition(400, 100);
    Renderer r;
    scene->visit(r, Affine::identity(), 0);
    ASSERT_GT(r.quadCount(), 0u);
    const Vertex& bl = r.vertices()[0];
    const Vertex& tr = r.vertices()[2];
    EXPECT_NEAR((bl.x + tr.x) / 2, 100, 1.0f);  // left behind: a trail
    EXPECT_NEAR((bl.y + tr.y) / 2, 100, 1.0f);
}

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
    const float w = std::hypot(v[1].x - v[0].x, v[1].y - v[0].y);
    EXPECT_NEAR(w, 40, 0.5f);
}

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
    s->setEmissionRate(1000);
    s->setTotalParticles(1);
    frames(31);  // the one particle is about half-way through its life
    Renderer r;
    scene->visit(r, Affine::identity(), 0);
    ASSERT_EQ(r.quadCount(), 1u);
    const auto& v = r.vertices();
    EXPECT_NEAR(std::hypot(v[1].x - v[0].x, v[1].y - v[0].y), 10, 1.0f);
    EXPECT_NEAR(v[0].color.r, 128, 8);
    EXPECT_NEAR(v[0].color.b, 128, 8);
}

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
    a->setRandomSeed(1234);
    b->setRandomSeed(1234);
    c->setRandomSeed(99);
    b->setPosition(0, 0);
    frames(30);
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
    for (size_t q = 0; q < v.size(); q += 4) turned += std::fabs(v[q].y - v[q + 1].y) > 0.5f;
    EXPECT_GT(turned, 3);
    // Plain alpha: a dense bloom must not add up to white.
    EXPECT_FALSE(s->isBlendAdditive());
    ASSERT_EQ(r.batches().size(), 1u);
    EXPECT_EQ(r.batches()[0].blend, BlendMode::Alpha);
}

TEST_F(ParticleTest, TheParticleTextureIsASoftDotMadeOnce) {
    auto a = add(ParticlePreset::Meteor);
    auto b = add(ParticlePreset::Galaxy);
    Texture* t = a->getTexture();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, b->getTexture());
    EXPECT_NE(t->handle(), nullptr);  // made through the backend
    const int created = engine.backend.created;
    a->getTexture();
    EXPECT_EQ(engine.backend.created, created);
    const eng::Image& im = engine.backend.lastCreated;
    ASSERT_GT(im.width, 4);
}
