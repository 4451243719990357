#include <cmath>
#include <cstdint>
#include <limits>

#include "maths/Kernels.h"
#include "maths/Maths.h"

namespace maths {
namespace {

using detail::nearestInteger;

constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double HalfPi = 0x1.921fb54442d18p+0;
constexpr double Pi = 0x1.921fb54442d18p+1;
constexpr double SixthPi = 0x1.0c152382d7366p-1;
constexpr double Sqrt3 = 0x1.bb67ae8584caap+0;
constexpr double TanTwelfthPi = 0x1.126145e9ecd56p-2;  // 2 - sqrt(3)

// pi/2 in three pieces for the reduction of |x| < 2^24: the first two hold 29
// bits each, so k times either (k < 2^24) is exact in a double.
constexpr double HalfPi1 = 0x1.921fb54p+0;
constexpr double HalfPi2 = 0x1.10b4612p-30;
constexpr double HalfPi3 = -0x1.676733ae8fe48p-60;
constexpr float CodyWaiteLimit = 0x1p24f;
constexpr float QuarterPi = 0x1.921fb6p-1f;  // rounded up: the kernels hold a little beyond pi/4

// The binary digits of 2/pi after the point, 32 to a word, preceded by a word
// of zeros (bits -31 to 0) so that a window may start at the point. Enough for
// any float: a window starts at most 103 bits in and is 96 bits long.
constexpr uint32_t TwoOverPiBits[] = {0x00000000, 0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                      0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561};

// 32 digits of 2/pi starting at bit position `at` of the table above.
uint32_t twoOverPiWord(int at) {
    const int w = at / 32, o = at % 32;
    const uint64_t pair = (static_cast<uint64_t>(TwoOverPiBits[w]) << 32) | TwoOverPiBits[w + 1];
    return static_cast<uint32_t>(pair >> (32 - o));
}

// x = quadrant * pi/2 + r, |r| <= about pi/4, quadrant taken modulo 4.
struct Reduced {
    double r;
    int quadrant;
};

// For |x| >= 2^24, where a multiple of pi/2 close to x needs more digits of pi
// than a double holds: x = m * 2^e with an integer m < 2^24, and only the
// digits of 2/pi from bit e - 1 on matter to x * 2/pi modulo 4 (the earlier
// ones give multiples of 4). 96 of them give the fraction to far more than
// double precision, even for the floats closest to a multiple of pi/2.
Reduced reduceLarge(float x) {
    const uint32_t bits = detail::bitCast<uint32_t>(x) & 0x7FFFFFFFu;
    const uint64_t m = (bits & 0x007FFFFFu) | 0x00800000u;
    const int e = static_cast<int>(bits >> 23) - 150;  // 1 to 104 here
    const int start = e - 1 + 31;                      // bit e - 1, counting the leading zero word
    const uint64_t p0 = m * twoOverPiWord(start + 64);
    const uint64_t p1 = m * twoOverPiWord(start + 32) + (p0 >> 32);
    const uint64_t p2 = m * twoOverPiWord(start) + (p1 >> 32);
    // x * 2/pi modulo 4 is (p2:p1:p0, low 32 bits of each) / 2^94.
    int quadrant = static_cast<int>((p2 >> 30) & 3u);
    double f = static_cast<double>(p2 & 0x3FFFFFFFu) * 0x1p-30 +
               (static_cast<double>(p1 & 0xFFFFFFFFu) * 0x1p-62 + static_cast<double>(p0 & 0xFFFFFFFFu) * 0x1p-94);
    if (f >= 0.5) {
        f -= 1.0;
        quadrant = (quadrant + 1) & 3;
    }
    double r = f * HalfPi;
    if (detail::signBit(x)) {
        r = -r;
        quadrant = (4 - quadrant) & 3;
    }
    return {r, quadrant};
}

Reduced reduce(float x) {
    const double xd = x;
    // Within pi/4 nothing to take away (and zero keeps its sign).
    if (x >= -QuarterPi && x <= QuarterPi) return {xd, 0};
    if (x > -CodyWaiteLimit && x < CodyWaiteLimit) {
        const double k = nearestInteger(xd * TwoOverPi);
        const double r = ((xd - k * HalfPi1) - k * HalfPi2) - k * HalfPi3;
        return {r, static_cast<int>(static_cast<int64_t>(k) & 3)};
    }
    return reduceLarge(x);
}

// Taylor polynomials about 0 for |r| <= pi/4: the first term left out is
// below 5e-17 (sine) and 1e-15 (cosine) of the result.
double sinKernel(double r) {
    const double z = r * r;
    const double p =
        -1.0 / 6 +
        z * (1.0 / 120 +
             z * (-1.0 / 5040 +
                  z * (1.0 / 362880 + z * (-1.0 / 39916800 + z * (1.0 / 6227020800 + z * (-1.0 / 1307674368000))))));
    return r + r * z * p;
}

double cosKernel(double r) {
    const double z = r * r;
    const double p =
        -1.0 / 2 +
        z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800 +
                                                                  z * (1.0 / 479001600 + z * (-1.0 / 87178291200))))));
    return 1.0 + z * p;
}

