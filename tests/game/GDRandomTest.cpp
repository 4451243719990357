// The generator against a reference Mersenne Twister written here the other
// way round: one state word twisted per draw (lazily) instead of all 624 at
// once. The reference itself is checked against the standard library's
// engine, which shares the recurrence but seeds differently.
#include <array>
#include <cstdint>
#include <ctime>
#include <random>

#include <gtest/gtest.h>

#include "game/GDRandom.h"
#include "platform/Engine.h"

namespace {

// Keeps the 624 state words as a ring: next() replaces one word, tempers it and moves on. Both
// seedings share next(), so checking seedStandard against the standard engine also vouches for the
// recurrence that seed1998 runs on.
class ReferenceTwister {
public:
    static ReferenceTwister seed1998(uint32_t seed) {
        ReferenceTwister t;
        t.m_x[0] = seed;
        // Each word is 69069 times the one before, modulo 2^32; the cast drops the upper half of
        // the 64-bit product. Seed 1 gives 1, 69069, 475559465 and so on.
        for (int k = 1; k < 624; ++k) t.m_x[k] = static_cast<uint32_t>(69069ull * t.m_x[k - 1]);
        return t;
    }
    static ReferenceTwister seedStandard(uint32_t seed) {
        ReferenceTwister t;
        t.m_x[0] = seed;
        for (uint32_t k = 1; k < 624; ++k) t.m_x[k] = 1812433253u * (t.m_x[k - 1] ^ (t.m_x[k - 1] >> 30)) + k;
        return t;
    }
    uint32_t next() {
        // Joins the top bit of the current word to the low 31 bits of the next. From index 227 on,
        // the word 397 ahead wraps round to one already twisted in this round, just as when all
        // are done at once.
        const uint32_t y = (m_x[m_i] & 0x80000000u) | (m_x[(m_i + 1) % 624] & 0x7fffffffu);
        m_x[m_i] = m_x[(m_i + 397) % 624] ^ (y >> 1) ^ ((y & 1u) * 0x9908b0dfu);
        uint32_t z = m_x[m_i];
        m_i = (m_i + 1) % 624;
        z ^= z >> 11;
        z ^= (z << 7) & 0x9d2c5680u;
        z ^= (z << 15) & 0xefc60000u;
        z ^= z >> 18;
        return z;
    }

private:
    std::array<uint32_t, 624> m_x{};
    int m_i = 0;
};

constexpr unsigned Full = 0xFFFFFFFFu;  // random(Full) is the raw output except for 2^32 - 1

}  // namespace

TEST(GDRandomTest, ReferenceMatchesTheStandardEngine) {
    std::mt19937 standard(5489u);
    ReferenceTwister reference = ReferenceTwister::seedStandard(5489u);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(reference.next(), standard()) << "draw " << i;
}

TEST(GDRandomTest, SeededSequencesMatchTheReference) {
    for (const uint32_t seed : {1u, 4357u, 19650218u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        GDRandom generator;
        generator.setSeed(seed);
        ReferenceTwister reference = ReferenceTwister::seed1998(seed);
        // 2000 draws cross the 624-word regeneration three times.
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(generator.random(Full), reference.next() % Full) << "seed " << seed << ", draw " << i;
    }
}

TEST(GDRandomTest, ReducesModuloTheBound) {
    GDRandom generator;
    generator.setSeed(77);
    ReferenceTwister reference = ReferenceTwister::seed1998(77);
    // 0x80000000 does not fit a signed int, so the reduction has to be unsigned. Each call takes
    // one word whatever the bound, even for 1, where the result is always 0; otherwise the two
    // sequences would drift apart.
    for (const unsigned n : {1u, 2u, 3u, 7u, 1000u, 0x80000000u}) {
        for (int i = 0; i < 50; ++i) ASSERT_EQ(generator.random(n), reference.next() % n) << "n " << n;
    }
}

TEST(GDRandomTest, NeverSeededGeneratorSeedsItselfWith4357) {
    GDRandom generator;
    EXPECT_EQ(generator.index(), GDRandom::NeverSeeded);
    ReferenceTwister reference = ReferenceTwister::seed1998(4357u);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(generator.random(Full), reference.next() % Full) << "draw " << i;
}

TEST(GDRandomTest, ZeroSeedPlaysTheDefaultSeedWhereverItEnters) {
    eng::Engine engine;  // holds the seed clock
    GDRandom stalled;
    stalled.setState({});  // what the 1998 seeding makes of 0
    for (int i = 0; i < 1300; ++i) ASSERT_EQ(stalled.random(Full), 0u) << "draw " << i;

    GDRandom fromSetSeed;
    fromSetSeed.setSeed(0);
    GDRandom::SetClock([] { return 0u; });
    EXPECT_EQ(GDRandom::Now(), GDRandom::DefaultSeed);
    GDRandom fromClock;
    fromClock.randomizeSeed();

    ReferenceTwister reference = ReferenceTwister::seed1998(GDRandom::DefaultSeed);
    for (int i = 0; i < 700; ++i) {
        const uint32_t expected = reference.next() % Full;
        ASSERT_EQ(fromSetSeed.random(Full), expected) << "setSeed(0), draw " << i;
        ASSERT_EQ(fromClock.random(Full), expected) << "clock 0, draw " << i;
    }
}

TEST(GDRandomTest, RandomZeroIsZeroAndDrawsNothing) {
    GDRandom fresh;
    EXPECT_EQ(fresh.random(0), 0u);
    EXPECT_EQ(fresh.index(), GDRandom::NeverSeeded);  // not even the self-seeding happened

    GDRandom a, b;
    a.setSeed(99);
    b.setSeed(99);
    // Had random(0) used up a word, a would run ahead of b and the sequences would part.
    for (int i = 0; i < 1300; ++i) {
        EXPECT_EQ(a.random(0), 0u);
        ASSERT_EQ(a.random(Full), b.random(Full)) << "draw " << i;
    }
}

TEST(GDRandomTest, RandomizeSeedUsesTheClock) {
    eng::Engine engine;  // holds the seed clock
    GDRandom::SetClock([] { return 31337u; });
    GDRandom fromClock;
    fromClock.randomizeSeed();
    GDRandom::SetClock({});
    GDRandom direct;
    direct.setSeed(31337u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(fromClock.random(Full), direct.random(Full));

    // Without a fixed clock the seed is the calendar time in seconds.
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    const uint32_t now = GDRandom::Now();
    const auto after = static_cast<uint32_t>(std::time(nullptr));
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}
