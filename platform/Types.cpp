#include "platform/Types.h"

namespace eng {

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Vec2 Affine::apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    if (det == 0.0f) return identity();  // degenerate (zero scale): nothing sensible to invert
    const float k = 1.0f / det;
    Affine r;
    r.a = d * k;
    r.b = -b * k;
    r.c = -c * k;
    r.d = a * k;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

}  // namespace eng
