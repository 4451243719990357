// Play-field backgrounds, four of different kinds: a night sky, a dark grid,
// aurora bands and a stone texture. They are dark and nearly grey (no pixel's
// saturation times value reaches 0.35), so no wall or ball colour is ever
// found in them. Each size variant is drawn at its own resolution: fine detail
// (stars, grid lines) is placed in device pixels, not scaled up or down.
// Every background fades to black at its border, because a screen larger than
// the picture shows the black field around it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/Paint.h"
#include "tools/Painters.h"

namespace fw::gen {
namespace {

// Device pixels per user unit: 0.5 for the small variant, 2 for the large one.
double deviceScale(cairo_t* cr) {
    double dx = 1, dy = 0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    return std::hypot(dx, dy);
}

void vignette(cairo_t* cr, double w, double h) {
    double r = std::hypot(w, h) / 2;
    auto g = radial(w / 2, h / 2, r * 0.3, w / 2, h / 2, r);
    addStop(g.get(), 0, kBlack, 0);
    addStop(g.get(), 0.6, kBlack, 0.25);
    addStop(g.get(), 0.86, kBlack, 0.75);
    addStop(g.get(), 1, kBlack, 1);
    cairo_set_source(cr, g.get());
    cairo_paint(cr);
}

void verticalWash(cairo_t* cr, double h, Rgb top, Rgb middle, Rgb bottom) {
    auto g = linear(0, 0, 0, h);
    addStop(g.get(), 0, top);
    addStop(g.get(), 0.55, middle);
    addStop(g.get(), 1, bottom);
    cairo_set_source(cr, g.get());
    cairo_paint(cr);
}

// A soft cloud: a radial glow squashed into an ellipse.
void cloud(cairo_t* cr, double cx, double cy, double rx, double ry, double angle, Rgb c, double alpha) {
    Saved s(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    glow(cr, 0, 0, 0, 1, c, alpha);
}

// Stars scattered by device area, so every variant has the same density of
// one-pixel points. `top` to `bottom` limits them to a band of the picture.
void stars(cairo_t* cr, double w, double h, uint32_t seed, double perMegapixel, double top, double bottom,
           double brightness) {
    const double k = deviceScale(cr);
    const double px = 1 / k;  // one device pixel in user units
    const int count = static_cast<int>(w * h * k * k * perMegapixel / 1e6);
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        double x = rng.range(0, w), y = rng.range(top * h, bottom * h);
        double size = rng.uniform();
        double a = brightness * rng.range(0.25, 1.0);
        // Fewer stars further down, where the field is busier.
        a *= 1 - 0.5 * (y / h);
        Rgb tint = mix({0.8, 0.86, 1.0}, {1.0, 0.94, 0.85}, rng.uniform());
        if (size > 0.97) {
            // A rare bright one with a small halo.
            glow(cr, x, y, 0, 6 * px * std::max(1.0, k / 1.5), tint, a * 0.35);
            circlePath(cr, x, y, 1.1 * px);
            setColour(cr, tint, std::min(1.0, a * 1.4));
        } else {
            circlePath(cr, x, y, (0.45 + 0.5 * size) * px);
            setColour(cr, tint, a);
        }
        cairo_fill(cr);
    }
}

// bg3: night sky. A deep blue wash, two faint nebula clouds and stars.
void nightSky(cairo_t* cr, double w, double h) {
    verticalWash(cr, h, {0.035, 0.05, 0.13}, {0.02, 0.03, 0.08}, {0.01, 0.012, 0.03});
    cloud(cr, w * 0.72, h * 0.22, w * 0.55, h * 0.12, -0.5, {0.22, 0.16, 0.36}, 0.35);
    cloud(cr, w * 0.25, h * 0.5, w * 0.5, h * 0.1, 0.6, {0.1, 0.2, 0.3}, 0.3);
    cloud(cr, w * 0.6, h * 0.8, w * 0.45, h * 0.08, -0.2, {0.12, 0.12, 0.25}, 0.25);
    stars(cr, w, h, 303, 700, 0, 1, 0.55);
    vignette(cr, w, h);
}

// bg4: a dark grid, fine lines every 40 points and stronger ones every 160,
// lit softly from the top, with a small cross at every major crossing.
void darkGrid(cairo_t* cr, double w, double h) {
    verticalWash(cr, h, {0.075, 0.085, 0.1}, {0.045, 0.05, 0.06}, {0.025, 0.028, 0.035});
    cloud(cr, w * 0.5, h * 0.18, w * 0.8, h * 0.35, 0, {0.16, 0.19, 0.23}, 0.45);
    const double k = deviceScale(cr);
    const double px = 1 / k;
    // Lines on whole device pixels, one pixel wide at every resolution.
    auto snap = [&](double v) { return (std::floor(v * k) + 0.5) / k; };
    cairo_set_line_width(cr, px);
    const double step = 40;
    const double x0 = std::fmod(w / 2, step), y0 = std::fmod(h / 2, step);
    for (int major = 0; major < 2; ++major) {
        for (double x = x0; x < w; x += step) {
            bool isMajor = std::fmod(std::fabs(x - w / 2) + 0.5, 4 * step) < 1;
            if (isMajor != (major == 1)) continue;
            cairo_move_to(cr, snap(x), 0);
            cairo_line_to(cr, snap(x), h);
        }
        for (double y = y0; y < h; y += step) {
            bool isMajor = std::fmod(std::fabs(y - h / 2) + 0.5, 4 * step) < 1;
            if (isMajor != (major == 1)) continue;
            cairo_move_to(cr, 0, snap(y));
            cairo_line_to(cr, w, snap(y));
        }
        setColour(cr, {0.58, 0.72, 0.88}, major ? 0.14 : 0.065);
        cairo_stroke(cr);
    }
    // Crosses where the major lines meet.
    cairo_set_line_width(cr, std::max(px, 1.5 * px * k / 2));
    for (double x = w / 2 - 4 * step * 3; x < w; x += 4 * step) {
        for (double y = h / 2 - 4 * step * 5; y < h; y += 4 * step) {
            if (x < 0 || y < 0) continue;
            cairo_move_to(cr, snap(x) - 5, snap(y));
            cairo_line_to(cr, snap(x) + 5, snap(y));
            cairo_move_to(cr, snap(x), snap(y) - 5);
            cairo_line_to(cr, snap(x), snap(y) + 5);
        }
    }
    setColour(cr, {0.75, 0.84, 0.95}, 0.22);
    cairo_stroke(cr);
    vignette(cr, w, h);
}

// One aurora curtain: a wavy band, blurred by stroking it many times, widest
// and faintest first.
void auroraBand(cairo_t* cr, double w, double h, double y, double amplitude, double waves, double phase, double width,
                Rgb c, double alpha) {
    (void)h;
    auto path = [&] {
        cairo_new_path(cr);
        for (int i = 0; i <= 48; ++i) {
            double x = -0.1 * w + i * 1.2 * w / 48;
            double t = x / w;
            double yy = y + amplitude * std::sin(2 * M_PI * (waves * t + phase)) +
                        amplitude * 0.35 * std::sin(2 * M_PI * (2.3 * waves * t + phase * 1.7));
            i == 0 ? cairo_move_to(cr, x, yy) : cairo_line_to(cr, x, yy);
        }
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const int layers = 14;
    for (int i = 0; i < layers; ++i) {
        double t = static_cast<double>(i) / (layers - 1);  // 0 widest .. 1 narrowest
        path();
        cairo_set_line_width(cr, width * (1.0 - 0.9 * t));
        setColour(cr, mix(c, {0.6, 0.7, 0.72}, 0.15 * t), alpha / layers * (0.5 + t));
        cairo_stroke(cr);
    }
}

// bg5: aurora. Soft sea-green and violet bands drifting over a night wash,
// with a few stars above them.
void aurora(cairo_t* cr, double w, double h) {
    verticalWash(cr, h, {0.02, 0.04, 0.06}, {0.02, 0.035, 0.05}, {0.012, 0.015, 0.03});
    stars(cr, w, h, 51, 380, 0, 0.45, 0.45);
    auroraBand(cr, w, h, h * 0.2, h * 0.05, 1.3, 0.1, h * 0.16, {0.1, 0.36, 0.3}, 0.75);
    auroraBand(cr, w, h, h * 0.34, h * 0.04, 1.7, 0.55, h * 0.12, {0.2, 0.16, 0.36}, 0.65);
    auroraBand(cr, w, h, h * 0.52, h * 0.06, 1.1, 0.3, h * 0.14, {0.08, 0.26, 0.3}, 0.5);
    auroraBand(cr, w, h, h * 0.72, h * 0.035, 2.0, 0.8, h * 0.1, {0.18, 0.14, 0.3}, 0.4);
    vignette(cr, w, h);
}

// Smooth value noise on a lattice, for the stone texture.
class Noise {
public:
    explicit Noise(uint32_t seed) {
        Rng rng(seed);
        for (auto& v : m_values) v = rng.uniform();
    }
    double at(double x, double y) const {
        const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
        const double fx = x - xi, fy = y - yi;
        auto smooth = [](double t) { return t * t * (3 - 2 * t); };
        const double sx = smooth(fx), sy = smooth(fy);
        const double a = lattice(xi, yi), b = lattice(xi + 1, yi), c = lattice(xi, yi + 1), d = lattice(xi + 1, yi + 1);
        return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
    }
    // Several octaves, in [0, 1).
    double fractal(double x, double y, int octaves) const {
        double sum = 0, amp = 0.5, norm = 0;
        for (int i = 0; i < octaves; ++i) {
            sum += amp * at(x, y);
            norm += amp;
            x = x * 2.03 + 17.1;
            y = y * 2.03 + 5.3;
            amp *= 0.5;
        }
        return sum / norm;
    }

private:
    double lattice(int x, int y) const {
        uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
        return m_values[h % m_values.size()];
    }
    std::vector<double> m_values = std::vector<double>(4096);
};

// bg6: dark slate. A stone texture of soft mottling and veins, lit from the
// upper left. No per-pixel grain: at two levels it was not to be seen on a
// phone and it made the picture several times larger to download.
void slate(cairo_t* cr, double w, double h) {
    const double k = deviceScale(cr);
    const int pw = static_cast<int>(std::lround(w * k)), ph = static_cast<int>(std::lround(h * k));
    Surface tex = makeSurface(pw, ph);
    cairo_surface_flush(tex.get());
    unsigned char* data = cairo_image_surface_get_data(tex.get());
    const int stride = cairo_image_surface_get_stride(tex.get());
    const Noise mottle(6061);
    for (int y = 0; y < ph; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < pw; ++x) {
            const double ux = x / k, uy = y / k;  // the same point on every variant
            const double m = mottle.fractal(ux / 160, uy / 160, 5);
            // Veins: thin ridges where a second noise crosses the middle value.
            // Warped by the mottling, so they wander instead of ringing.
            const double v = mottle.fractal(ux / 420 + 40 + 0.8 * m, uy / 420 + 9 - 0.6 * m, 5);
            const double strength = mottle.fractal(ux / 300 + 3, uy / 300 + 71, 2);
            const double vein = std::exp(-std::pow((v - 0.5) * 70, 2)) * std::clamp(strength * 2 - 0.5, 0.0, 1.0);
            // Light from the upper left.
            const double light = 1.0 - 0.45 * (ux / w * 0.4 + uy / h * 0.6);
            double base = (0.06 + 0.12 * m * m + 0.09 * vein) * light;
            const double r = base * 1.02, gg = base * 1.0, b = base * 1.1;
            auto byte = [](double c) { return static_cast<uint32_t>(std::clamp(c, 0.0, 1.0) * 255 + 0.5); };
            row[x] = 0xFF000000u | byte(r) << 16 | byte(gg) << 8 | byte(b);
        }
    }
    cairo_surface_mark_dirty(tex.get());
    {
        Saved s(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, tex.get(), 0, 0);
        cairo_paint(cr);
    }
    // A faint warm sheen across the upper left.
    cloud(cr, w * 0.3, h * 0.25, w * 0.7, h * 0.3, -0.4, {0.2, 0.18, 0.16}, 0.25);
    vignette(cr, w, h);
}

}  // namespace

void addBackgroundPainters(PainterTable& t) {
    t["bg3"] = nightSky;
    t["bg4"] = darkGrid;
    t["bg5"] = aurora;
    t["bg6"] = slate;
}

}  // namespace fw::gen
