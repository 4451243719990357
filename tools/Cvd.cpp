// Shows a picture as a player with a red-green colour-vision deficiency sees
// it: reads a PNG and writes one copy simulated for deuteranopia and one for
// protanopia, to check that the colour assist's shapes tell apart what the
// colours no longer do.
//
//   fw_cvd IN.png OUT_PREFIX     writes OUT_PREFIX-deuteranopia.png and OUT_PREFIX-protanopia.png
//
// The matrices are those of Machado, Oliveira and Fernandes, "A Physiologically-
// based Model for Simulation of Color Vision Deficiency", IEEE TVCG 15(6), 2009,
// at severity 1 (complete dichromacy). They apply to linear RGB, so each pixel
// is decoded from sRGB first and encoded again after.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using Matrix = double[3][3];

constexpr Matrix kDeuteranopia = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
constexpr Matrix kProtanopia = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};

double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double toSrgb(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

bool simulate(cairo_surface_t* in, const Matrix& m, const std::string& path) {
    const int w = cairo_image_surface_get_width(in), h = cairo_image_surface_get_height(in);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(in);
    const unsigned char* src = cairo_image_surface_get_data(in);
    unsigned char* dst = cairo_image_surface_get_data(out);
    const int srcStride = cairo_image_surface_get_stride(in), dstStride = cairo_image_surface_get_stride(out);
    const bool hasAlpha = cairo_image_surface_get_format(in) == CAIRO_FORMAT_ARGB32;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Cairo keeps native-endian 32-bit pixels, alpha premultiplied.
            const uint32_t p = *reinterpret_cast<const uint32_t*>(src + y * srcStride + x * 4);
            const double a = hasAlpha ? ((p >> 24) & 0xff) / 255.0 : 1.0;
            double rgb[3] = {((p >> 16) & 0xff) / 255.0, ((p >> 8) & 0xff) / 255.0, (p & 0xff) / 255.0};
            if (a > 0)
                for (double& c : rgb) c = toLinear(std::min(1.0, c / a));
            double mixed[3];
            for (int i = 0; i < 3; ++i) mixed[i] = m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2];
            uint32_t q = static_cast<uint32_t>(std::lround(a * 255)) << 24;
            for (int i = 0; i < 3; ++i)
                q |= static_cast<uint32_t>(std::lround(toSrgb(mixed[i]) * a * 255)) << (16 - 8 * i);
            *reinterpret_cast<uint32_t*>(dst + y * dstStride + x * 4) = q;
        }
    cairo_surface_mark_dirty(out);
    const bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(out);
    if (!ok) std::fprintf(stderr, "fw_cvd: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fw_cvd IN.png OUT_PREFIX\n");
        return 2;
    }
    cairo_surface_t* in = cairo_image_surface_create_from_png(argv[1]);
    if (cairo_surface_status(in) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "fw_cvd: cannot read %s\n", argv[1]);
        cairo_surface_destroy(in);
        return 1;
    }
    const std::string prefix = argv[2];
    const bool ok = simulate(in, kDeuteranopia, prefix + "-deuteranopia.png") &&
                    simulate(in, kProtanopia, prefix + "-protanopia.png");
    cairo_surface_destroy(in);
    return ok ? 0 : 1;
}
