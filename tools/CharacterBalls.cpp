// The ball skins that are one picture whatever the ball's colour: animals,
// things and the black ball. Each fills its square picture.
#include <cmath>
#include <string>

#include "tools/BallShape.h"
#include "tools/Paint.h"

namespace fw::gen {
namespace {

// Draws the ball skins whose colours are fixed, and the dark-hole button, and registers them by
// picture name in addCharacterBallPainters. Each painter gets a Ball with centre and radius and
// works from back to front: body disc or outline, details, then sphereShading for the light.
// Positions are fractions of the radius from the centre, with y pointing down, and a `side` of -1
// or 1 mirrors a detail left and right. Random details use fixed seeds, so a picture comes out the
// same each time. Details that can cross the edge are drawn under a circle clip held by a Saved
// object.
void cowball(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.97, 0.97, 0.95});
    cairo_fill(cr);
    {
        Saved s(cr);
        clipCircle(cr, b.cx, b.cy, b.r);
        Rng rng(11);
        const double spots[4][3] = {{-0.45, -0.4, 0.32}, {0.5, -0.35, 0.25}, {0.55, 0.45, 0.3}, {-0.6, 0.35, 0.2}};
        // Rows are x, y and size; each patch is a little flatter than wide. Jitter can stretch a
        // blob by 1.15, so the third patch, 0.71 r out and up to 0.345 r wide, can pass the edge
        // and needs the clip.
        for (const auto& p : spots) blob(cr, b.cx + p[0] * b.r, b.cy + p[1] * b.r, p[2] * b.r, p[2] * b.r * 0.85, rng);
        setColour(cr, {0.08, 0.08, 0.08});
        cairo_fill(cr);
        // Muzzle with nostrils, and two eyes: a friendly cow face.
        ellipsePath(cr, b.cx, b.cy + b.r * 0.38, b.r * 0.42, b.r * 0.26);
        setColour(cr, {1.0, 0.66, 0.72});
        cairo_fill(cr);
        for (int side : {-1, 1}) {
            ellipsePath(cr, b.cx + side * b.r * 0.16, b.cy + b.r * 0.38, b.r * 0.06, b.r * 0.09);
            setColour(cr, {0.55, 0.25, 0.3});
            cairo_fill(cr);
            circlePath(cr, b.cx + side * b.r * 0.25, b.cy - b.r * 0.05, b.r * 0.09);
            setColour(cr, {0.05, 0.05, 0.05});
            cairo_fill(cr);
        }
    }
    sphereShading(cr, b.cx, b.cy, b.r);
}

void coconut(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.45, 0.28, 0.14});
    cairo_fill(cr);
    {
        Saved s(cr);
        clipCircle(cr, b.cx, b.cy, b.r);
        // Fibres.
        Rng rng(3);
        cairo_set_line_width(cr, b.r * 0.035);
        for (int i = 0; i < 60; ++i) {
            // Starting points fill the square around the ball, corners included, so the clip has
            // to remove the fibres outside the circle.
            double x = b.cx + rng.range(-1, 1) * b.r, y = b.cy + rng.range(-1, 1) * b.r;
            // Directions spread 0.6 radians (about 34 degrees) either side of 45 degrees, so all
            // fibres run towards the lower right, like combed hair.
            double a = rng.range(-0.6, 0.6) + M_PI / 4, len = rng.range(0.15, 0.35) * b.r;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + std::cos(a) * len, y + std::sin(a) * len);
            // Light and dark fibres alternate, which is why each one is stroked on its own.
            setColour(cr, i % 2 ? Rgb{0.62, 0.42, 0.22} : Rgb{0.3, 0.17, 0.07}, 0.8);
            cairo_stroke(cr);
        }
        // The three eyes of a coconut.
        const double eyes[3][2] = {{-0.22, -0.12}, {0.22, -0.12}, {0, 0.22}};
        // Drawn last inside the clip, so no fibre crosses the eyes.
        for (const auto& e : eyes) {
            circlePath(cr, b.cx + e[0] * b.r, b.cy + e[1] * b.r, b.r * 0.12);
            setColour(cr, {0.16, 0.09, 0.04});
            cairo_fill(cr);
        }
    }
    sphereShading(cr, b.cx, b.cy, b.r);
}

