// Prints a digest of each maths function's results over a fixed sweep of
// arguments. The cross-processor check runs it on every target and compares
// the lines: the same bits everywhere, or a seeded game can part.
#include <cstdint>
#include <cstdio>

#include "maths/Kernels.h"
#include "maths/Maths.h"

namespace {

struct Digest {
    uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a, 64 bits
    uint64_t count = 0;
    void add(float v) {
        uint32_t bits = maths::detail::bitCast<uint32_t>(v);
        // Every NaN counts as one: their payloads are not promised anywhere.
        if ((bits & 0x7FFFFFFFu) > 0x7F800000u) bits = 0x7FC00000u;
        for (int i = 0; i < 4; ++i) {
            hash = (hash ^ ((bits >> (8 * i)) & 0xFFu)) * 0x100000001b3ull;
        }
        ++count;
    }
};

// A fixed sequence of 32-bit patterns (xorshift), the same on every target.
struct Patterns {
    uint32_t state = 0x2545F491u;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

constexpr int Steps = 1 << 20;

// Arguments: evenly spaced over [lo, hi], then as many arbitrary floats (every
// exponent, NaNs and infinities among them).
template <typename F>
void unary(const char* name, float lo, float hi, F f) {
    Digest d;
    for (int i = 0; i <= Steps; ++i) f(d, lo + (hi - lo) * (static_cast<float>(i) / Steps));
    Patterns p;
    for (int i = 0; i < Steps; ++i) f(d, maths::detail::bitCast<float>(p.next()));
    std::printf("%-6s %llu %016llx\n", name, static_cast<unsigned long long>(d.count),
                static_cast<unsigned long long>(d.hash));
}

template <typename F>
void binary(const char* name, float lo, float hi, F f) {
    Digest d;
    Patterns p;
    for (int i = 0; i < Steps; ++i) {
        const float a = lo + (hi - lo) * (static_cast<float>(p.next() >> 8) * 0x1p-24f);
        const float b = lo + (hi - lo) * (static_cast<float>(p.next() >> 8) * 0x1p-24f);
        d.add(f(a, b));
    }
    for (int i = 0; i < Steps; ++i) {
        const float a = maths::detail::bitCast<float>(p.next()), b = maths::detail::bitCast<float>(p.next());
        d.add(f(a, b));
    }
    std::printf("%-6s %llu %016llx\n", name, static_cast<unsigned long long>(d.count),
                static_cast<unsigned long long>(d.hash));
}

}  // namespace

int main() {
    // Ranges like play's: body and paddle angles, particle angles in radians,
    // swipe vectors in pixels, drag factors, texture shapes.
    unary("sin", -8.0f, 8.0f, [](Digest& d, float x) { d.add(maths::sin(x)); });
    unary("cos", -8.0f, 8.0f, [](Digest& d, float x) { d.add(maths::cos(x)); });
    unary("sincos", -8.0f, 8.0f, [](Digest& d, float x) {
        const maths::SinCos sc = maths::sincos(x);
        d.add(sc.sin);
        d.add(sc.cos);
    });
    unary("exp", -105.0f, 90.0f, [](Digest& d, float x) { d.add(maths::exp(x)); });
    binary("atan2", -3000.0f, 3000.0f, [](float y, float x) { return maths::atan2(y, x); });
    binary("hypot", -3000.0f, 3000.0f, [](float x, float y) { return maths::hypot(x, y); });
    binary("pow", 0.0f, 4.0f, [](float x, float y) { return maths::pow(x, y); });
    return 0;
}