float sinOf(const Reduced& a) {
    switch (a.quadrant) {
        case 0: return static_cast<float>(sinKernel(a.r));
        case 1: return static_cast<float>(cosKernel(a.r));
        case 2: return static_cast<float>(-sinKernel(a.r));
        default: return static_cast<float>(-cosKernel(a.r));
    }
}

float cosOf(const Reduced& a) {
    switch (a.quadrant) {
        case 0: return static_cast<float>(cosKernel(a.r));
        case 1: return static_cast<float>(-sinKernel(a.r));
        case 2: return static_cast<float>(-cosKernel(a.r));
        default: return static_cast<float>(sinKernel(a.r));
    }
}

// atan(t) for 0 <= t <= 1. Above 2 - sqrt(3) (tan 15 degrees) it is taken as
// pi/6 + atan(u), u = (t sqrt 3 - 1) / (t + sqrt 3), which brings |u| under
// 2 - sqrt(3) too; there the Taylor series to u^23 is good to about 1e-15.
double atanKernel(double t) {
    double base = 0.0;
    if (t > TanTwelfthPi) {
        t = (t * Sqrt3 - 1.0) / (t + Sqrt3);
        base = SixthPi;
    }
    const double z = t * t;
    const double p =
        -1.0 / 3 +
        z * (1.0 / 5 +
             z * (-1.0 / 7 +
                  z * (1.0 / 9 +
                       z * (-1.0 / 11 +
                            z * (1.0 / 13 +
                                 z * (-1.0 / 15 +
                                      z * (1.0 / 17 + z * (-1.0 / 19 + z * (1.0 / 21 + z * (-1.0 / 23))))))))));
    return base + (t + t * z * p);
}

}  // namespace

float sin(float x) {
    if (!detail::isFinite(x)) return x - x;  // NaN for infinities, NaN stays NaN
    if (x == 0.0f) return x;                 // -0 too, which r + r*z*p would lose
    return sinOf(reduce(x));
}

float cos(float x) {
    if (!detail::isFinite(x)) return x - x;
    return cosOf(reduce(x));
}

SinCos sincos(float x) {
    if (!detail::isFinite(x)) return {x - x, x - x};
    if (x == 0.0f) return {x, 1.0f};
    const Reduced a = reduce(x);
    return {sinOf(a), cosOf(a)};
}

float atan2(float y, float x) {
    if (detail::isNaN(x) || detail::isNaN(y)) return x + y;
    const bool negativeY = detail::signBit(y), leftHalf = detail::signBit(x);
    double angle;
    if (y == 0.0f) {
        angle = leftHalf ? Pi : 0.0;
    } else if (detail::isInfinite(x) && detail::isInfinite(y)) {
        angle = leftHalf ? 3 * (Pi / 4) : Pi / 4;
    } else {
        const double ax = x < 0 ? -static_cast<double>(x) : x, ay = y < 0 ? -static_cast<double>(y) : y;
        // One division whichever side of the diagonal: both quotients of
        // floats are within a double's range, infinities giving 0.
        angle = ay <= ax ? atanKernel(ay / ax) : HalfPi - atanKernel(ax / ay);
        if (leftHalf) angle = Pi - angle;
    }
    return static_cast<float>(negativeY ? -angle : angle);
}

float hypot(float x, float y) {
    if (detail::isInfinite(x) || detail::isInfinite(y)) return std::numeric_limits<float>::infinity();
    if (detail::isNaN(x) || detail::isNaN(y)) return x + y;
    // Squares of floats are exact in a double and cannot overflow there; the
    // square root is IEEE's own correctly rounded operation.
    const double dx = x, dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace maths