void tire(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.17, 0.17, 0.19});
    cairo_fill(cr);
    // Tread blocks around the edge.
    cairo_set_line_width(cr, b.r * 0.14);
    setColour(cr, {0.36, 0.36, 0.4});
    // Sixteen blocks, 22.5 degrees apart, are collected in one path and stroked together. The
    // outer end is turned 0.12 radians further than the inner one, which slants the tread.
    for (int i = 0; i < 16; ++i) {
        double a = i * M_PI / 8;
        cairo_move_to(cr, b.cx + std::cos(a) * b.r * 0.74, b.cy + std::sin(a) * b.r * 0.74);
        cairo_line_to(cr, b.cx + std::cos(a + 0.12) * b.r * 0.96, b.cy + std::sin(a + 0.12) * b.r * 0.96);
    }
    cairo_stroke(cr);
    // Silver rim and hub.
    circlePath(cr, b.cx, b.cy, b.r * 0.55);
    setColour(cr, {0.78, 0.8, 0.84});
    cairo_fill(cr);
    // Smaller than the light disc under it, so a bright ring 0.13 r wide is left as the rim.
    circlePath(cr, b.cx, b.cy, b.r * 0.42);
    setColour(cr, {0.55, 0.57, 0.62});
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        // Taking off a quarter turn puts the first of the five bolts at the top; the others follow
        // at 72 degree steps.
        double a = i * 2 * M_PI / 5 - M_PI / 2;
        circlePath(cr, b.cx + std::cos(a) * b.r * 0.26, b.cy + std::sin(a) * b.r * 0.26, b.r * 0.06);
        setColour(cr, {0.25, 0.25, 0.28});
        cairo_fill(cr);
    }
    // The hub cap ends at 0.12 r, and the bolts begin at 0.26 r - 0.06 r = 0.2 r, so they do not
    // touch.
    circlePath(cr, b.cx, b.cy, b.r * 0.12);
    setColour(cr, {0.85, 0.86, 0.9});
    cairo_fill(cr);
    sphereShading(cr, b.cx, b.cy, b.r, 0.7);
}

void skull(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.93, 0.91, 0.84});
    cairo_fill(cr);
    Rgb dark{0.12, 0.1, 0.1};
    for (int side : {-1, 1}) {
        // The tilt changes sign with the side, so the two sockets mirror each other.
        ellipsePath(cr, b.cx + side * b.r * 0.33, b.cy - b.r * 0.08, b.r * 0.22, b.r * 0.25, side * 0.2);
        setColour(cr, dark);
        cairo_fill(cr);
    }
    cairo_move_to(cr, b.cx, b.cy + b.r * 0.12);
    cairo_line_to(cr, b.cx - b.r * 0.1, b.cy + b.r * 0.3);
    cairo_line_to(cr, b.cx + b.r * 0.1, b.cy + b.r * 0.3);
    cairo_close_path(cr);
    // The nose is filled with the dark colour still set by the socket loop.
    cairo_fill(cr);
    // Teeth.
    cairo_set_line_width(cr, b.r * 0.05);
    roundedRect(cr, b.cx - b.r * 0.42, b.cy + b.r * 0.45, b.r * 0.84, b.r * 0.26, b.r * 0.06);
    setColour(cr, dark);
    cairo_stroke(cr);
    // The frame is 0.84 r wide and 0.168 r is a fifth of it, so four lines make five equal teeth.
    // The first line stands at 0.252 r left of the centre. The lines end at 0.71 r, the frame's
    // lower edge (0.45 r + 0.26 r).
    for (int i = 1; i < 5; ++i) {
        double x = b.cx - b.r * 0.42 + i * b.r * 0.168;
        cairo_move_to(cr, x, b.cy + b.r * 0.45);
        cairo_line_to(cr, x, b.cy + b.r * 0.71);
    }
    cairo_stroke(cr);
    sphereShading(cr, b.cx, b.cy, b.r);
}

