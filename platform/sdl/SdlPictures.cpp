#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Texture.h"
#include "platform/sdl/PngRows.h"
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
                                         bool opaque, std::string path = {}, SurfacePtr decoded = {}, int streamedW = 0,
                                         int streamedH = 0) {
    std::weak_ptr<int> token = alive;
    auto* handle = new TextureHandle;
    handle->texture = texture;
    handle->owner = owner;
    handle->opaque = opaque;
    handle->path = std::move(path);
    if (texture) {
        SDL_QueryTexture(texture, nullptr, nullptr, &handle->width, &handle->height);
    } else if (decoded) {
        handle->width = decoded->w;
        handle->height = decoded->h;
    } else {
        handle->streamed = true;
        handle->width = streamedW;
        handle->height = streamedH;
    }
    handle->decoded = std::move(decoded);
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
static Uint32 textureFormatFor(SDL_Renderer* renderer, Uint32 format, std::map<Uint32, Uint32>& known) {
    auto it = known.find(format);
    if (it != known.end()) return it->second;
    Uint32 chosen = SDL_PIXELFORMAT_UNKNOWN;
    SurfacePtr probe(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, SDL_BITSPERPIXEL(format), format));
    if (probe) {
        if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, probe.get())) {
            SDL_QueryTexture(t, &chosen, nullptr, nullptr, nullptr);
            SDL_DestroyTexture(t);
        }
    }
    known.emplace(format, chosen);
    return chosen;
}

// A decoded surface into a texture of the format SDL would pick for it,
// converted a band of rows at a time: a large picture never exists a third
// time, as a whole converted copy, beside the decoded one and the texture.
static SDL_Texture* textureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface, std::map<Uint32, Uint32>& known) {
    const SDL_PixelFormat* f = surface->format;
    const Uint32 format = f->palette || SDL_HasColorKey(surface) ? Uint32{SDL_PIXELFORMAT_UNKNOWN}
                                                                 : textureFormatFor(renderer, f->format, known);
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

// Pictures a scaled copy is made of: palettes and colour keys are converted
// first, so the scaler reads plain pixels.
static bool plainPixels(SDL_Surface* s) { return !s->format->palette && !SDL_HasColorKey(s); }

std::shared_ptr<void> SdlBackend::loadTexture(const std::string& fullPath, int& width, int& height) {
    Impl& I = *m_impl;
    auto large = [&](int w, int h) {
        return static_cast<long>(w) * h * 8 >= static_cast<long>(m_config.width) * m_config.height;
    };
    // A large picture of several megabytes is never decoded whole when its
    // rows can be read one at a time: its first draw says what it needs (a
    // scaled copy or its own texture), made from the file's rows as they are
    // decompressed. Smaller ones are decoded whole, by SDL_image's faster
    // decoder: they cost little memory beside their texture.
    constexpr long kStreamedBytes = 4L << 20;
    if (int w = 0, h = 0;
        pictureSize(fullPath, w, h) && large(w, h) && static_cast<long>(w) * h * 4 >= kStreamedBytes) {
        PngRows rows;
        if (rows.open(fullPath)) {
            width = w;
            height = h;
            return wrapTexture(nullptr, I.owner, I.alive, !rows.hasAlpha(), fullPath, {}, w, h);
        }
    }
    SurfacePtr surface(IMG_Load(fullPath.c_str()));
    if (!surface) return nullptr;
    width = surface->w;
    height = surface->h;
    const bool opaque = surfaceOpaque(surface.get());
    // Otherwise a picture large enough to be drawn from a scaled copy keeps
    // its decoded pixels until its first draw says which it needs: the copy,
    // made from them, or its own texture.
    if (large(width, height) && plainPixels(surface.get()))
        return wrapTexture(nullptr, I.owner, I.alive, opaque, fullPath, std::move(surface));
    SDL_Texture* texture = textureFromSurface(I.renderer, surface.get(), I.textureFormats);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    surface.reset();  // the decoded pixels go before anything else is made
    return wrapTexture(texture, I.owner, I.alive, opaque, fullPath);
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

bool SdlBackend::Impl::ensureDecoded(TextureHandle& h) {
    if (h.decoded) return true;
    if (h.path.empty()) return false;
    SurfacePtr surface(IMG_Load(h.path.c_str()));
    if (surface && !plainPixels(surface.get()))
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!surface || surface->w != h.width || surface->h != h.height) return false;
    h.decoded = std::move(surface);
    return true;
}

// A picture's own texture from its file's rows, a band at a time; whether
// every pixel is opaque is learnt on the way.
static SDL_Texture* textureFromRows(SDL_Renderer* renderer, const std::string& path, int width, int height,
                                    std::map<Uint32, Uint32>& known, bool& opaque) {
    PngRows rows;
    if (!rows.open(path) || rows.width() != width || rows.height() != height) return nullptr;
    const Uint32 format = textureFormatFor(renderer, SDL_PIXELFORMAT_ARGB8888, known);
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_FOURCC(format))
        return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return nullptr;
    constexpr int kBand = 32;
    std::vector<Uint32> band(static_cast<size_t>(width) * kBand);
    std::vector<Uint32> converted(format == SDL_PIXELFORMAT_ARGB8888 ? 0 : band.size());
    Uint32 alpha = 0xff000000u;
    for (int y = 0; y < height; y += kBand) {
        const int n = std::min(kBand, height - y);
        for (int r = 0; r < n; ++r) {
            Uint32* row = band.data() + static_cast<size_t>(r) * width;
            if (!rows.next(row)) {
                SDL_DestroyTexture(texture);
                return nullptr;
            }
            if (rows.hasAlpha())
                for (int x = 0; x < width; ++x) alpha &= row[x];
        }
        const Uint32* pixels = band.data();
        if (!converted.empty()) {
            SDL_ConvertPixels(width, n, SDL_PIXELFORMAT_ARGB8888, band.data(), width * 4, format, converted.data(),
                              width * 4);
            pixels = converted.data();
        }
        const SDL_Rect rect{0, y, width, n};
        SDL_UpdateTexture(texture, &rect, pixels, width * 4);
    }
    opaque = (alpha & 0xff000000u) == 0xff000000u;
    return texture;
}

