#pragma once
// A ball inside its square picture: every ball fills its picture, so the
// picture's half width is the ball's physical radius.
#include <algorithm>

#include "tools/Painters.h"

namespace fw::gen {

struct Ball {
    double cx, cy, r;
};

inline Ball ballIn(double w, double h) {
    // Half a pixel inside the edge so the anti-aliased rim is not cut.
    return {w / 2, h / 2, std::min(w, h) / 2 - 0.4};
}

// A painter that draws `draw(cr, ball)` for the ball filling the picture.
template <class Draw>
Painter ballPainter(Draw draw) {
    return [draw](cairo_t* cr, double w, double h) { draw(cr, ballIn(w, h)); };
}

class Rng;

// An irregular round patch (a spot, a continent) around (cx, cy).
void blob(cairo_t* cr, double cx, double cy, double rx, double ry, Rng& rng);

// The skins that are one picture whatever the ball's colour (the cow, the
// tire, the skull...), the black ball and the dark-hole skin's button.
void addCharacterBallPainters(PainterTable& t);

}  // namespace fw::gen