void penguin(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.1, 0.12, 0.2});
    cairo_fill(cr);
    {
        Saved s(cr);
        clipCircle(cr, b.cx, b.cy, b.r);
        // White face mask: two lobes over the eyes joined into a belly.
        for (int side : {-1, 1}) circlePath(cr, b.cx + side * b.r * 0.27, b.cy - b.r * 0.18, b.r * 0.33);
        ellipsePath(cr, b.cx, b.cy + b.r * 0.35, b.r * 0.55, b.r * 0.6);
        setColour(cr, {0.97, 0.97, 0.97});
        cairo_fill(cr);
        for (int side : {-1, 1}) {
            // The eyes come after the white mask, which would otherwise cover them.
            circlePath(cr, b.cx + side * b.r * 0.25, b.cy - b.r * 0.2, b.r * 0.1);
            setColour(cr, {0.05, 0.05, 0.08});
            cairo_fill(cr);
            // The glint sits 0.03 r towards the middle and 0.04 r up from the pupil's centre. That
            // is 0.05 r away, and with its own 0.035 r it stays inside the 0.1 r pupil.
            circlePath(cr, b.cx + side * b.r * 0.22, b.cy - b.r * 0.24, b.r * 0.035);
            setColour(cr, kWhite);
            cairo_fill(cr);
        }
        // The beak is painted after the mask and eyes, pointing down from 0.02 r to 0.26 r below
        // the centre.
        cairo_move_to(cr, b.cx - b.r * 0.16, b.cy + b.r * 0.02);
        cairo_line_to(cr, b.cx + b.r * 0.16, b.cy + b.r * 0.02);
        cairo_line_to(cr, b.cx, b.cy + b.r * 0.26);
        cairo_close_path(cr);
        setColour(cr, {1.0, 0.6, 0.1});
        cairo_fill(cr);
    }
    sphereShading(cr, b.cx, b.cy, b.r);
}

void mouse(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.66, 0.67, 0.72});
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        circlePath(cr, b.cx + side * b.r * 0.5, b.cy - b.r * 0.5, b.r * 0.32);
        setColour(cr, {0.5, 0.5, 0.56});
        cairo_fill(cr);
        // The pink inner ear shares the outer ear's centre, leaving a grey border 0.12 r wide.
        circlePath(cr, b.cx + side * b.r * 0.5, b.cy - b.r * 0.5, b.r * 0.2);
        setColour(cr, {1.0, 0.7, 0.78});
        cairo_fill(cr);
        circlePath(cr, b.cx + side * b.r * 0.22, b.cy, b.r * 0.09);
        setColour(cr, {0.05, 0.05, 0.05});
        cairo_fill(cr);
    }
    circlePath(cr, b.cx, b.cy + b.r * 0.25, b.r * 0.1);
    setColour(cr, {1.0, 0.45, 0.6});
    cairo_fill(cr);
    cairo_set_line_width(cr, b.r * 0.035);
    setColour(cr, {0.2, 0.2, 0.22}, 0.8);
    for (int side : {-1, 1})
        for (int k = -1; k <= 1; ++k) {
            // Three whiskers a side fan out from one point beside the nose: k = -1, 0 and 1 end at
            // 0.17 r, 0.3 r and 0.43 r below the centre.
            cairo_move_to(cr, b.cx + side * b.r * 0.15, b.cy + b.r * 0.3);
            cairo_line_to(cr, b.cx + side * b.r * 0.75, b.cy + b.r * (0.3 + 0.13 * k));
        }
    // All six whiskers are in one path, so the partly transparent colour does not build up where
    // three of them share a start.
    cairo_stroke(cr);
    sphereShading(cr, b.cx, b.cy, b.r);
}

