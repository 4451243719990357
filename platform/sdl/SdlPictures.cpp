#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/Texture.h"
#include "platform/sdl/SdlBackendImpl.h"

// Pictures: their size from the file, decoding and texture upload, and the
// once-scaled copies of large pictures.

namespace eng {

namespace {

// Whether every pixel of an RGBA32 buffer is opaque. Pictures with any
// transparency show it in their first rows, so this stops early for nearly
// all of them; only opaque pictures (backgrounds) are read to the end.
bool allOpaque(const uint8_t* rgba, int width, int height, int pitch) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

// Whether a decoded picture is opaque everywhere: no alpha channel (and no
// palette or colour key that could make pixels clear), or 32-bit pixels
// whose alpha is 255 throughout, read in place.
bool surfaceOpaque(SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    if (f->palette || SDL_HasColorKey(s)) return false;
    if (!f->Amask) return true;
    if (f->BytesPerPixel != 4) return false;
    SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & f->Amask) != f->Amask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

}  // namespace

// --- pictures --------------------------------------------------------------

static std::shared_ptr<void> wrapTexture(SDL_Texture* texture, unsigned owner, const std::shared_ptr<int>& alive,
                                         bool opaque, std::string path = {}) {
    std::weak_ptr<int> token = alive;
    auto* handle = new TextureHandle;
    handle->texture = texture;
    handle->owner = owner;
    handle->opaque = opaque;
    handle->path = std::move(path);
    SDL_QueryTexture(texture, nullptr, nullptr, &handle->width, &handle->height);
    return std::shared_ptr<void>(handle, [token](void* p) {
        auto* h = static_cast<TextureHandle*>(p);
        if (token.lock()) {
            if (h->texture) SDL_DestroyTexture(h->texture);
            if (h->scaled) SDL_DestroyTexture(h->scaled);
        }
        delete h;
    });
}

bool SdlBackend::pictureSize(const std::string& fullPath, int& width, int& height) {
    // A PNG's first chunk is its header, at a fixed place: the signature, the
    // chunk's length and name, then the width and height, big-endian.
    SDL_RWops* rw = SDL_RWFromFile(fullPath.c_str(), "rb");
    if (!rw) return false;
    uint8_t head[24];
    const size_t got = SDL_RWread(rw, head, 1, sizeof head);
    SDL_RWclose(rw);
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got != sizeof head || !std::equal(signature, signature + 8, head) || !std::equal(head + 12, head + 16, "IHDR"))
        return false;
    auto word = [&](int at) {
        return (uint32_t(head[at]) << 24) | (uint32_t(head[at + 1]) << 16) | (uint32_t(head[at + 2]) << 8) |
               uint32_t(head[at + 3]);
    };
    const uint32_t w = word(16), h = word(20);
    if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The texture format SDL itself picks for pictures of a surface format (it
// is asked once, with a one-pixel surface of that format).
static Uint32 textureFormatFor(SDL_Renderer* renderer, const SDL_PixelFormat* format, std::map<Uint32, Uint32>& known) {
    auto it = known.find(format->format);
    if (it != known.end()) return it->second;
    Uint32 chosen = SDL_PIXELFORMAT_UNKNOWN;
    SurfacePtr probe(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, format->BitsPerPixel, format->format));
    if (probe) {
        if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, probe.get())) {
            SDL_QueryTexture(t, &chosen, nullptr, nullptr, nullptr);
            SDL_DestroyTexture(t);
        }
    }
    known.emplace(format->format, chosen);
    return chosen;
}

// A decoded surface into a texture of the format SDL would pick for it,
// converted a band of rows at a time: a large picture never exists a third
// time, as a whole converted copy, beside the decoded one and the texture.
static SDL_Texture* textureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface, std::map<Uint32, Uint32>& known) {
    const SDL_PixelFormat* f = surface->format;
    const Uint32 format =
        f->palette || SDL_HasColorKey(surface) ? Uint32{SDL_PIXELFORMAT_UNKNOWN} : textureFormatFor(renderer, f, known);
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_FOURCC(format))
        return SDL_CreateTextureFromSurface(renderer, surface);
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
    if (!texture) return nullptr;
    if (format == f->format) {
        SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch);
        return texture;
    }
    const int pitch = surface->w * SDL_BYTESPERPIXEL(format);
    constexpr int kBand = 64;
    std::vector<uint8_t> band(static_cast<size_t>(pitch) * kBand);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; y += kBand) {
        const int rows = std::min(kBand, surface->h - y);
        const auto* src = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        if (SDL_ConvertPixels(surface->w, rows, f->format, src, surface->pitch, format, band.data(), pitch) != 0) {
            SDL_UnlockSurface(surface);
            SDL_DestroyTexture(texture);
            return SDL_CreateTextureFromSurface(renderer, surface);
        }
        const SDL_Rect rect{0, y, surface->w, rows};
        SDL_UpdateTexture(texture, &rect, band.data(), pitch);
    }
    SDL_UnlockSurface(surface);
    return texture;
}

