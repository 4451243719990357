#include "platform/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Renderer.h"

namespace eng {

namespace {
uint32_t g_systemSerial = 0;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

Ref<ParticleSystem> ParticleSystem::create(ParticlePreset preset) { return make<ParticleSystem>(preset); }

ParticleSystem::ParticleSystem(ParticlePreset preset) : m_preset(preset) {
    // Deterministic, but each system draws its own sequence.
    m_rng ^= (++g_systemSerial) * 0x9E3779B9u;
    if (m_rng == 0) m_rng = 1;
    switch (preset) {
        case ParticlePreset::Meteor:
            // A fiery comet tail: hot orange-yellow glow drifting upwards; in
            // parent space, so a moving emitter leaves a trail behind it.
            m_capacity = 150;
            m_duration = -1;
            m_gravity = {0, 60};
            m_angle = 90;
            m_angleVar = 360;
            m_speed = 15;
            m_speedVar = 5;
            // About a second of glow: a tail, not a line across the field.
            m_life = 1.0f;
            m_lifeVar = 0.3f;
            m_startSize = 60;
            m_startSizeVar = 10;
            m_endSize = -1;
            m_startColor = {1.0f, 0.45f, 0.1f, 1.0f};
            m_startColorVar = {0.0f, 0.15f, 0.05f, 0.1f};
            m_endColor = {0.2f, 0.0f, 0.0f, 0.0f};
            m_endColorVar = {0, 0, 0, 0};
            m_emissionRate = m_capacity / m_life;
            m_additive = true;
            break;
        case ParticlePreset::Explosion:
            // A radial burst: everything is emitted within a tenth of a second.
            m_capacity = 700;
            m_duration = 0.1f;
            m_gravity = {0, 0};
            m_angle = 90;
            m_angleVar = 360;
            m_speed = 70;
            m_speedVar = 40;
            m_life = 1.5f;
            m_lifeVar = 0.5f;
            m_startSize = 15;
            m_startSizeVar = 10;
            m_endSize = -1;
            m_startColor = {0.7f, 0.1f, 0.2f, 1.0f};
            m_startColorVar = {0.5f, 0.5f, 0.5f, 0.0f};
            m_endColor = {0.5f, 0.5f, 0.5f, 0.0f};
            m_endColorVar = {0.5f, 0.5f, 0.5f, 0.0f};
            m_emissionRate = m_capacity / m_duration;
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
            // A blue swirl: particles leave the centre and are pulled back in
            // while turning around it.
            m_capacity = 200;
            m_duration = -1;
            m_gravity = {0, 0};
            m_angle = 90;
            m_angleVar = 360;
            m_speed = 60;
            m_speedVar = 10;
            m_radialAccel = -80;
            m_tangentialAccel = 80;
            m_life = 4;
            m_lifeVar = 1;
            m_startSize = 37;
            m_startSizeVar = 10;
            m_endSize = -1;
            m_startColor = {0.12f, 0.25f, 0.76f, 1.0f};
            m_startColorVar = {0, 0, 0, 0};
            m_endColor = {0, 0, 0, 1};
            m_endColorVar = {0, 0, 0, 0};
            m_emissionRate = 100;  // more than 65 live particles within a second
            m_additive = true;
            break;
        case ParticlePreset::Flower:
            // Turning pastel petals of every colour circling a centre.
            m_capacity = 250;
            m_duration = -1;
            m_gravity = {0, 0};
            m_angle = 90;
            m_angleVar = 360;
            m_speed = 80;
            m_speedVar = 10;
            m_radialAccel = -60;
            m_tangentialAccel = 15;
            m_life = 4;
            m_lifeVar = 1;
            m_startSize = 26;
            m_startSizeVar = 8;
            m_endSize = -1;
            // Every channel anywhere from 0 to 1 gives petals of every hue;
            // drawn with plain alpha, so a dense bloom keeps its colours
            // instead of adding up to white.
            m_startColor = {0.5f, 0.5f, 0.5f, 0.95f};
            m_startColorVar = {0.5f, 0.5f, 0.5f, 0.05f};
            m_endColor = {0.5f, 0.5f, 0.5f, 0.0f};
            m_endColorVar = {0.5f, 0.5f, 0.5f, 0.0f};
            m_startSpin = 0;
            m_startSpinVar = 180;
            m_endSpin = 360;
            m_endSpinVar = 180;
            m_emissionRate = m_capacity / m_life;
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
    // Position: an offset from the emitter, which is remembered in parent space.
    p.pos = {m_posVar.x * rand11(), m_posVar.y * rand11()};
    p.start = getPosition();

    Color4F s{clamp01(m_startColor.r + m_startColorVar.r * rand11()),
              clamp01(m_startColor.g + m_startColorVar.g * rand11()),
              clamp01(m_startColor.b + m_startColorVar.b * rand11()),
              clamp01(m_startColor.a + m_startColorVar.a * rand11())};
    Color4F e{clamp01(m_endColor.r + m_endColorVar.r * rand11()), clamp01(m_endColor.g + m_endColorVar.g * rand11()),
              clamp01(m_endColor.b + m_endColorVar.b * rand11()), clamp01(m_endColor.a + m_endColorVar.a * rand11())};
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

    const float a = (m_angle + m_angleVar * rand11()) * kDegToRad;
    const float speed = m_speed + m_speedVar * rand11();
    p.dir = {std::cos(a) * speed, std::sin(a) * speed};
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

    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        Vec2 radial;
        const float len = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
        if (len > 1e-6f) radial = {p.pos.x / len, p.pos.y / len};
        const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
        const Vec2 accel = radial * p.radialAccel + tangential + m_gravity;
        p.dir = p.dir + accel * dt;
        p.pos = p.pos + p.dir * dt;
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
    const float aspect = tex && tex->pixelWidth() > 0 ? static_cast<float>(tex->pixelHeight()) / tex->pixelWidth() : 1.0f;

    // Parent-space particle -> world, and the node's own scale / rotation for
    // the quad's corners (particle sizes scale with the node).
    const Affine corners = parentWorld * linear;
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    renderer.breakBatch();
    for (const Particle& p : m_particles) {
        const Vec2 centre = parentWorld.apply(p.start + linear.apply(p.pos));
        const float hx = p.size / 2, hy = hx * aspect;
        // The quad's half-axes in world space, turned by the particle's spin
        // (clockwise degrees) before the node's transform.
        Vec2 ux{corners.a, corners.b}, uy{corners.c, corners.d};
        if (p.rotation != 0.0f) {
            const float rad = -p.rotation * kDegToRad;
            const float cs = std::cos(rad), sn = std::sin(rad);
            const Vec2 rx = ux * cs + uy * sn, ry = uy * cs - ux * sn;
            ux = rx;
            uy = ry;
        }
        const Vec2 ax = ux * hx, ay = uy * hy;
        const Color4B c{byte(p.color.r * tint.r), byte(p.color.g * tint.g), byte(p.color.b * tint.b),
                        byte(p.color.a * 255.0f * opacity)};
        const Vertex q[4] = {{centre.x - ax.x - ay.x, centre.y - ax.y - ay.y, 0, 1, c},
                             {centre.x + ax.x - ay.x, centre.y + ax.y - ay.y, 1, 1, c},
                             {centre.x + ax.x + ay.x, centre.y + ax.y + ay.y, 1, 0, c},
                             {centre.x - ax.x + ay.x, centre.y - ax.y + ay.y, 0, 0, c}};
        renderer.addQuad(tex, q, blend);
    }
    renderer.breakBatch();
}

}  // namespace eng