bool SdlBackend::Impl::ensureOriginal(TextureHandle& h) {
    if (h.texture) return true;
    if (h.streamed) {
        h.texture = textureFromRows(renderer, h.path, h.width, h.height, textureFormats, h.opaque);
        if (!h.texture) return false;
        SDL_SetTextureScaleMode(h.texture, SDL_ScaleModeLinear);
        return true;
    }
    if (!ensureDecoded(h)) return false;
    h.texture = textureFromSurface(renderer, h.decoded.get(), textureFormats);
    h.decoded.reset();
    if (!h.texture) return false;
    SDL_SetTextureScaleMode(h.texture, SDL_ScaleModeLinear);
    return true;
}

namespace {

// A picture's rows as 32-bit ARGB, the last two asked for (the scaler walks
// down the picture, so each row is made about once): converted from decoded
// pixels, or read from the file, which is then never decoded whole.
class RowReader {
public:
    explicit RowReader(SDL_Surface* s) : m_s(s), m_width(s->w) { size(); }
    RowReader(const std::string& path, int width) : m_path(path), m_width(width) {
        m_ok = m_file.open(path);
        size();
    }
    // False once a row could not be read from the file.
    bool ok() const { return m_ok; }
    const Uint32* row(int y) {
        for (auto& slot : m_slots)
            if (slot.y == y) return slot.pixels.data();
        Slot& slot = m_slots[m_next];
        m_next ^= 1;
        slot.y = y;
        if (m_s) {
            const auto* src = static_cast<const uint8_t*>(m_s->pixels) + static_cast<size_t>(y) * m_s->pitch;
            SDL_ConvertPixels(m_s->w, 1, m_s->format->format, src, m_s->pitch, SDL_PIXELFORMAT_ARGB8888,
                              slot.pixels.data(), m_s->w * 4);
            return slot.pixels.data();
        }
        // A file goes forward only: a row above the ones read starts it again.
        if (y < m_file.rowsRead()) m_ok = m_ok && m_file.open(m_path);
        while (m_ok && m_file.rowsRead() <= y) m_ok = m_file.next(slot.pixels.data());
        if (!m_ok) std::fill(slot.pixels.begin(), slot.pixels.end(), 0u);
        return slot.pixels.data();
    }

private:
    void size() {
        for (auto& slot : m_slots) slot.pixels.resize(static_cast<size_t>(m_width));
    }
    struct Slot {
        int y = -1;
        std::vector<Uint32> pixels;
    };
    SDL_Surface* m_s = nullptr;
    std::string m_path;
    PngRows m_file;
    bool m_ok = true;
    int m_width;
    Slot m_slots[2];
    int m_next = 0;
};

// Where the centre of target pixel `at` (along one axis) samples the picture:
// the two texels either side and the second one's weight out of 256, edges
// clamped.
struct Tap {
    int a, b, w;
};
Tap tapAt(double at, double dst0, double dstSize, double uv0, double uv1, int texels) {
    const double f = (at + 0.5 - dst0) / dstSize;
    const double s = std::clamp((uv0 + f * (uv1 - uv0)) * texels - 0.5, 0.0, double(texels - 1));
    const int a = static_cast<int>(s);
    return Tap{a, std::min(a + 1, texels - 1), static_cast<int>(std::lround((s - a) * 256))};
}

// Two pixels mixed by `w` of 256, all four channels at once (two a lane).
inline Uint32 mix(Uint32 p, Uint32 q, Uint32 w) {
    const Uint32 rb = ((p & 0x00ff00ffu) * (256 - w) + (q & 0x00ff00ffu) * w + 0x00800080u) >> 8;
    const Uint32 ag = (((p >> 8) & 0x00ff00ffu) * (256 - w) + ((q >> 8) & 0x00ff00ffu) * w + 0x00800080u) >> 8;
    return (rb & 0x00ff00ffu) | ((ag & 0x00ff00ffu) << 8);
}

// The part `at.cut` of a picture of `width` x `height` drawn at `at`, scaled
// bilinearly from its rows into a texture of `format`, a band of rows at a
// time; `opaque` says whether every pixel of the copy is.
SDL_Texture* scaledCopy(SDL_Renderer* renderer, RowReader& rows, int width, int height, Uint32 format,
                        const TextureHandle::Placement& at, bool& opaque) {
    const SDL_Rect& cut = at.cut;
    SDL_Texture* copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, cut.w, cut.h);
    if (!copy) return nullptr;
    std::vector<Tap> across(static_cast<size_t>(cut.w));
    for (int x = 0; x < cut.w; ++x) across[x] = tapAt(cut.x + x, at.dst.x, at.dst.w, at.uv[0].x, at.uv[1].x, width);
    constexpr int kBand = 32;
    std::vector<Uint32> band(static_cast<size_t>(cut.w) * kBand);
    std::vector<Uint32> converted(format == SDL_PIXELFORMAT_ARGB8888 ? 0 : band.size());
    // Source rows mixed across once each, kept while the rows below use them:
    // an enlarged picture's row serves more than one row of the copy.
    std::vector<Uint32> acrossRows[2] = {std::vector<Uint32>(cut.w), std::vector<Uint32>(cut.w)};
    int acrossOf[2] = {-1, -1};
    auto mixedAcross = [&](int sourceRow, int slot) -> const Uint32* {
        if (acrossOf[slot] == sourceRow) return acrossRows[slot].data();
        if (acrossOf[1 - slot] == sourceRow) {
            std::swap(acrossRows[0], acrossRows[1]);
            std::swap(acrossOf[0], acrossOf[1]);
            if (acrossOf[slot] == sourceRow) return acrossRows[slot].data();
        }
        const Uint32* src = rows.row(sourceRow);
        Uint32* mixed = acrossRows[slot].data();
        for (int x = 0; x < cut.w; ++x) mixed[x] = mix(src[across[x].a], src[across[x].b], across[x].w);
        acrossOf[slot] = sourceRow;
        return mixed;
    };
    Uint32 alpha = 0xff000000u;
    for (int y0 = 0; y0 < cut.h; y0 += kBand) {
        const int n = std::min(kBand, cut.h - y0);
        for (int y = 0; y < n; ++y) {
            const Tap down = tapAt(cut.y + y0 + y, at.dst.y, at.dst.h, at.uv[0].y, at.uv[2].y, height);
            const Uint32* top = mixedAcross(down.a, 0);
            const Uint32* bottom = mixedAcross(down.b, 1);
            Uint32* out = band.data() + static_cast<size_t>(y) * cut.w;
            for (int x = 0; x < cut.w; ++x) {
                out[x] = mix(top[x], bottom[x], down.w);
                alpha &= out[x];
            }
        }
        const Uint32* pixels = band.data();
        if (!converted.empty()) {
            SDL_ConvertPixels(cut.w, n, SDL_PIXELFORMAT_ARGB8888, band.data(), cut.w * 4, format, converted.data(),
                              cut.w * 4);
            pixels = converted.data();
        }
        const SDL_Rect rect{0, y0, cut.w, n};
        SDL_UpdateTexture(copy, &rect, pixels, cut.w * 4);
    }
    if (!rows.ok()) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    opaque = (alpha & 0xff000000u) == 0xff000000u;
    return copy;
}

}  // namespace

