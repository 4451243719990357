#pragma once
// Mersenne Twister (MT19937) with the 1998 reference seeding (each state word
// is 69069 times the previous one). A generator that was never seeded seeds
// itself with 4357 on its first draw.
//
// That seeding turns seed 0 into an all-zero state, which draws 0 forever. So
// a zero seed never reaches the state: setSeed, the clock (Now) and the
// runner's --seed all replace 0 by DefaultSeed, and seed 0 plays the same
// game as seed 4357.
#include <array>
#include <cstdint>
#include <functional>

class GDRandom {
public:
    GDRandom();

    static constexpr unsigned DefaultSeed = 4357u;
    // 0 becomes DefaultSeed; every other seed is itself.
    static unsigned UsableSeed(unsigned seed) { return seed == 0 ? DefaultSeed : seed; }

    void setSeed(unsigned seed);
    // Seeds from the clock (calendar seconds, truncated to 32 bits).
    void randomizeSeed();
    // Next tempered output modulo n; 0 for n = 0 without drawing.
    unsigned random(unsigned n);

    // The clock behind randomizeSeed, one per engine. Replays and tests
    // install a fixed one; an empty function (a fresh engine's) reads the
    // calendar time.
    using Clock = std::function<uint32_t()>;
    static void SetClock(Clock clock);
    // The clock's seed: never 0 (see UsableSeed).
    static uint32_t Now();
    // The clock of a seeded run: it reads `start` at the first frame and
    // moves on one second for every second of frames the director has run,
    // so draws seeded "from the current second" still change once a second,
    // the same way in every run.
    static Clock FrameClock(uint32_t start);

    // Where the sequence stands: the seed last set and the words drawn since.
    // A replay keeps these two numbers instead of the 624 words, and Resume
    // puts any generator back there.
    unsigned seed() const { return m_seed; }
    uint64_t draws() const { return m_draws; }
    void Resume(unsigned seed, uint64_t draws);

    static constexpr int N = 624;
    static constexpr int NeverSeeded = 625;
    int index() const { return m_index; }
    // Loads raw state words, drawn from after the next regeneration. Any
    // state is accepted, the degenerate all-zero one included, so code that
    // draws can be checked against a generator that never changes.
    void setState(const std::array<uint32_t, N>& words);

private:
    void regenerate();

    std::array<uint32_t, N> m_state{};
    int m_index;
    unsigned m_seed = DefaultSeed;
    uint64_t m_draws = 0;
};
