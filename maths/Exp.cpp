#include <cstdint>
#include <limits>

#include "maths/Kernels.h"
#include "maths/Maths.h"

namespace maths {

namespace detail {

namespace {

constexpr double InvLn2 = 0x1.71547652b82fep+0;
// ln 2 in two pieces; the first holds 29 bits, so k times it is exact for any
// k these functions meet.
constexpr double Ln2Hi = 0x1.62e42ffp-1;
constexpr double Ln2Lo = -0x1.718432a1b0e26p-35;
constexpr double Sqrt2 = 0x1.6a09e667f3bcdp+0;

}  // namespace

// e^x = 2^k * e^r with k the integer nearest x / ln 2 and |r| <= ln2 / 2; the
// Taylor series of e^r to r^13 leaves out less than 1e-17.
double expKernel(double x) {
    const double k = nearestInteger(x * InvLn2);
    const double r = (x - k * Ln2Hi) - k * Ln2Lo;
    const double p =
        1.0 / 2 +
        r * (1.0 / 6 +
             r * (1.0 / 24 +
                  r * (1.0 / 120 +
                       r * (1.0 / 720 +
                            r * (1.0 / 5040 +
                                 r * (1.0 / 40320 + r * (1.0 / 362880 + r * (1.0 / 3628800 +
                                                                             r * (1.0 / 39916800 +
                                                                                  r * (1.0 / 479001600 +
                                                                                       r * (1.0 / 6227020800)))))))))));
    const double er = 1.0 + (r + r * r * p);
    // k is within [-1010, 1010]: 2^k in two halves keeps each a normal double.
    const int kk = static_cast<int>(k);
    const int half = kk / 2;
    return er * twoToThe(half) * twoToThe(kk - half);
}

// x = 2^e * m with sqrt(1/2) <= m < sqrt 2; ln m = 2 atanh(f), f = (m-1)/(m+1),
// |f| < 0.172, whose odd series to f^21 leaves out less than 1e-18.
double logKernel(float x) {
    uint32_t bits = detail::bitCast<uint32_t>(x);
    int e = 0;
    if (bits < 0x00800000u) {  // subnormal: scale into the normal range first
        bits = detail::bitCast<uint32_t>(x * 0x1p24f);
        e = -24;
    }
    e += static_cast<int>(bits >> 23) - 127;
    double m = detail::bitCast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
    if (m > Sqrt2) {
        m *= 0.5;
        e += 1;
    }
    const double f = (m - 1.0) / (m + 1.0);
    const double z = f * f;
    const double p =
        1.0 / 3 +
        z * (1.0 / 5 +
             z * (1.0 / 7 +
                  z * (1.0 / 9 +
                       z * (1.0 / 11 + z * (1.0 / 13 + z * (1.0 / 15 + z * (1.0 / 17 + z * (1.0 / 19 + z / 21))))))));
    const double lnM = 2.0 * f + 2.0 * f * z * p;
    return e * Ln2Hi + (e * Ln2Lo + lnM);
}

}  // namespace detail

namespace {

using detail::isFinite;
using detail::isInfinite;
using detail::isNaN;
using detail::signBit;

constexpr float Infinity = std::numeric_limits<float>::infinity();

// e^t beyond these rounds to infinity or to zero as a float; inside them the
// double result is far from a double's limits.
constexpr double ExpOverflow = 90.0;
constexpr double ExpUnderflow = -105.0;

float expOf(double t) {
    if (t > ExpOverflow) t = ExpOverflow;
    if (t < ExpUnderflow) t = ExpUnderflow;
    return static_cast<float>(detail::expKernel(t));
}

enum class Parity { NotInteger, Even, Odd };

Parity parityOf(float y) {
    const float a = y < 0 ? -y : y;
    if (a >= 0x1p24f) return Parity::Even;  // every float from 2^24 on is an even integer
    const int64_t n = static_cast<int64_t>(a);
    if (static_cast<float>(n) != a) return Parity::NotInteger;
    return (n & 1) ? Parity::Odd : Parity::Even;
}

}  // namespace

float exp(float x) {
    if (isNaN(x)) return x + x;
    return expOf(x);
}

float pow(float x, float y) {
    if (y == 0.0f || x == 1.0f) return 1.0f;
    if (isNaN(x) || isNaN(y)) return x + y;
    const float ax = x < 0 ? -x : x;
    if (isInfinite(y)) {
        if (ax == 1.0f) return 1.0f;  // (-1)^inf
        return (ax > 1.0f) == !signBit(y) ? Infinity : 0.0f;
    }
    const Parity parity = parityOf(y);
    const bool negate = signBit(x) && parity == Parity::Odd;
    if (x == 0.0f || isInfinite(x)) {
        // 0^y and inf^y: one of 0 and infinity, by the sign of y (flipped for inf).
        const bool huge = (x == 0.0f) == signBit(y);
        const float a = huge ? Infinity : 0.0f;
        return negate ? -a : a;
    }
    if (x < 0 && parity == Parity::NotInteger) return (x - x) / (x - x);  // NaN
    const float r = expOf(static_cast<double>(y) * detail::logKernel(ax));
    return negate ? -r : r;
}

}  // namespace maths