void gear(cairo_t* cr, Ball b) {
    // Teeth reach the edge of the ball; the body sits a little inside.
    const int teeth = 10;
    cairo_new_path(cr);
    for (int i = 0; i < teeth; ++i) {
        // Each tooth owns a slice of 36 degrees, 18 either side of its middle. The outer corners
        // lie at 0.55 of that, about 9.9 degrees, so the tip is narrower than the base.
        double a = i * 2 * M_PI / teeth, half = M_PI / teeth;
        double rIn = b.r * 0.8, rOut = b.r;
        // On the empty path the first cairo_line_to acts as a move. Later teeth start at the point
        // where the previous one ended, so the outline has V-shaped gaps and no gap in the line.
        cairo_line_to(cr, b.cx + std::cos(a - half) * rIn, b.cy + std::sin(a - half) * rIn);
        cairo_line_to(cr, b.cx + std::cos(a - half * 0.55) * rOut, b.cy + std::sin(a - half * 0.55) * rOut);
        cairo_line_to(cr, b.cx + std::cos(a + half * 0.55) * rOut, b.cy + std::sin(a + half * 0.55) * rOut);
        cairo_line_to(cr, b.cx + std::cos(a + half) * rIn, b.cy + std::sin(a + half) * rIn);
    }
    cairo_close_path(cr);
    setColour(cr, {0.72, 0.74, 0.78});
    cairo_fill(cr);
    circlePath(cr, b.cx, b.cy, b.r * 0.58);
    setColour(cr, {0.58, 0.6, 0.65});
    cairo_fill(cr);
    circlePath(cr, b.cx, b.cy, b.r * 0.22);
    setColour(cr, {0.2, 0.21, 0.24});
    cairo_fill(cr);
    cairo_set_line_width(cr, b.r * 0.05);
    // A thin light ring drawn over the border between the body and the inner plate, after both are
    // filled.
    circlePath(cr, b.cx, b.cy, b.r * 0.58);
    setColour(cr, {0.9, 0.91, 0.94}, 0.6);
    cairo_stroke(cr);
    // The shading gets the body's radius, 0.8 r, and not the ball's, which the teeth reach.
    sphereShading(cr, b.cx, b.cy, b.r * 0.8, 0.6);
}

void checkered(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.96, 0.96, 0.96});
    cairo_fill(cr);
    {
        Saved s(cr);
        clipCircle(cr, b.cx, b.cy, b.r);
        double cell = b.r / 2;
        // Cells are half a radius wide, so indices -2 to 1 cover the ball's square with four by
        // four cells. The parity test compares with zero because the remainder of a negative odd
        // sum is -1 in C++: i = -2, j = -1 gives -1 and stays light, while i = j = -2 gives 0 and
        // is dark.
        for (int i = -2; i < 2; ++i)
            for (int j = -2; j < 2; ++j)
                if ((i + j) % 2 == 0) cairo_rectangle(cr, b.cx + i * cell, b.cy + j * cell, cell, cell);
        setColour(cr, {0.12, 0.12, 0.14});
        // All the dark cells are filled at once, and the clip cuts the outer ones to the circle.
        cairo_fill(cr);
    }
    sphereShading(cr, b.cx, b.cy, b.r);
}

