/*
 * Turns the last drawn frame into a tightly packed RGBA image and moves such images to and from
 * files. The reader depends on state that drawFrame leaves behind, while the two file functions
 * touch no backend state and report failure by returning false.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>

#include "platform/sdl/SdlBackendImpl.h"

// Screenshots: reading the frame back, and PNG files.

namespace eng {

bool SdlBackend::readPixels(Image& out) {
    Impl& I = *m_impl;
    out.width = m_config.width;
    out.height = m_config.height;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    // Without a window the pixels come straight from the renderer's current target, with no
    // redraw.
    if (I.window) {
        // The window holds the frame at its own size; a screenshot is at the
        // profile's, so the last list is drawn again for it.
        if (!I.lastList) return false;
        if (!I.capture)
            I.capture = SDL_CreateTexture(I.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, out.width,
                                          out.height);
        if (!I.capture) return false;
        SDL_SetRenderTarget(I.renderer, I.capture);
        // lastList is the address drawFrame kept, not a copy, so that list must still be alive
        // here. The returned call count is dropped, leaving m_lastDrawCalls as the frame set it.
        I.drawList(*I.lastList, I.lastGlToPixels, nullptr);
    }
    const int rc = SDL_RenderReadPixels(I.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4);
    // Only after the read, which takes its pixels from the current target.
    if (I.window) SDL_SetRenderTarget(I.renderer, nullptr);
    if (rc != 0) return false;
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // a frame is opaque
    return true;
}

// --- image files -----------------------------------------------------------

bool savePNG(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        std::fprintf(stderr, "fourwalls: nothing to write to %s\n", path.c_str());
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    // The surface borrows the image's pixels without copying them, so the image must outlive it.
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                                    32, image.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!s || IMG_SavePNG(s.get(), path.c_str()) != 0) {
        std::fprintf(stderr, "fourwalls: cannot write %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

bool loadImageFile(const std::string& path, Image& out) {
    IMG_Init(IMG_INIT_PNG);
    SurfacePtr raw(IMG_Load(path.c_str()));
    // Both failure returns come before out is touched, so the caller's image keeps its old
    // contents.
    if (!raw) return false;
    SurfacePtr s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!s) return false;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    SDL_LockSurface(s.get());
    // Copied row by row because a surface's pitch may exceed w * 4, while out has no padding.
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, s->w * 4,
                    out.rgba.data() + static_cast<size_t>(y) * s->w * 4);
    SDL_UnlockSurface(s.get());
    return true;
}

}  // namespace eng
