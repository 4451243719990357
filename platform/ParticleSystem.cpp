#include "platform/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "maths/Maths.h"
#include "platform/Director.h"
#include "platform/Renderer.h"

namespace eng {

namespace {
uint32_t g_systemSerial = 0;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A clear, slightly light hue of the colour wheel (0 red, 1/3 green, 2/3 blue).
Color4F rainbowColor(float hue) {
    hue -= std::floor(hue);
    auto channel = [&](float offset) {
        const float t = std::fabs(std::fmod(hue * 6.0f + offset, 6.0f) - 3.0f) - 1.0f;
        return 0.15f + 0.85f * clamp01(t);
    };
    return {channel(0), channel(4), channel(2), 1.0f};
}
}  // namespace

Ref<ParticleSystem> ParticleSystem::create(ParticlePreset preset) { return make<ParticleSystem>(preset); }

ParticleSystem::ParticleSystem(ParticlePreset preset) : m_preset(preset) {
    // Deterministic, but each system draws its own sequence.
    m_rng ^= (++g_systemSerial) * 0x9E3779B9u;
    if (m_rng == 0) m_rng = 1;
    switch (preset) {
        case ParticlePreset::Meteor:
            // A comet tail: soft glows left behind the moving emitter that
            // shrink and fade within about half a second. Smaller than the
            // ball and drawn with plain alpha at part opacity, so the tail
            // never outshines the ball it follows. White by default, so a
            // trail whose colour is not set (the white ball's) stays white.
            m_capacity = 80;
            m_duration = -1;
            m_gravity = {0, 0};
            m_angle = 90;
            m_angleVar = 360;
            m_speed = 6;
            m_speedVar = 3;
            m_life = 0.7f;
            m_lifeVar = 0.1f;
            m_startSize = 42;
            m_startSizeVar = 3;
            m_endSize = -1;
            m_startColor = {1.0f, 1.0f, 1.0f, 1.0f};
            m_startColorVar = {0, 0, 0, 0};
            m_endColor = {1.0f, 1.0f, 1.0f, 1.0f};
            m_endColorVar = {0, 0, 0, 0};
            m_emissionRate = m_capacity / m_life;
            m_fadeOut = 0.55f;
            m_additive = false;
            setOpacity(210);
            break;
        case ParticlePreset::Explosion:
            // A radial burst: everything is emitted within a tenth of a second,
            // flies out fast, is braked by drag into a ring and fades.
            m_capacity = 700;
            m_duration = 0.1f;
            m_gravity = {0, 0};
            m_angle = 90;
            m_angleVar = 360;
            m_speed = 70;
            // A wide spread of speeds fills the burst instead of drawing a ring.
            m_speedVar = 600;
            m_life = 0.9f;
            m_lifeVar = 0.3f;
            m_startSize = 15;
            m_startSizeVar = 8;
            m_endSize = 2;
            m_endSizeVar = 1;
            m_startColor = {0.7f, 0.1f, 0.2f, 1.0f};
            m_startColorVar = {0.12f, 0.12f, 0.12f, 0.0f};
            m_endColor = {1.0f, 1.0f, 1.0f, 0.0f};
            m_endColorVar = {0, 0, 0, 0};
            m_emissionRate = m_capacity / m_duration;
            m_drag = 9;
            m_fadeOut = 0.5f;
            m_additive = true;
            break;
        case ParticlePreset::Fireworks:
            // An upward fountain that falls back under gravity.
            m_capacity = 1500;
            m_duration = -1;
            m_gravity = {0, -90};
            m_angle = 90;
            m_angleVar = 20;
            m_speed = 180;
            m_speedVar = 50;
            m_life = 3.5f;
            m_lifeVar = 1;
            m_startSize = 8;
            m_startSizeVar = 2;
            m_endSize = -1;
            m_startColor = {0.5f, 0.5f, 0.5f, 1.0f};
            m_startColorVar = {0.5f, 0.5f, 0.5f, 0.1f};
            m_endColor = {0.1f, 0.1f, 0.1f, 0.2f};
            m_endColorVar = {0.1f, 0.1f, 0.1f, 0.2f};
            m_emissionRate = m_capacity / m_life;
            break;
        case ParticlePreset::Galaxy:
            // A vortex: glowing motes are born on three spiral arms at the rim
            // and drawn into the middle while they turn, the arms themselves
            // slowly wheeling round. Fades in at the rim and out at the
            // centre, blue turning violet.
            m_capacity = 200;
            m_duration = -1;
            m_gravity = {0, 0};
            m_angle = 90;
            m_angleVar = 14;
            m_life = 2.0f;
            m_lifeVar = 0.2f;
            m_startSize = 24;
            m_startSizeVar = 5;
            m_endSize = 6;
            m_endSizeVar = 1;
            m_startColor = {0.25f, 0.5f, 1.0f, 0.9f};
            m_startColorVar = {0.05f, 0.1f, 0, 0.1f};
            m_endColor = {0.45f, 0.2f, 0.95f, 0.8f};
            m_endColorVar = {0, 0, 0, 0};
            m_emissionRate = 100;  // more than 65 live particles within a second
            m_orbit = true;
            m_startRadius = 76;
            m_startRadiusVar = 6;
            m_endRadius = 6;
            m_orbitSpeed = 130;
            m_orbitSpeedVar = 15;
            m_arms = 3;
            m_armTurn = 45;
            m_fadeIn = 0.2f;
            m_fadeOut = 0.3f;
            m_additive = true;
            break;
        case ParticlePreset::Flower:
            // A rainbow flower: petals of eight hues open out from the middle
            // along eight rays, growing as they go, the whole bloom turning
            // slowly. Drawn with plain alpha, so the colours stay clear
            // instead of adding up to white.
            m_capacity = 170;
            m_duration = -1;
            m_gravity = {0, 0};
            m_angle = 90;
            m_angleVar = 3;
            m_life = 1.1f;
            m_lifeVar = 0.1f;
            m_startSize = 12;
            m_startSizeVar = 2;
            m_endSize = 46;
            m_endSizeVar = 3;
            m_startColor = {1.0f, 1.0f, 1.0f, 0.95f};
            m_startColorVar = {0, 0, 0, 0};
            m_endColor = {1.0f, 1.0f, 1.0f, 0.85f};
            m_endColorVar = {0, 0, 0, 0};
            m_emissionRate = 140;
            m_orbit = true;
            m_startRadius = 4;
            m_startRadiusVar = 2;
            m_endRadius = 34;
            m_orbitSpeed = 30;
            m_orbitSpeedVar = 0;
            m_arms = 8;
            m_armTurn = 30;
            m_faceOutwards = true;
            m_rainbow = true;
            m_fadeIn = 0.15f;
            m_fadeOut = 0.35f;
            m_additive = false;
            break;
    }
    m_particles.reserve(static_cast<size_t>(m_capacity));
    schedule([this](float dt) { update(dt); }, "particles");
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Removal with cleanup stops the schedule; coming back restarts it.
    if (!isScheduled("particles")) schedule([this](float dt) { update(dt); }, "particles");
}

void ParticleSystem::setTotalParticles(int capacity) {
    m_capacity = std::max(0, capacity);
    if (static_cast<int>(m_particles.size()) > m_capacity) m_particles.resize(static_cast<size_t>(m_capacity));
}

void ParticleSystem::setTexture(Texture* t) { m_texture = Ref<Texture>(t); }

Texture* ParticleSystem::getTexture() const {
    if (m_texture) return m_texture.get();
    // Asked for each time: the built-ins are remade when the backend changes.
    TextureCache& cache = TextureCache::instance();
    return m_preset == ParticlePreset::Flower ? cache.particlePetal() : cache.particleDot();
}

void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_duration;
    m_emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

float ParticleSystem::fade(const Particle& p) const {
    if (m_fadeIn <= 0 && m_fadeOut <= 0) return 1.0f;
    const float age = p.life > 0 ? 1.0f - p.timeToLive / p.life : 1.0f;
    float f = 1.0f;
    if (m_fadeIn > 0) f = std::min(f, age / m_fadeIn);
    if (m_fadeOut > 0) f = std::min(f, (1.0f - age) / m_fadeOut);
    f = clamp01(f);
    return f * f * (3 - 2 * f);  // eased, so neither end shows a step
}

float ParticleSystem::rand11() {
    // xorshift32
    uint32_t x = m_rng;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_rng = x;
    return static_cast<float>(x) / 2147483647.5f - 1.0f;
}

void ParticleSystem::emitOne() {
    if (static_cast<int>(m_particles.size()) >= m_capacity) return;
    Particle p{};
    p.timeToLive = std::max(0.0f, m_life + m_lifeVar * rand11());
    p.life = p.timeToLive;
    // Position: an offset from the emitter, which is remembered in parent space.
    p.pos = {m_posVar.x * rand11(), m_posVar.y * rand11()};
    p.start = getPosition();
    // Orbit mode: the ray the particle is born on.
    int arm = -1;
    float birthAngle = 0;
    if (m_orbit) {
        if (m_arms > 0) {
            arm = std::min(m_arms - 1, static_cast<int>((rand11() + 1) * 0.5f * m_arms));
            birthAngle = m_armAngle + arm * 360.0f / m_arms + m_angleVar * rand11();
        } else {
            birthAngle = m_angle + m_angleVar * rand11();
        }
    }

    Color4F s{
        clamp01(m_startColor.r + m_startColorVar.r * rand11()), clamp01(m_startColor.g + m_startColorVar.g * rand11()),
        clamp01(m_startColor.b + m_startColorVar.b * rand11()), clamp01(m_startColor.a + m_startColorVar.a * rand11())};
    Color4F e{clamp01(m_endColor.r + m_endColorVar.r * rand11()), clamp01(m_endColor.g + m_endColorVar.g * rand11()),
              clamp01(m_endColor.b + m_endColorVar.b * rand11()), clamp01(m_endColor.a + m_endColorVar.a * rand11())};
    if (m_rainbow) {
        const float hue = arm >= 0 ? static_cast<float>(arm) / m_arms : birthAngle / 360.0f;
        const Color4F c = rainbowColor(hue);
        s = {c.r, c.g, c.b, s.a};
        e = {c.r, c.g, c.b, e.a};
    }
    const float life = std::max(p.timeToLive, 1e-4f);
    p.color = s;
    p.deltaColor = {(e.r - s.r) / life, (e.g - s.g) / life, (e.b - s.b) / life, (e.a - s.a) / life};

    const float startSize = std::max(0.0f, m_startSize + m_startSizeVar * rand11());
    p.size = startSize;
    if (m_endSize < 0) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, m_endSize + m_endSizeVar * rand11());
        p.deltaSize = (endSize - startSize) / life;
    }

    const float startSpin = m_startSpin + m_startSpinVar * rand11();
    const float endSpin = m_endSpin + m_endSpinVar * rand11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    if (m_orbit) {
        p.orbitAngle = birthAngle;
        p.orbitSpeed = m_orbitSpeed + m_orbitSpeedVar * rand11();
        p.radius = std::max(0.0f, m_startRadius + m_startRadiusVar * rand11());
        p.deltaRadius = (m_endRadius - p.radius) / life;
        const maths::SinCos at = maths::sincos(birthAngle * kDegToRad);
        p.pos = {at.cos * p.radius, at.sin * p.radius};
        if (m_faceOutwards) {
            p.rotation = -birthAngle;
            p.deltaRotation = -p.orbitSpeed;
        }
        m_particles.push_back(p);
        return;
    }
    const float a = (m_angle + m_angleVar * rand11()) * kDegToRad;
    const float speed = m_speed + m_speedVar * rand11();
    const maths::SinCos heading = maths::sincos(a);
    p.dir = {heading.cos * speed, heading.sin * speed};
    p.radialAccel = m_radialAccel;
    p.tangentialAccel = m_tangentialAccel;
    m_particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (m_active && m_emissionRate > 0) {
        const float rate = 1.0f / m_emissionRate;
        if (static_cast<int>(m_particles.size()) < m_capacity) m_emitCounter += dt;
        while (static_cast<int>(m_particles.size()) < m_capacity && m_emitCounter > rate) {
            emitOne();
            m_emitCounter -= rate;
        }
        m_elapsed += dt;
        if (m_duration >= 0 && m_elapsed > m_duration) stopSystem();
    }
    if (m_orbit) m_armAngle = std::fmod(m_armAngle + m_armTurn * dt, 360.0f);
    const float keep = m_drag > 0 ? maths::exp(-m_drag * dt) : 1.0f;

    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        if (m_orbit) {
            p.orbitAngle += p.orbitSpeed * dt;
            p.radius = std::max(0.0f, p.radius + p.deltaRadius * dt);
            const maths::SinCos at = maths::sincos(p.orbitAngle * kDegToRad);
            p.pos = {at.cos * p.radius, at.sin * p.radius};
        } else {
            Vec2 radial;
            const float len = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
            if (len > 1e-6f) radial = {p.pos.x / len, p.pos.y / len};
            const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
            const Vec2 accel = radial * p.radialAccel + tangential + m_gravity;
            p.dir = (p.dir + accel * dt) * keep;
            p.pos = p.pos + p.dir * dt;
        }
        p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSystem::draw(Renderer& renderer, const Affine& transform, uint32_t) {
    if (m_particles.empty()) return;
    // Particles live in the parent's space: undo this node's own transform but
    // keep its scale and rotation for the spread and the particle size.
    const Affine local = nodeToParentTransform();
    const float det = local.a * local.d - local.b * local.c;
    if (det == 0.0f) return;
    const Affine parentWorld = transform * local.inverse();
    Affine linear = local;
    linear.tx = linear.ty = 0;

    const float opacity = getDisplayedOpacity() / 255.0f;
    const Color3B tint = getDisplayedColor();
    const BlendMode blend = m_additive ? BlendMode::Additive : BlendMode::Alpha;
    Texture* tex = getTexture();
    const float aspect =
        tex && tex->pixelWidth() > 0 ? static_cast<float>(tex->pixelHeight()) / tex->pixelWidth() : 1.0f;

    // Parent-space particle -> world, and the node's own scale / rotation for
    // the quad's corners (particle sizes scale with the node).
    const Affine corners = parentWorld * linear;
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    // Particles far outside the window (more than a window away) are left
    // out: a trail parked off-screen with its object would otherwise still be
    // drawn, at coordinates no rasteriser handles well.
    const Size window = Director::instance().getWinSize();
    const float reach = std::max(maths::hypot(corners.a, corners.b), maths::hypot(corners.c, corners.d)) *
                        std::max(1.0f, aspect) * 0.75f;
    renderer.breakBatch();
    for (const Particle& p : m_particles) {
        const Vec2 centre = parentWorld.apply(p.start + linear.apply(p.pos));
        const float mx = p.size * reach + window.width, my = p.size * reach + window.height;
        if (centre.x < -mx || centre.y < -my || centre.x > window.width + mx || centre.y > window.height + my) continue;
        const float hx = p.size / 2, hy = hx * aspect;
        // The quad's half-axes in world space, turned by the particle's spin
        // (clockwise degrees) before the node's transform.
        Vec2 ux{corners.a, corners.b}, uy{corners.c, corners.d};
        if (p.rotation != 0.0f) {
            const float rad = -p.rotation * kDegToRad;
            const maths::SinCos turn = maths::sincos(rad);
            const float cs = turn.cos, sn = turn.sin;
            const Vec2 rx = ux * cs + uy * sn, ry = uy * cs - ux * sn;
            ux = rx;
            uy = ry;
        }
        const Vec2 ax = ux * hx, ay = uy * hy;
        const Color4B c{byte(p.color.r * tint.r), byte(p.color.g * tint.g), byte(p.color.b * tint.b),
                        byte(p.color.a * 255.0f * opacity * fade(p))};
        const Vertex q[4] = {{centre.x - ax.x - ay.x, centre.y - ax.y - ay.y, 0, 1, c},
                             {centre.x + ax.x - ay.x, centre.y + ax.y - ay.y, 1, 1, c},
                             {centre.x + ax.x + ay.x, centre.y + ax.y + ay.y, 1, 0, c},
                             {centre.x - ax.x + ay.x, centre.y - ax.y + ay.y, 0, 0, c}};
        renderer.addQuad(tex, q, blend);
    }
    renderer.breakBatch();
}

}  // namespace eng
