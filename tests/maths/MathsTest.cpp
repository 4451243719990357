#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "maths/Maths.h"

// Each function is checked against the C library's double-precision one,
// whose result is far closer to the exact value than a float's unit in the
// last place (ulp): the error of a float result is measured in ulps of the
// exact result, and must stay within one.
namespace {

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// The spacing of floats at the magnitude of `exact` (subnormal spacing below
// the normal range); for results beyond FLT_MAX, the spacing at FLT_MAX.
double ulpAt(double exact) {
    const double a = std::fabs(exact);
    if (a < 0x1p-126) return 0x1p-149;
    const int e = std::min(std::ilogb(a), 127);
    return std::ldexp(1.0, e - 23);
}

// Error in ulps; an infinite result counts as exact when the exact one
// rounds to it (beyond FLT_MAX by half an ulp or more).
double ulpError(float got, double exact) {
    if (std::isinf(got) && std::fabs(exact) >= 0x1.ffffffp127 && std::signbit(got) == std::signbit(exact)) return 0;
    if (std::isinf(got) || std::isnan(got)) return std::numeric_limits<double>::infinity();
    return std::fabs(static_cast<double>(got) - exact) / ulpAt(exact);
}

struct Worst {
    double ulps = 0;
    float a = 0, b = 0;
    long count = 0;
    void note(double e, float x, float y = 0) {
        ++count;
        if (e > ulps) {
            ulps = e;
            a = x;
            b = y;
        }
    }
};

// Arguments for a sweep: `n` evenly spaced over [lo, hi], then every 2^k-th
// float pattern between them (dense near zero, where even spacing is coarse).
std::vector<float> sweep(float lo, float hi, int n, int patternStep) {
    std::vector<float> xs;
    xs.reserve(n + 1);
    for (int i = 0; i <= n; ++i) xs.push_back(static_cast<float>(lo + (static_cast<double>(hi) - lo) * i / n));
    // `from` nearer zero than `to`, of the same sign: patterns grow with magnitude.
    auto patterns = [&](float from, float to) {
        const uint32_t a = std::bit_cast<uint32_t>(from), b = std::bit_cast<uint32_t>(to);
        for (uint64_t u = a; u <= b; u += patternStep) xs.push_back(std::bit_cast<float>(static_cast<uint32_t>(u)));
    };
    if (hi > 0) patterns(std::max(lo, 0.0f) == 0.0f ? 0x1p-149f : std::max(lo, 0.0f), hi);
    if (lo < 0) patterns(-(std::min(hi, 0.0f) == 0.0f ? 0x1p-149f : -std::min(hi, 0.0f)), lo);
    return xs;
}

void expectWithinOneUlp(const char* name, const Worst& w) {
    EXPECT_LE(w.ulps, 1.0) << name << "(" << w.a << ", " << w.b << ") is " << w.ulps << " ulps off";
    testing::Test::RecordProperty(std::string(name) + "_max_ulps", std::to_string(w.ulps));
}

TEST(MathsAccuracyTest, SineAndCosineOverPlaysAngles) {
    // Body angles, paddle angles and particle angles in radians: a few turns
    // either way, swept finely.
    Worst s, c;
    for (float x : sweep(-8.0f, 8.0f, 1 << 22, 1 << 8)) {
        s.note(ulpError(maths::sin(x), std::sin(static_cast<double>(x))), x);
        c.note(ulpError(maths::cos(x), std::cos(static_cast<double>(x))), x);
    }
    expectWithinOneUlp("sin", s);
    expectWithinOneUlp("cos", c);
}

TEST(MathsAccuracyTest, SineAndCosineOfLargeArguments) {
    // Angles that grow with time (a node spinning for hours) and the largest
    // floats, where the reduction needs many digits of pi.
    Worst s, c;
    for (float x : sweep(-3.4e38f, 3.4e38f, 1 << 16, 1 << 14)) {
        if (std::fabs(x) < 8.0f) continue;
        s.note(ulpError(maths::sin(x), std::sin(static_cast<double>(x))), x);
        c.note(ulpError(maths::cos(x), std::cos(static_cast<double>(x))), x);
    }
    // Multiples of pi/2 rounded to floats: the hardest cases for a reduction.
    for (int k = 1; k < 200000; k += 7) {
        for (double scale : {1.0, 1e3, 1e6}) {
            const float x = static_cast<float>(k * scale * (M_PI / 2));
            s.note(ulpError(maths::sin(x), std::sin(static_cast<double>(x))), x);
            c.note(ulpError(maths::cos(x), std::cos(static_cast<double>(x))), x);
        }
    }
    expectWithinOneUlp("sin", s);
    expectWithinOneUlp("cos", c);
    EXPECT_GT(s.count, 100000);
}

TEST(MathsAccuracyTest, SinCosGivesTheBitsOfSinAndCos) {
    for (float x : sweep(-1e6f, 1e6f, 1 << 18, 1 << 14)) {
        const maths::SinCos sc = maths::sincos(x);
        ASSERT_EQ(std::bit_cast<uint32_t>(sc.sin), std::bit_cast<uint32_t>(maths::sin(x))) << x;
        ASSERT_EQ(std::bit_cast<uint32_t>(sc.cos), std::bit_cast<uint32_t>(maths::cos(x))) << x;
    }
}

TEST(MathsAccuracyTest, Atan2AllRoundTheCircle) {
    // Swipe vectors and velocities: points on circles from a pixel's fraction
    // to far beyond a screen, at every angle, plus arbitrary pairs.
    Worst w;
    for (double radius : {1e-30, 1e-3, 0.7, 1.0, 30.0, 2500.0, 1e30}) {
        for (int i = 0; i < (1 << 18); ++i) {
            const double t = -M_PI + 2 * M_PI * i / (1 << 18);
            const float x = static_cast<float>(radius * std::cos(t)), y = static_cast<float>(radius * std::sin(t));
            w.note(ulpError(maths::atan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x))), y, x);
        }
    }
    uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    for (int i = 0; i < (1 << 18); ++i) {
        const float y = std::bit_cast<float>(next() & 0xFF7FFFFFu), x = std::bit_cast<float>(next() & 0xFF7FFFFFu);
        w.note(ulpError(maths::atan2(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x))), y, x);
    }
    expectWithinOneUlp("atan2", w);
}

