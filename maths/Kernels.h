#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// Shared pieces of the single-precision functions. Each works in double
// precision: a float result rounded from a double that is good to about 1e-15
// is within one unit in the last place (and almost always the nearest float).
namespace maths::detail {

// The bits of a value as another type of the same size (std::bit_cast, which
// the web build's C++ library does not have yet).
template <typename To, typename From>
inline To bitCast(From from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// Round to the nearest integer, ties to even, for |x| < 2^51: adding and
// taking away 1.5 * 2^52 leaves no fraction bits. Plain additions, so every
// target rounds it alike (no library call, no processor-specific instruction).
inline double nearestInteger(double x) {
    constexpr double shifter = 0x1.8p52;
    return (x + shifter) - shifter;
}

// 2^k as a double, for -1022 <= k <= 1023.
inline double twoToThe(int k) { return bitCast<double>(static_cast<uint64_t>(k + 1023) << 52); }

inline bool isNaN(float x) { return (bitCast<uint32_t>(x) & 0x7FFFFFFFu) > 0x7F800000u; }
inline bool isInfinite(float x) { return (bitCast<uint32_t>(x) & 0x7FFFFFFFu) == 0x7F800000u; }
inline bool isFinite(float x) { return (bitCast<uint32_t>(x) & 0x7FFFFFFFu) < 0x7F800000u; }
inline bool signBit(float x) { return (bitCast<uint32_t>(x) >> 31) != 0; }

// e^x for |x| <= 700, relative error about 2e-16.
double expKernel(double x);

// ln(x) for a positive finite float x, absolute error about 1e-16 * (1 + |ln x|).
double logKernel(float x);

}  // namespace maths::detail
