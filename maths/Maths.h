#pragma once

// The maths functions whose results reach a game's course or its pictures.
// C libraries round these differently from one target to the next (the
// browser's sinf is not glibc's), and one unit in the last place is enough
// for a seeded game to part after a few thousand frames. These are built from
// IEEE additions, multiplications, divisions and square roots only, which
// every target rounds alike, so they give the same bits everywhere. Each is
// within one unit in the last place of the exact result.
//
// Single precision in and out: a double argument would be narrowed silently,
// so those overloads are deleted.
namespace maths {

float sin(float x);
float cos(float x);

struct SinCos {
    float sin;
    float cos;
};
// Both of one angle for one argument reduction; the same bits as sin and cos.
SinCos sincos(float x);

// The angle of (x, y) in [-pi, pi], with the C library's rules for zeros and
// infinities.
float atan2(float y, float x);

// sqrt(x*x + y*y) without overflow or underflow on the way.
float hypot(float x, float y);

float exp(float x);

// x to the power y, with the C library's rules for zeros, infinities, NaN and
// negative bases.
float pow(float x, float y);

float sin(double) = delete;
float cos(double) = delete;
SinCos sincos(double) = delete;
float atan2(double, double) = delete;
float hypot(double, double) = delete;
float exp(double) = delete;
float pow(double, double) = delete;

}  // namespace maths