TEST(MathsAccuracyTest, HypotWithoutOverflowOrUnderflow) {
    Worst w;
    uint32_t state = 777;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    for (int i = 0; i < (1 << 19); ++i) {
        // Finite floats of any size (the exponent field never all ones),
        // including pairs whose squares would overflow or vanish as floats.
        const float x = std::bit_cast<float>(next() & 0xFF7FFFFFu), y = std::bit_cast<float>(next() & 0xFF7FFFFFu);
        w.note(ulpError(maths::hypot(x, y), std::hypot(static_cast<double>(x), static_cast<double>(y))), x, y);
    }
    for (float x : sweep(-3000.0f, 3000.0f, 1 << 16, 1 << 16)) {
        w.note(ulpError(maths::hypot(x, 0.75f * x + 1.0f),
                        std::hypot(static_cast<double>(x), static_cast<double>(0.75f * x + 1.0f))),
               x);
    }
    expectWithinOneUlp("hypot", w);
}

TEST(MathsAccuracyTest, ExpOverTheWholeFloatRange) {
    // From results in the subnormals to ones just short of overflow.
    Worst w;
    for (float x : sweep(-104.0f, 88.72f, 1 << 21, 1 << 12)) {
        w.note(ulpError(maths::exp(x), std::exp(static_cast<double>(x))), x);
    }
    expectWithinOneUlp("exp", w);
}

TEST(MathsAccuracyTest, PowOverBasesAndExponents) {
    Worst w;
    const std::vector<float> bases = sweep(0.0f, 4.0f, 1 << 15, 1 << 17);
    for (float y : {0.8f, 0.5f, 2.0f, 3.0f, -1.0f, -2.5f, 1.7f, 10.0f, 33.3f}) {
        for (float x : bases) {
            w.note(ulpError(maths::pow(x, y), std::pow(static_cast<double>(x), static_cast<double>(y))), x, y);
            w.note(ulpError(maths::pow(-x, std::round(y)),
                            std::pow(-static_cast<double>(x), static_cast<double>(std::round(y)))),
                   -x, std::round(y));
        }
    }
    uint32_t state = 99;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state;
    };
    for (int i = 0; i < (1 << 18); ++i) {
        const float x = std::bit_cast<float>(next() & 0x7F7FFFFFu);                   // positive, finite
        const float y = static_cast<float>(static_cast<int32_t>(next())) * 0x1p-26f;  // within +-32
        const double exact = std::pow(static_cast<double>(x), static_cast<double>(y));
        w.note(ulpError(maths::pow(x, y), exact), x, y);
    }
    expectWithinOneUlp("pow", w);
}

// The edge values, bit for bit as the C library's float functions give them
// (signed zeros and infinities included; any NaN for a NaN).
struct Edge {
    std::string name;
    std::function<float()> ours;
    std::function<float()> theirs;
};

TEST(MathsEdgeTest, ZerosInfinitiesAndNaNAsTheCLibraryDefinesThem) {
    std::vector<Edge> edges;
    const float specials[] = {0.0f,  -0.0f, 1.0f,  -1.0f,     0.5f,       -0.5f,           2.0f,
                              -2.0f, 3.0f,  -3.0f, 0x1p-149f, -0x1p-149f, 0x1.fffffep127f, -0x1.fffffep127f,
                              Inf,   -Inf,  NaN};
    for (float x : specials) {
        const std::string at = "(" + std::to_string(x) + ")";
        edges.push_back({"sin" + at, [=] { return maths::sin(x); }, [=] { return std::sin(x); }});
        edges.push_back({"cos" + at, [=] { return maths::cos(x); }, [=] { return std::cos(x); }});
        edges.push_back({"exp" + at, [=] { return maths::exp(x); }, [=] { return std::exp(x); }});
        for (float y : specials) {
            const std::string at2 = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            edges.push_back({"atan2" + at2, [=] { return maths::atan2(x, y); }, [=] { return std::atan2(x, y); }});
            edges.push_back({"hypot" + at2, [=] { return maths::hypot(x, y); }, [=] { return std::hypot(x, y); }});
            edges.push_back({"pow" + at2, [=] { return maths::pow(x, y); }, [=] { return std::pow(x, y); }});
        }
    }
    for (const Edge& e : edges) {
        const float got = e.ours(), want = e.theirs();
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << e.name << " gave " << got;
        } else if (std::isinf(want) || want == 0.0f) {
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << e.name << " gave " << got;
        } else {
            // Finite results at these points: within an ulp of the exact value.
            EXPECT_LE(std::fabs(static_cast<double>(got) - want), ulpAt(want)) << e.name << " gave " << got;
        }
    }
}

}  // namespace