bool SdlBackend::Impl::drawScaled(TextureHandle& h, const SDL_Vertex* v, const SDL_Rect& target) {
    if (!scalingOnce || (h.path.empty() && !h.decoded)) return false;
    SDL_FRect dst;
    if (!asRect(v, dst) || !oneColour(v) || dst.w < 1 || dst.h < 1) return false;
    // The picture's corners by place on the target: 0 top-left, 1 top-right,
    // 2 bottom-left, 3 bottom-right.
    SDL_FPoint uv[4];
    for (int c = 0; c < 4; ++c)
        uv[(v[c].position.x == dst.x ? 0 : 1) + (v[c].position.y == dst.y ? 0 : 2)] = v[c].tex_coord;
    // Rows stay rows (no quarter turns): the scaler walks the picture's rows.
    if (uv[1].y != uv[0].y || uv[2].x != uv[0].x) return false;
    const double acrossW = std::fabs(uv[1].x - uv[0].x) * h.width, downH = std::fabs(uv[2].y - uv[0].y) * h.height;
    if (std::lround(acrossW) == std::lround(dst.w) && std::lround(downH) == std::lround(dst.h))
        return false;  // at its own size already: a plain copy
    const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                         static_cast<int>(dst.h)};
    SDL_Rect cut;
    if (!SDL_IntersectRect(&whole, &target, &cut)) return false;
    // Only pictures that fill much of the screen: a copy costs memory, and
    // small pictures scale cheaply.
    if (static_cast<long>(cut.w) * cut.h * 8 < static_cast<long>(target.w) * target.h) return false;

    TextureHandle::Placement at;
    at.dst = dst;
    std::copy(uv, uv + 4, at.uv);
    at.cut = cut;
    if (!h.scaled || !(h.scaledAt == at)) {
        // One full-size thing at a time beside the decoded pixels: the old
        // copy and the picture's own texture go before the new copy is made.
        if (h.scaled) SDL_DestroyTexture(h.scaled);
        h.scaled = nullptr;
        if (h.texture && !h.path.empty()) {
            SDL_DestroyTexture(h.texture);
            h.texture = nullptr;
        }
        if (!h.streamed && !ensureDecoded(h)) return false;
        const Uint32 format = textureFormatFor(
            renderer, h.streamed ? Uint32{SDL_PIXELFORMAT_ARGB8888} : h.decoded->format->format, textureFormats);
        if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_FOURCC(format))
            return false;
        if (h.streamed) {
            RowReader rows(h.path, h.width);
            h.scaled = scaledCopy(renderer, rows, h.width, h.height, format, at, h.scaledOpaque);
        } else {
            SDL_LockSurface(h.decoded.get());
            RowReader rows(h.decoded.get());
            h.scaled = scaledCopy(renderer, rows, h.width, h.height, format, at, h.scaledOpaque);
            SDL_UnlockSurface(h.decoded.get());
        }
        if (!h.scaled) return false;
        h.scaledAt = at;
    } else {
        h.decoded.reset();  // drawn at the same place again: the copy is all it needs
    }
    const SDL_Color c = v[0].color;
    SDL_SetTextureColorMod(h.scaled, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(h.scaled, c.a);
    SDL_SetTextureBlendMode(h.scaled, h.scaledOpaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer, h.scaled, nullptr, &cut);
    return true;
}

void SdlBackend::setScalingOnce(bool on) { m_impl->scalingOnce = on; }

void* SdlBackend::sdlTexture(const Texture& texture) const {
    auto* h = static_cast<TextureHandle*>(texture.handle());
    if (!h || h->owner != m_impl->owner || !m_impl->ensureOriginal(*h)) return nullptr;
    return h->texture;
}

}  // namespace eng