std::shared_ptr<void> SdlBackend::loadTexture(const std::string& fullPath, int& width, int& height) {
    SurfacePtr surface(IMG_Load(fullPath.c_str()));
    if (!surface) return nullptr;
    SDL_Texture* texture = textureFromSurface(m_impl->renderer, surface.get(), m_impl->textureFormats);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    width = surface->w;
    height = surface->h;
    const bool opaque = surfaceOpaque(surface.get());
    surface.reset();  // the decoded pixels go before anything else is made
    return wrapTexture(texture, m_impl->owner, m_impl->alive, opaque, fullPath);
}

std::shared_ptr<void> SdlBackend::createTexture(const Image& image) {
    // An empty image (e.g. an empty label) still gets a valid, transparent texture.
    const bool empty = image.width <= 0 || image.height <= 0 ||
                       image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4;
    const int w = empty ? 1 : image.width, h = empty ? 1 : image.height;
    SDL_Texture* texture = SDL_CreateTexture(m_impl->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) return nullptr;
    static const uint8_t clear[4] = {255, 255, 255, 0};
    SDL_UpdateTexture(texture, nullptr, empty ? clear : image.rgba.data(), w * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const bool opaque = !empty && allOpaque(image.rgba.data(), w, h, w * 4);
    return wrapTexture(texture, m_impl->owner, m_impl->alive, opaque);
}

bool SdlBackend::Impl::ensureOriginal(TextureHandle& h) {
    if (h.texture) return true;
    if (h.path.empty()) return false;
    SurfacePtr surface(IMG_Load(h.path.c_str()));
    if (!surface) return false;
    h.texture = textureFromSurface(renderer, surface.get(), textureFormats);
    if (!h.texture) return false;
    SDL_SetTextureScaleMode(h.texture, SDL_ScaleModeLinear);
    return true;
}

bool SdlBackend::Impl::drawScaled(TextureHandle& h, const SDL_Vertex* v, const SDL_Rect& target) {
    auto notForACopy = [&h] {
        h.hasLast = false;
        return false;
    };
    SDL_FRect dst;
    if (!asRect(v, dst) || !oneColour(v) || dst.w < 1 || dst.h < 1) return notForACopy();
    // The picture's corners by place on the target: 0 top-left, 1 top-right,
    // 2 bottom-left, 3 bottom-right.
    SDL_FPoint uv[4];
    for (int c = 0; c < 4; ++c)
        uv[(v[c].position.x == dst.x ? 0 : 1) + (v[c].position.y == dst.y ? 0 : 2)] = v[c].tex_coord;
    const double acrossW = std::hypot((uv[1].x - uv[0].x) * h.width, (uv[1].y - uv[0].y) * h.height);
    const double downH = std::hypot((uv[2].x - uv[0].x) * h.width, (uv[2].y - uv[0].y) * h.height);
    if (std::lround(acrossW) == std::lround(dst.w) && std::lround(downH) == std::lround(dst.h))
        return notForACopy();  // at its own size already: a plain copy
    const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                         static_cast<int>(dst.h)};
    SDL_Rect cut;
    if (!SDL_IntersectRect(&whole, &target, &cut)) return notForACopy();
    // Only pictures that fill much of the screen: a copy costs memory, and
    // small pictures scale cheaply.
    if (static_cast<long>(cut.w) * cut.h * 8 < static_cast<long>(target.w) * target.h) return notForACopy();

    TextureHandle::Placement at;
    at.dst = dst;
    for (int c = 0; c < 4; ++c) at.uv[c] = v[c].tex_coord;
    at.cut = cut;
    if (!h.scaled || !(h.scaledAt == at)) {
        const bool again = h.hasLast && h.lastAt == at;
        h.lastAt = at;
        h.hasLast = true;
        if (!ensureOriginal(h)) return false;
        // The quad as the frame would draw it, moved so the cut starts at the
        // copy's corner; a quad reaching past the target is cut first, so
        // only the part that shows is scaled (SDL would otherwise scale all
        // of it into a temporary picture first).
        SDL_Vertex q[4];
        if (cut.x == whole.x && cut.y == whole.y && cut.w == whole.w && cut.h == whole.h) {
            for (int c = 0; c < 4; ++c) {
                q[c] = v[c];
                q[c].position.x -= static_cast<float>(cut.x);
                q[c].position.y -= static_cast<float>(cut.y);
            }
        } else {
            auto uvAt = [&](double x, double y) {
                const double fx = (x - dst.x) / dst.w, fy = (y - dst.y) / dst.h;
                return SDL_FPoint{static_cast<float>(uv[0].x + fx * (uv[1].x - uv[0].x) + fy * (uv[2].x - uv[0].x)),
                                  static_cast<float>(uv[0].y + fx * (uv[1].y - uv[0].y) + fy * (uv[2].y - uv[0].y))};
            };
            const float x0 = static_cast<float>(cut.x), y0 = static_cast<float>(cut.y);
            const float x1 = x0 + static_cast<float>(cut.w), y1 = y0 + static_cast<float>(cut.h);
            // Top-left, top-right, bottom-right, bottom-left: split along the
            // top-left to bottom-right diagonal, as every quad is.
            const SDL_FPoint corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            for (int c = 0; c < 4; ++c)
                q[c] = SDL_Vertex{SDL_FPoint{corners[c].x - x0, corners[c].y - y0}, v[0].color,
                                  uvAt(corners[c].x, corners[c].y)};
        }
        std::vector<int> indices;
        appendQuad(indices, q, 0);
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        SDL_QueryTexture(h.texture, &format, nullptr, nullptr, nullptr);
        SDL_Texture* copy =
            again ? SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, cut.w, cut.h) : nullptr;
        if (!copy) {
            // Not due yet (or no room for it): the cut quad, drawn directly.
            for (SDL_Vertex& c : q) {
                c.position.x += static_cast<float>(cut.x);
                c.position.y += static_cast<float>(cut.y);
            }
            bool solid = true;
            for (int i = 0; i < 4; ++i) solid = solid && v[i].color.a == 255;
            SDL_SetTextureBlendMode(h.texture, h.opaque && solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer, h.texture, q, 4, indices.data(), static_cast<int>(indices.size()));
            return true;
        }
        for (SDL_Vertex& c : q) c.color = SDL_Color{255, 255, 255, 255};  // the tint is the copy's, at each draw
        SDL_Texture* was = SDL_GetRenderTarget(renderer);
        SDL_Rect clip{0, 0, 0, 0};
        const bool clipped = SDL_RenderIsClipEnabled(renderer);
        SDL_RenderGetClipRect(renderer, &clip);
        SDL_SetRenderTarget(renderer, copy);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(h.texture, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer, h.texture, q, 4, indices.data(), static_cast<int>(indices.size()));
        SDL_SetRenderTarget(renderer, was);
        if (clipped) SDL_RenderSetClipRect(renderer, &clip);
        if (h.scaled) SDL_DestroyTexture(h.scaled);
        h.scaled = copy;
        h.scaledAt = at;
        // Drawn from its copy from now on: the picture itself can go (it is
        // decoded again if it is ever drawn otherwise).
        if (!h.path.empty()) {
            SDL_DestroyTexture(h.texture);
            h.texture = nullptr;
        }
    }
    const SDL_Color c = v[0].color;
    SDL_SetTextureColorMod(h.scaled, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(h.scaled, c.a);
    SDL_SetTextureBlendMode(h.scaled, h.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer, h.scaled, nullptr, &cut);
    return true;
}

void* SdlBackend::sdlTexture(const Texture& texture) const {
    auto* h = static_cast<TextureHandle*>(texture.handle());
    if (!h || h->owner != m_impl->owner || !m_impl->ensureOriginal(*h)) return nullptr;
    return h->texture;
}

}  // namespace eng
