/*
 * Produces a repeatable stream of 32-bit words from a seed, refilled in blocks of N and tempered
 * one at a time as random hands them out. m_index says where the block stands: N or more means it
 * must be regenerated before the next draw. Seed and draw count together fix the position, which
 * Resume rebuilds.
 */
#include "game/GDRandom.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/Director.h"
#include "platform/Engine.h"

namespace {

constexpr int M = 397;
constexpr uint32_t UpperMask = 0x80000000u;
constexpr uint32_t LowerMask = 0x7FFFFFFFu;
constexpr uint32_t MatrixA = 0x9908B0DFu;

// The clock seeds are read from, set for the engine in being (a fresh one
// reads the calendar).
struct SeedClock {
    GDRandom::Clock clock;
};
GDRandom::Clock& clockSlot() { return eng::Engine::current().single<SeedClock>().clock; }

uint32_t twist(uint32_t upper, uint32_t lower, uint32_t far) {
    const uint32_t y = (upper & UpperMask) | (lower & LowerMask);
    return far ^ (y >> 1) ^ ((y & 1u) ? MatrixA : 0u);
}

}  // namespace

GDRandom::GDRandom() : m_index(NeverSeeded) {}

void GDRandom::setSeed(unsigned seed) {
    m_seed = UsableSeed(seed);
    m_draws = 0;
    m_state[0] = m_seed;
    for (int i = 1; i < N; ++i) m_state[i] = 69069u * m_state[i - 1];  // modulo 2^32 by unsigned wrap
    m_index = N;
}

void GDRandom::Resume(unsigned seed, uint64_t draws) {
    setSeed(seed);
    // Whole blocks of words are passed over by regenerating, not tempering.
    uint64_t left = draws;
    while (left > 0) {
        if (m_index >= N) regenerate();
        // For 1000 draws the first pass takes 624 and the second 376, leaving m_index at 376.
        const uint64_t take = std::min<uint64_t>(left, static_cast<uint64_t>(N - m_index));
        m_index += static_cast<int>(take);
        left -= take;
    }
    m_draws = draws;
}

void GDRandom::randomizeSeed() { setSeed(Now()); }

void GDRandom::SetClock(Clock clock) { clockSlot() = std::move(clock); }

uint32_t GDRandom::Now() {
    const uint32_t seconds = clockSlot() ? clockSlot()() : static_cast<uint32_t>(std::time(nullptr));
    return UsableSeed(seconds);
}

// The recorded seed and draw count stay as they were, so they do not describe a state loaded here.
void GDRandom::setState(const std::array<uint32_t, N>& words) {
    m_state = words;
    m_index = N;
}

GDRandom::Clock GDRandom::FrameClock(uint32_t start) {
    return [start] {
        const eng::Director& director = eng::Director::instance();
        // A little slack so that 60 frames of 0.016666668 s are one second, not 0.99999.
        const double seconds = static_cast<double>(director.frameCount()) * director.getAnimationInterval();
        return start + static_cast<uint32_t>(std::floor(seconds + 1e-6));
    };
}

void GDRandom::regenerate() {
    // NeverSeeded is above N, so the first draw of an unseeded generator also arrives here.
    if (m_index == NeverSeeded) setSeed(DefaultSeed);
    // Works in place and in rising order: from k = 227 on, the far word is one already renewed in
    // this pass.
    for (int k = 0; k < N - 1; ++k) m_state[k] = twist(m_state[k], m_state[k + 1], m_state[(k + M) % N]);
    m_state[N - 1] = twist(m_state[N - 1], m_state[0], m_state[M - 1]);
    m_index = 0;
}

unsigned GDRandom::random(unsigned n) {
    if (n == 0) return 0;
    if (m_index >= N) regenerate();
    uint32_t y = m_state[m_index++];
    ++m_draws;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y % n;
}
