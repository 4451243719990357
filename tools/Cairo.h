/*
 * Wraps raw cairo pointers in unique_ptr handles, so an exception releases them as surely as a
 * normal return. The pieces chain: makeSurface allocates the pixels, makeContext opens a drawing
 * context on them, and writePng saves the result. Failing to create the surface or write the file
 * throws std::runtime_error.
 */
#pragma once
// Owning handles for the cairo objects the generator uses.
#include <cairo.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace fw::gen {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};

using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

inline Surface makeSurface(int width, int height) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // cairo reports failure through an error object, not a null pointer, so the status has to be
    // checked. On a throw, s still releases that object.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a " + std::to_string(width) + "x" + std::to_string(height) +
                                 " picture");
    return s;
}

// The context takes its own reference to the surface; the caller keeps its handle.
inline Context makeContext(cairo_surface_t* surface) {
    Context c(cairo_create(surface));
    // Unhinted outlines keep text proportional across the size variants.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(c.get(), options);
    // The context copied the options, so they can go now.
    cairo_font_options_destroy(options);
    return c;
}

// Starts without colour stops; callers add them, as oldBar does, before painting.
inline Pattern linear(double x0, double y0, double x1, double y1) {
    return Pattern(cairo_pattern_create_linear(x0, y0, x1, y1));
}
inline Pattern radial(double cx0, double cy0, double r0, double cx1, double cy1, double r1) {
    return Pattern(cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1));
}

inline void writePng(cairo_surface_t* surface, const std::string& path) {
    // Completes pending drawing before the pixels are read.
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

// Saves and restores the drawing state around a scope.
class Saved {
public:
    // Clip, source and line width are restored, but not the current path. In spikes this drops
    // each tooth's clip; otherwise clips would intersect and the next tooth would be cut away.
    explicit Saved(cairo_t* cr) : m_cr(cr) { cairo_save(cr); }
    ~Saved() { cairo_restore(m_cr); }
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;

private:
    cairo_t* m_cr;
};

}  // namespace fw::gen
