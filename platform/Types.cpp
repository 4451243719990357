#include "platform/Types.h"

namespace eng {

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