void cat(cairo_t* cr, Ball b) {
    Rgb fur{1.0, 0.6, 0.2};
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, fur);
    cairo_fill(cr);
    // Held to the end of the function, because the ears' outer corners lie about 1.11 r from the
    // centre and must be cut at the ball's edge.
    Saved s(cr);
    clipCircle(cr, b.cx, b.cy, b.r);
    // Ears as darker triangles at the top of the ball.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, b.cx + side * b.r * 0.15, b.cy - b.r * 0.75);
        cairo_line_to(cr, b.cx + side * b.r * 0.72, b.cy - b.r * 0.85);
        cairo_line_to(cr, b.cx + side * b.r * 0.6, b.cy - b.r * 0.3);
        cairo_close_path(cr);
        setColour(cr, {1.0, 0.72, 0.78});
        cairo_fill(cr);
    }
    // Stripes on the forehead.
    cairo_set_line_width(cr, b.r * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, {0.75, 0.35, 0.08});
    // The three stripes lean together: the outer ones start 0.18 r from the middle and end 0.14 r
    // from it.
    for (int k = -1; k <= 1; ++k) {
        cairo_move_to(cr, b.cx + k * b.r * 0.18, b.cy - b.r * 0.6);
        cairo_line_to(cr, b.cx + k * b.r * 0.14, b.cy - b.r * 0.38);
    }
    cairo_stroke(cr);
    for (int side : {-1, 1}) {
        ellipsePath(cr, b.cx + side * b.r * 0.3, b.cy - b.r * 0.05, b.r * 0.13, b.r * 0.16);
        setColour(cr, {0.4, 0.85, 0.3});
        cairo_fill(cr);
        // A slit pupil with the same centre as the green eye, narrower and a little shorter, so
        // green shows all round it.
        ellipsePath(cr, b.cx + side * b.r * 0.3, b.cy - b.r * 0.05, b.r * 0.04, b.r * 0.13);
        setColour(cr, {0.05, 0.05, 0.05});
        cairo_fill(cr);
    }
    cairo_move_to(cr, b.cx - b.r * 0.09, b.cy + b.r * 0.2);
    cairo_line_to(cr, b.cx + b.r * 0.09, b.cy + b.r * 0.2);
    cairo_line_to(cr, b.cx, b.cy + b.r * 0.3);
    cairo_close_path(cr);
    setColour(cr, {1.0, 0.5, 0.6});
    cairo_fill(cr);
    // The round line cap set for the stripes still applies to the whiskers.
    cairo_set_line_width(cr, b.r * 0.035);
    setColour(cr, {0.3, 0.15, 0.05});
    for (int side : {-1, 1})
        for (int k = 0; k < 2; ++k) {
            cairo_move_to(cr, b.cx + side * b.r * 0.2, b.cy + b.r * (0.3 + 0.08 * k));
            // The upper whisker rises from 0.3 r to 0.22 r below the centre, the lower one drops
            // slightly from 0.38 r to 0.4 r, so they spread apart.
            cairo_line_to(cr, b.cx + side * b.r * 0.85, b.cy + b.r * (0.22 + 0.18 * k));
        }
    cairo_stroke(cr);
    sphereShading(cr, b.cx, b.cy, b.r);
}

void baseball(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.98, 0.97, 0.93});
    cairo_fill(cr);
    {
        Saved s(cr);
        clipCircle(cr, b.cx, b.cy, b.r);
        Rgb stitch{0.85, 0.1, 0.12};
        for (int side : {-1, 1}) {
            // The seam's circle is centred outside the ball; with radius 0.85 r it passes 1.3 r -
            // 0.85 r = 0.45 r from the ball's centre.
            double ccx = b.cx + side * b.r * 1.3;
            double rr = b.r * 0.85;
            cairo_set_line_width(cr, b.r * 0.05);
            cairo_arc(cr, ccx, b.cy, rr, 0, 2 * M_PI);
            setColour(cr, stitch);
            cairo_stroke(cr);
            // Stitches across the seam.
            cairo_set_line_width(cr, b.r * 0.04);
            for (int i = -5; i <= 5; ++i) {
                // The middle stitch has to lie on the side of the seam circle that faces the ball:
                // angle 0 for the left circle, pi for the right one. Eleven stitches then spread
                // 0.13 radians apart, up to 0.65 either way.
                double a = (side < 0 ? 0 : M_PI) + i * 0.13;
                double x0 = ccx + std::cos(a) * (rr - b.r * 0.09), y0 = b.cy + std::sin(a) * (rr - b.r * 0.09);
                // Stitches reach 0.09 r to each side of the seam, and the extra 0.05 radians at
                // the outer end slants them.
                double x1 = ccx + std::cos(a + 0.05) * (rr + b.r * 0.09),
                       y1 = b.cy + std::sin(a + 0.05) * (rr + b.r * 0.09);
                cairo_move_to(cr, x0, y0);
                cairo_line_to(cr, x1, y1);
            }
            cairo_stroke(cr);
        }
    }
    sphereShading(cr, b.cx, b.cy, b.r);
}

void abstractBall(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.12, 0.1, 0.2});
    cairo_fill(cr);
    {
        Saved s(cr);
        clipCircle(cr, b.cx, b.cy, b.r);
        const Rgb colours[5] = {{1, 0.8, 0.1}, {0.1, 0.9, 0.9}, {1, 0.3, 0.7}, {1, 0.5, 0.1}, {0.6, 1, 0.3}};
        Rng rng(21);
        // The loop count must not exceed the number of colours. i % 3 picks the shape, giving
        // circle, triangle, rectangle, circle, triangle.
        for (int i = 0; i < 5; ++i) {
            double x = b.cx + rng.range(-0.6, 0.6) * b.r, y = b.cy + rng.range(-0.6, 0.6) * b.r;
            switch (i % 3) {
                // Only circles take a third random number, for their radius, so changing the order
                // of the shapes also moves those drawn later.
                case 0: circlePath(cr, x, y, rng.range(0.25, 0.45) * b.r); break;
                case 1:
                    cairo_move_to(cr, x, y - 0.5 * b.r);
                    cairo_line_to(cr, x + 0.45 * b.r, y + 0.35 * b.r);
                    cairo_line_to(cr, x - 0.45 * b.r, y + 0.35 * b.r);
                    cairo_close_path(cr);
                    break;
                default: cairo_rectangle(cr, x - 0.3 * b.r, y - 0.2 * b.r, 0.6 * b.r, 0.4 * b.r);
            }
            // Slightly transparent, so earlier shapes show faintly through later ones.
            setColour(cr, colours[i], 0.85);
            cairo_fill(cr);
        }
        cairo_set_line_width(cr, b.r * 0.07);
        setColour(cr, kWhite, 0.85);
        // One S-shaped curve from edge to edge, drawn on top of the shapes to tie them together.
        cairo_move_to(cr, b.cx - b.r, b.cy + b.r * 0.3);
        cairo_curve_to(cr, b.cx - b.r * 0.3, b.cy - b.r * 0.6, b.cx + b.r * 0.3, b.cy + b.r * 0.9, b.cx + b.r,
                       b.cy - b.r * 0.2);
        cairo_stroke(cr);
    }
    sphereShading(cr, b.cx, b.cy, b.r);
}

// Also used for the dark-hole button with a smaller radius, so sizes here must come from b and not
// from the picture.
void blackBall(cairo_t* cr, Ball b) {
    circlePath(cr, b.cx, b.cy, b.r);
    setColour(cr, {0.04, 0.04, 0.06});
    cairo_fill(cr);
    // A cool rim so the black ball stays visible on the black field.
    Saved s(cr);
    clipCircle(cr, b.cx, b.cy, b.r);
    auto rim = radial(b.cx, b.cy, b.r * 0.7, b.cx, b.cy, b.r);
    addStop(rim.get(), 0, {0.4, 0.5, 1}, 0);
    addStop(rim.get(), 1, {0.45, 0.55, 1}, 0.55);
    cairo_set_source(cr, rim.get());
    // This paints the whole clip area, so the circle clip must be in place first or the blue would
    // cover the surroundings of the ball too.
    cairo_paint(cr);
    sphereShading(cr, b.cx, b.cy, b.r, 0.8);
}

}  // namespace

void addCharacterBallPainters(PainterTable& t) {
    t["ball_black"] = ballPainter(blackBall);
    t["CowBall"] = ballPainter(cowball);
    t["ballCoco"] = ballPainter(coconut);
    t["Tire"] = ballPainter(tire);
    t["skullball"] = ballPainter(skull);
    t["penguinBall"] = ballPainter(penguin);
    t["mouseball"] = ballPainter(mouse);
    t["gearball"] = ballPainter(gear);
    t["checkeredball"] = ballPainter(checkered);
    t["catball"] = ballPainter(cat);
    t["Baseball"] = ballPainter(baseball);
    t["abstractball"] = ballPainter(abstractBall);
    // The two unlock pictures below reuse the painters of their skins, so a change to either
    // painter shows in both places.
    t["SkullBallUnlock"] = ballPainter(skull);
    t["AbstractBallUnlock"] = ballPainter(abstractBall);
    // The dark-hole skin's button: the black ball inside its blue glow.
    t["DarkHoleUnlock"] = [](cairo_t* cr, double w, double h) {
        // The glow goes first so that the ball covers its middle. In a picture 100 wide the ball's
        // radius becomes 49.6 * 0.72, about 35.7, while the glow fades from 30 to 50, so a blue
        // ring is left around the ball.
        glow(cr, w / 2, h / 2, w * 0.3, w / 2, {0.2, 0.45, 1}, 0.9);
        Ball b = ballIn(w, h);
        b.r *= 0.72;
        blackBall(cr, b);
    };
}

}  // namespace fw::gen
