#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"

namespace eng {

namespace {

// What Texture::handle() points at for textures made here. The owner id lets
// drawFrame refuse a texture of an earlier backend (its renderer is gone).
struct TextureHandle {
    SDL_Texture* texture = nullptr;  // null while only the scaled copy is kept
    unsigned owner = 0;
    bool opaque = false;        // every texel has alpha 255: drawn without blending
    std::string path;           // the picture file, to decode again; empty for pixels made in code
    int width = 0, height = 0;  // of the picture
    // A large picture drawn at another size than its own is scaled once, into
    // a copy at the size it is drawn (cut to the target), and that copy is
    // what later frames draw: SDL's software renderer would otherwise scale
    // every pixel of it on every frame. Made when the same geometry comes a
    // second time in a row, so a picture whose size animates never pays for it.
    struct Placement {
        SDL_FRect dst{0, 0, 0, 0};  // the quad on the target, whole pixels
        SDL_FPoint uv[4]{};         // its corners' texture coordinates
        SDL_Rect cut{0, 0, 0, 0};   // the part of the target it covers
        bool operator==(const Placement& o) const {
            for (int i = 0; i < 4; ++i)
                if (uv[i].x != o.uv[i].x || uv[i].y != o.uv[i].y) return false;
            return dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h && cut.x == o.cut.x &&
                   cut.y == o.cut.y && cut.w == o.cut.w && cut.h == o.cut.h;
        }
    };
    SDL_Texture* scaled = nullptr;
    Placement scaledAt;  // where `scaled` belongs
    Placement lastAt;    // the geometry of the last draw of this texture
    bool hasLast = false;
};

std::atomic<unsigned> g_nextOwner{1};

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Whether any sound output is worth asking SDL for. Without a sound server or
// a sound card (a server, a container, a virtual display) SDL would try them
// all and ALSA would print a page of errors; we say it in one line instead.
// An explicit SDL_AUDIODRIVER is always tried.
bool soundServerLikely() {
#ifdef __EMSCRIPTEN__
    return true;  // in a browser the sound device is the page's own
#endif
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path dir(runtime);
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(dir / socket, ec)) return true;
    }
    return false;
}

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

// The corners of a core quad (bottom-left, bottom-right, top-right, top-left
// in GL points) as an axis-aligned rectangle in target pixels, when they are one.
bool asRect(const SDL_Vertex* v, SDL_FRect& out) {
    const bool straight = (v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x &&
                           v[0].position.y == v[1].position.y && v[2].position.y == v[3].position.y) ||
                          (v[0].position.y == v[3].position.y && v[1].position.y == v[2].position.y &&
                           v[0].position.x == v[1].position.x && v[2].position.x == v[3].position.x);
    if (!straight) return false;
    const float x0 = std::min(v[0].position.x, v[2].position.x), x1 = std::max(v[0].position.x, v[2].position.x);
    const float y0 = std::min(v[0].position.y, v[2].position.y), y1 = std::max(v[0].position.y, v[2].position.y);
    out = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

bool sameColour(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool oneColour(const SDL_Vertex* v) {
    return sameColour(v[0].color, v[1].color) && sameColour(v[0].color, v[2].color) &&
           sameColour(v[0].color, v[3].color);
}

// Appends the two triangles of quad `q` (its first vertex at q * 4), split
// along the diagonal that runs from top-left to bottom-right on screen. SDL's
// software renderer recognises such a pair as a rectangle and copies or
// fills it; the other split makes it rasterise two general triangles, which
// costs several times more for the same pixels.
void appendQuad(std::vector<int>& indices, const SDL_Vertex* v, int q) {
    const int b = q * 4;
    const SDL_Vertex* c = v + b;
    const float dx = c[2].position.x - c[0].position.x, dy = c[2].position.y - c[0].position.y;
    if (dx * dy > 0)
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    else
        indices.insert(indices.end(), {b + 3, b + 2, b + 1, b + 3, b + 1, b});
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // headless target
    SDL_Texture* frame = nullptr;    // window: the last frame, at the window's pixel size
    int frameW = 0, frameH = 0;
    SDL_Texture* capture = nullptr;  // window: the profile's pixel size, for readPixels
    const Renderer* lastList = nullptr;
    Affine lastGlToPixels;
    Uint32 subsystems = 0;
    bool ttf = false;
    bool mixerInit = false;
    bool audioOpen = false;
    unsigned owner = g_nextOwner++;
    // Texture deleters check this before calling SDL_DestroyTexture, so a
    // texture outliving its renderer is freed without touching it.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    std::map<std::string, TTF_Font*> fonts;
    std::map<std::string, Mix_Chunk*> chunks;
    std::map<Uint32, Uint32> textureFormats;  // decoded surface format -> texture format
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_FRect> fills;
    SDL_FRect frameBox{0, 0, 0, 0};   // window: where the picture sits in the frame texture
    SDL_FRect letterbox{0, 0, 0, 0};  // window: where it sits in the window, in output pixels

    int drawList(const Renderer& list, const Affine& toPixels, const SDL_FRect* clip);
    int drawSolid(const SDL_Vertex* v, int count, BlendMode blend);
    // Draws a one-quad batch of a large picture from its scaled copy, making
    // the copy when due; false when the quad is not one for a copy.
    bool drawScaled(TextureHandle& h, const SDL_Vertex* v, const SDL_Rect& target);
    // The picture's own texture, decoded again if only its copy was kept.
    bool ensureOriginal(TextureHandle& h);
};

std::unique_ptr<SdlBackend> SdlBackend::create(const Config& config, std::string* error) {
    std::unique_ptr<SdlBackend> b(new SdlBackend(config));
    if (!b->start(error)) return nullptr;
    return b;
}

std::unique_ptr<SdlBackend> SdlBackend::createHeadless(int width, int height, std::string* error) {
    Config c;
    c.headless = true;
    c.width = width;
    c.height = height;
    c.audio = false;
    return create(c, error);
}

SdlBackend::SdlBackend(const Config& config) : m_impl(std::make_unique<Impl>()), m_config(config) {}

bool SdlBackend::start(std::string* error) {
    Impl& I = *m_impl;
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return false;
    };
    if (m_config.width <= 0 || m_config.height <= 0) {
        if (error) *error = "the target size must be positive";
        return false;
    }
    if (m_config.headless) {
        // No window and no sound device, whatever the environment says.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // mouse stays mouse; we make the touch
    const Uint32 wanted = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_InitSubSystem(wanted) != 0) return fail("SDL could not start");
    I.subsystems = wanted;

    if (m_config.headless) {
        I.surface = SDL_CreateRGBSurfaceWithFormat(0, m_config.width, m_config.height, 32, SDL_PIXELFORMAT_RGB888);
        if (!I.surface) return fail("cannot create the off-screen surface");
        I.renderer = SDL_CreateSoftwareRenderer(I.surface);
        if (!I.renderer) return fail("cannot create the software renderer");
    } else {
        // Fit the profile into 90% of the desktop, never enlarging it.
        SDL_Rect usable{0, 0, 1280, 1024};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
        double scale = std::min({1.0, 0.9 * usable.w / m_config.width, 0.9 * usable.h / m_config.height});
        int ww = std::max(1, static_cast<int>(std::lround(m_config.width * scale)));
        int wh = std::max(1, static_cast<int>(std::lround(m_config.height * scale)));
        I.window = SDL_CreateWindow(m_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!I.window) return fail("cannot open a window (use --headless, or run under a virtual display)");
        SDL_SetWindowMinimumSize(I.window, 160, 160);
        I.renderer = SDL_CreateRenderer(
            I.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        if (!I.renderer)
            I.renderer = SDL_CreateRenderer(I.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!I.renderer) return fail("cannot create a renderer for the window");
        if (!ensureFrameTexture()) return fail("cannot create the frame texture");
    }

    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    if (TTF_Init() != 0) return fail("SDL_ttf could not start");
    I.ttf = true;

    if (!m_config.headless && m_config.audio && !soundServerLikely()) {
        std::fprintf(stderr, "fourwalls: no sound device found; sound is off\n");
    } else if (!m_config.headless && m_config.audio) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            I.subsystems |= SDL_INIT_AUDIO;
            Mix_Init(MIX_INIT_MP3);  // mp3 where the build has it; wav always works
            I.mixerInit = true;
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
                I.audioOpen = true;
                Mix_AllocateChannels(16);
            }
        }
        if (!I.audioOpen) std::fprintf(stderr, "fourwalls: no sound device (%s); sound is off\n", SDL_GetError());
    }
    // A first black frame, so the window and the screenshot surface start clean.
    SDL_SetRenderDrawColor(I.renderer, 0, 0, 0, 255);
    if (I.frame) SDL_SetRenderTarget(I.renderer, I.frame);
    SDL_RenderClear(I.renderer);
    present();
    return true;
}

SdlBackend::~SdlBackend() {
    // Cached textures die with the renderer that made them (a backend may
    // also outlive the engine it drew for).
    if (Engine* engine = Engine::find()) {
        if (engine->backend() == this) engine->setBackend(nullptr);
        engine->textures().removeAll();
    }
    Impl& I = *m_impl;
    for (auto& [key, font] : I.fonts) TTF_CloseFont(font);
    I.fonts.clear();
    if (I.audioOpen) {
        Mix_HaltChannel(-1);
        for (auto& [key, chunk] : I.chunks) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    I.chunks.clear();
    if (I.mixerInit) Mix_Quit();
    if (I.ttf) TTF_Quit();
    I.alive.reset();
    if (I.frame) SDL_DestroyTexture(I.frame);
    if (I.capture) SDL_DestroyTexture(I.capture);
    if (I.renderer) SDL_DestroyRenderer(I.renderer);
    if (I.window) SDL_DestroyWindow(I.window);
    if (I.surface) SDL_FreeSurface(I.surface);
    if (I.subsystems) SDL_QuitSubSystem(I.subsystems);
}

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

// --- text ------------------------------------------------------------------

// A font's bold face is the file beside it named "NAME Bold.ext".
static std::string boldFacePath(const std::string& path) {
    const size_t dot = path.rfind('.'), slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + " Bold";
    return path.substr(0, dot) + " Bold" + path.substr(dot);
}

// Bold text comes from the bold face where the font has one. SDL_ttf's
// synthetic bold widens every advance by an overhang, or not, depending on
// whether it was built with HarfBuzz, so the same label would be laid out
// differently on another target; only a font without a bold face gets it.
static TTF_Font* openFont(std::map<std::string, TTF_Font*>& cache, const std::string& path, int size, bool bold) {
    const std::string key = path + '|' + std::to_string(size) + (bold ? "|b" : "|r");
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    TTF_Font* font = bold ? TTF_OpenFont(boldFacePath(path).c_str(), size) : nullptr;
    if (!font) {
        font = TTF_OpenFont(path.c_str(), size);
        if (!font) return nullptr;
        if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    cache.emplace(key, font);
    return font;
}

bool SdlBackend::measureText(const std::string& fontPath, float pointSize, bool bold, const std::string& text,
                             int& width, int& height) {
    const int size = std::max(1, static_cast<int>(std::lround(pointSize)));
    TTF_Font* font = openFont(m_impl->fonts, fontPath, size, bold);
    if (!font) return false;
    // The sizes renderText gives its image: SDL_ttf sizes a rendered line as
    // it measures it.
    const std::vector<std::string> lines = splitLines(text);
    width = 0;
    for (const std::string& line : lines) {
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) width = std::max(width, w);
    }
    height = TTF_FontLineSkip(font) * static_cast<int>(lines.size() - 1) + TTF_FontHeight(font);
    return true;
}

bool SdlBackend::renderText(const std::string& fontPath, float pointSize, bool bold, const std::string& text,
                            Image& out) {
    const int size = std::max(1, static_cast<int>(std::lround(pointSize)));
    TTF_Font* font = openFont(m_impl->fonts, fontPath, size, bold);
    if (!font) return false;

    const std::vector<std::string> lines = splitLines(text);
    const int skip = TTF_FontLineSkip(font);
    const int lineHeight = TTF_FontHeight(font);
    std::vector<SurfacePtr> rendered;
    int width = 0;
    for (const std::string& line : lines) {
        SurfacePtr s;
        if (!line.empty()) {
            SurfacePtr raw(TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255}));
            if (raw) s.reset(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
        }
        if (s) width = std::max(width, s->w);
        rendered.push_back(std::move(s));
    }
    out.width = width;
    out.height = skip * static_cast<int>(lines.size() - 1) + lineHeight;
    // White everywhere, coverage in alpha: the label's colour tints it, and
    // filtering never pulls dark fringes in.
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 0;
    for (size_t n = 0; n < rendered.size(); ++n) {
        SDL_Surface* s = rendered[n].get();
        if (!s) continue;
        const int top = skip * static_cast<int>(n);
        SDL_LockSurface(s);
        for (int y = 0; y < s->h && top + y < out.height; ++y) {
            const auto* src = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
            uint8_t* dst = out.rgba.data() + (static_cast<size_t>(top + y) * out.width) * 4;
            for (int x = 0; x < s->w; ++x) dst[x * 4 + 3] = std::max(dst[x * 4 + 3], src[x * 4 + 3]);
        }
        SDL_UnlockSurface(s);
    }
    return true;
}

// --- sound -----------------------------------------------------------------

bool SdlBackend::hasAudio() const { return m_impl->audioOpen; }

bool SdlBackend::preloadSound(const std::string& fullPath) {
    Impl& I = *m_impl;
    if (!I.audioOpen) {
        // Silent run: the file only has to be there.
        SDL_RWops* rw = SDL_RWFromFile(fullPath.c_str(), "rb");
        if (!rw) return false;
        SDL_RWclose(rw);
        return true;
    }
    if (I.chunks.count(fullPath)) return true;
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) return false;
    I.chunks.emplace(fullPath, chunk);
    return true;
}

void SdlBackend::playSound(const std::string& fullPath, float volume0to100) {
    Impl& I = *m_impl;
    if (!I.audioOpen) return;
    if (!preloadSound(fullPath)) return;
    Mix_Chunk* chunk = I.chunks.at(fullPath);
    const float v = std::clamp(volume0to100, 0.0f, 100.0f);
    Mix_VolumeChunk(chunk, static_cast<int>(std::lround(v * MIX_MAX_VOLUME / 100.0f)));
    Mix_PlayChannel(-1, chunk, 0);
}

// --- drawing ---------------------------------------------------------------

bool SdlBackend::ensureFrameTexture() {
    Impl& I = *m_impl;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(I.renderer, &ow, &oh);
    ow = std::max(1, ow);
    oh = std::max(1, oh);
    if (I.frame && I.frameW == ow && I.frameH == oh) return true;
    if (I.frame) SDL_DestroyTexture(I.frame);
    // The window's own format where the renderer takes it, so showing the
    // frame is a straight copy.
    I.frame = SDL_CreateTexture(I.renderer, SDL_GetWindowPixelFormat(I.window), SDL_TEXTUREACCESS_TARGET, ow, oh);
    if (!I.frame) I.frame = SDL_CreateTexture(I.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh);
    I.frameW = I.frame ? ow : 0;
    I.frameH = I.frame ? oh : 0;
    if (I.frame) SDL_SetTextureBlendMode(I.frame, SDL_BLENDMODE_NONE);
    return I.frame != nullptr;
}

void SdlBackend::drawFrame(const Renderer& list, const Affine& glToPixels) {
    Impl& I = *m_impl;
    SDL_Renderer* r = I.renderer;
    I.lastList = &list;
    I.lastGlToPixels = glToPixels;
    if (!m_rasterizing) {
        m_lastDrawCalls = 0;
        for (const Batch& batch : list.batches()) m_lastDrawCalls += batch.quadCount > 0;
        return;
    }
    if (!I.window) {
        m_lastDrawCalls = I.drawList(list, glToPixels, nullptr);
    } else {
        // Drawn at the size the window shows it, not at the profile's size
        // and then scaled: crisp at any window size, and no pixels are drawn
        // that the window throws away. The game still sees the profile's points.
        if (!ensureFrameTexture()) return;
        SDL_SetRenderTarget(r, I.frame);
        const float W = static_cast<float>(m_config.width), H = static_cast<float>(m_config.height);
        const float scale = std::min(I.frameW / W, I.frameH / H);
        const float w = W * scale, h = H * scale;
        I.frameBox = SDL_FRect{std::floor((I.frameW - w) / 2), std::floor((I.frameH - h) / 2), w, h};
        I.letterbox = I.frameBox;
        Affine toWindow;
        toWindow.a = toWindow.d = scale;
        toWindow.tx = I.frameBox.x;
        toWindow.ty = I.frameBox.y;
        m_lastDrawCalls = I.drawList(list, toWindow * glToPixels, &I.frameBox);
    }
    present();
}

// Clears the current target to black and draws the list through `toPixels`;
// with `clip` (a window's letterbox) nothing is drawn outside it. Returns the
// draw calls made.
int SdlBackend::Impl::drawList(const Renderer& list, const Affine& toPixels, const SDL_FRect* clip) {
    Impl& I = *this;
    SDL_Renderer* r = renderer;
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // What can show: the clip, else the whole target.
    SDL_Rect target{0, 0, 0, 0};
    SDL_RenderGetViewport(r, &target);
    target.x = target.y = 0;
    if (clip) {
        const SDL_Rect box{static_cast<int>(clip->x), static_cast<int>(clip->y), static_cast<int>(std::lround(clip->w)),
                           static_cast<int>(std::lround(clip->h))};
        SDL_RenderSetClipRect(r, &box);
        target = box;
    }

    const std::vector<Vertex>& src = list.vertices();
    I.vertices.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        const Vertex& v = src[i];
        const Vec2 p = toPixels.apply(Vec2(v.x, v.y));
        I.vertices[i] = SDL_Vertex{SDL_FPoint{p.x, p.y}, SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a},
                                   SDL_FPoint{v.u, v.v}};
    }
    // Rectangles go to SDL's copies and fills, which cut a fractional edge
    // down to the pixel; moved first to ceil(e - 0.5), an edge covers the
    // pixels whose centres it covers, as when the rectangle was drawn as
    // triangles: a centre on the left or top edge is in, on the right or
    // bottom edge out (plain rounding sends half-way edges to the even pixel).
    for (size_t q = 0; q + 4 <= I.vertices.size(); q += 4) {
        SDL_FRect rect;
        if (!asRect(&I.vertices[q], rect)) continue;
        for (size_t c = q; c < q + 4; ++c) {
            I.vertices[c].position.x = std::ceil(I.vertices[c].position.x - 0.5f);
            I.vertices[c].position.y = std::ceil(I.vertices[c].position.y - 0.5f);
        }
    }

    int calls = 0;
    for (const Batch& batch : list.batches()) {
        if (batch.quadCount == 0 || (static_cast<size_t>(batch.firstQuad) + batch.quadCount) * 4 > src.size()) continue;
        const SDL_Vertex* v = I.vertices.data() + static_cast<size_t>(batch.firstQuad) * 4;
        const int count = static_cast<int>(batch.quadCount);
        if (!batch.texture) {
            calls += drawSolid(v, count, batch.blend);
            continue;
        }
        auto* h = static_cast<TextureHandle*>(batch.texture->handle());
        if (!h || h->owner != I.owner) continue;  // not ours, or from a renderer that is gone
        if (count == 1 && batch.blend == BlendMode::Alpha && drawScaled(*h, v, target)) {
            ++calls;
            continue;
        }
        if (count != 1) h->hasLast = false;
        if (!ensureOriginal(*h)) continue;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        if (batch.blend == BlendMode::Additive) {
            mode = SDL_BLENDMODE_ADD;
        } else if (h->opaque) {
            // An opaque picture at full opacity covers what is below: copied, not blended.
            bool solid = true;
            for (int i = 0; i < count * 4 && solid; ++i) solid = v[i].color.a == 255;
            if (solid) mode = SDL_BLENDMODE_NONE;
        }
        SDL_SetTextureBlendMode(h->texture, mode);
        I.indices.clear();
        for (int q = 0; q < count; ++q) appendQuad(I.indices, v, q);
        SDL_RenderGeometry(r, h->texture, v, count * 4, I.indices.data(), static_cast<int>(I.indices.size()));
        ++calls;
    }
    SDL_RenderSetClipRect(r, nullptr);
    return calls;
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

// An untextured batch: axis-aligned quads of one colour become rectangle
// fills (consecutive ones of the same colour in one call, opaque ones without
// blending); anything else is drawn as coloured triangles. Returns the calls made.
int SdlBackend::Impl::drawSolid(const SDL_Vertex* v, int count, BlendMode blend) {
    Impl& I = *this;
    SDL_Renderer* r = renderer;
    int calls = 0;
    I.indices.clear();
    I.fills.clear();
    SDL_Color fillColour{0, 0, 0, 0};
    auto flushFills = [&] {
        if (I.fills.empty()) return;
        const SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                   : fillColour.a == 255        ? SDL_BLENDMODE_NONE
                                                                : SDL_BLENDMODE_BLEND;
        SDL_SetRenderDrawBlendMode(r, mode);
        SDL_SetRenderDrawColor(r, fillColour.r, fillColour.g, fillColour.b, fillColour.a);
        SDL_RenderFillRectsF(r, I.fills.data(), static_cast<int>(I.fills.size()));
        I.fills.clear();
        ++calls;
    };
    auto flushTriangles = [&] {
        if (I.indices.empty()) return;
        SDL_SetRenderDrawBlendMode(r, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, nullptr, v, count * 4, I.indices.data(), static_cast<int>(I.indices.size()));
        I.indices.clear();
        ++calls;
    };
    for (int q = 0; q < count; ++q) {
        const SDL_Vertex* c = v + q * 4;
        SDL_FRect rect;
        if (oneColour(c) && asRect(c, rect)) {
            flushTriangles();
            if (!I.fills.empty() && !sameColour(fillColour, c[0].color)) flushFills();
            fillColour = c[0].color;
            I.fills.push_back(rect);
        } else {
            flushFills();
            appendQuad(I.indices, v, q);
        }
    }
    flushFills();
    flushTriangles();
    return calls;
}

void SdlBackend::present() {
    Impl& I = *m_impl;
    if (!I.window) {
        SDL_RenderFlush(I.renderer);
        return;
    }
    SDL_SetRenderTarget(I.renderer, nullptr);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(I.renderer, &ow, &oh);
    if (ow == I.frameW && oh == I.frameH) {
        SDL_RenderCopy(I.renderer, I.frame, nullptr, nullptr);
    } else {
        // The window changed size since the frame was drawn (shown again
        // while the game is stopped): fit the old frame until the next one.
        SDL_SetRenderDrawBlendMode(I.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(I.renderer, 0, 0, 0, 255);
        SDL_RenderClear(I.renderer);
        if (I.frameW > 0 && I.frameH > 0) {
            const float scale = std::min(static_cast<float>(ow) / I.frameW, static_cast<float>(oh) / I.frameH);
            const float w = I.frameW * scale, h = I.frameH * scale;
            const SDL_FRect dst{(ow - w) / 2, (oh - h) / 2, w, h};
            SDL_RenderCopyF(I.renderer, I.frame, nullptr, &dst);
            // Where the picture now sits, for the mouse.
            I.letterbox = SDL_FRect{dst.x + I.frameBox.x * scale, dst.y + I.frameBox.y * scale, I.frameBox.w * scale,
                                    I.frameBox.h * scale};
        }
    }
    SDL_RenderPresent(I.renderer);
}

void SdlBackend::presentAgain() {
    if (m_impl->window) present();
}

void SdlBackend::setWindowTitle(const std::string& title) {
    if (m_impl->window) SDL_SetWindowTitle(m_impl->window, title.c_str());
}

void SdlBackend::toggleFullscreen() {
    if (!m_impl->window) return;
    const bool full = isFullscreen();
    SDL_SetWindowFullscreen(m_impl->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlBackend::isFullscreen() const {
    return m_impl->window && (SDL_GetWindowFlags(m_impl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlBackend::windowToTarget(float wx, float wy, float& tx, float& ty, bool* inside) const {
    const Impl& I = *m_impl;
    if (!I.window || I.letterbox.w <= 0) {
        tx = wx;
        ty = wy;
    } else {
        // Window coordinates to output pixels (they differ on high-dpi screens), then out of the letterbox.
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(I.window, &ww, &wh);
        SDL_GetRendererOutputSize(I.renderer, &ow, &oh);
        const float px = wx * ow / std::max(1, ww), py = wy * oh / std::max(1, wh);
        tx = (px - I.letterbox.x) * m_config.width / I.letterbox.w;
        ty = (py - I.letterbox.y) * m_config.height / I.letterbox.h;
    }
    if (inside) *inside = tx >= 0 && ty >= 0 && tx < m_config.width && ty < m_config.height;
}

void SdlBackend::normalizedToTarget(float nx, float ny, float& tx, float& ty) const {
    if (!m_impl->window) {
        tx = nx * m_config.width;
        ty = ny * m_config.height;
        return;
    }
    int ww = 1, wh = 1;
    SDL_GetWindowSize(m_impl->window, &ww, &wh);
    windowToTarget(nx * ww, ny * wh, tx, ty);
}

void SdlBackend::windowSize(int& w, int& h) const {
    w = m_config.width;
    h = m_config.height;
    if (m_impl->window) SDL_GetWindowSize(m_impl->window, &w, &h);
}

void SdlBackend::post(SyntheticInput what, float wx, float wy, long finger) {
    SDL_Event e;
    SDL_zero(e);
    const Uint32 windowId = 0;
    switch (what) {
        case SyntheticInput::MouseDown:
        case SyntheticInput::MouseUp:
            e.type = what == SyntheticInput::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = windowId;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = what == SyntheticInput::MouseDown ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(std::lround(wx));
            e.button.y = static_cast<Sint32>(std::lround(wy));
            break;
        case SyntheticInput::MouseMove:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = windowId;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = static_cast<Sint32>(std::lround(wx));
            e.motion.y = static_cast<Sint32>(std::lround(wy));
            break;
        case SyntheticInput::FingerDown:
        case SyntheticInput::FingerMove:
        case SyntheticInput::FingerUp:
            e.type = what == SyntheticInput::FingerDown ? SDL_FINGERDOWN
                     : what == SyntheticInput::FingerUp ? SDL_FINGERUP
                                                        : SDL_FINGERMOTION;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = finger;
            e.tfinger.x = wx;
            e.tfinger.y = wy;
            e.tfinger.pressure = 1;
            break;
        case SyntheticInput::Minimise:
        case SyntheticInput::Restore:
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = windowId;
            e.window.event = what == SyntheticInput::Minimise ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
            break;
        case SyntheticInput::Escape:
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = SDLK_ESCAPE;
            e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            break;
        case SyntheticInput::KeyP:
        case SyntheticInput::KeySpace:
        case SyntheticInput::KeyM:
        case SyntheticInput::KeyF11:
        case SyntheticInput::AltEnter:
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = what == SyntheticInput::KeyP       ? SDLK_p
                               : what == SyntheticInput::KeySpace ? SDLK_SPACE
                               : what == SyntheticInput::KeyM     ? SDLK_m
                               : what == SyntheticInput::KeyF11   ? SDLK_F11
                                                                  : SDLK_RETURN;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
            if (what == SyntheticInput::AltEnter) e.key.keysym.mod = KMOD_LALT;
            break;
        case SyntheticInput::FocusLost:
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = windowId;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        case SyntheticInput::Close: e.type = SDL_QUIT; break;
    }
    SDL_PushEvent(&e);
}

bool SdlBackend::readPixels(Image& out) {
    Impl& I = *m_impl;
    out.width = m_config.width;
    out.height = m_config.height;
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    if (I.window) {
        // The window holds the frame at its own size; a screenshot is at the
        // profile's, so the last list is drawn again for it.
        if (!I.lastList) return false;
        if (!I.capture)
            I.capture = SDL_CreateTexture(I.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, out.width,
                                          out.height);
        if (!I.capture) return false;
        SDL_SetRenderTarget(I.renderer, I.capture);
        I.drawList(*I.lastList, I.lastGlToPixels, nullptr);
    }
    const int rc = SDL_RenderReadPixels(I.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4);
    if (I.window) SDL_SetRenderTarget(I.renderer, nullptr);
    if (rc != 0) return false;
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // a frame is opaque
    return true;
}

void* SdlBackend::sdlRenderer() const { return m_impl->renderer; }

void* SdlBackend::sdlTexture(const Texture& texture) const {
    auto* h = static_cast<TextureHandle*>(texture.handle());
    if (!h || h->owner != m_impl->owner || !m_impl->ensureOriginal(*h)) return nullptr;
    return h->texture;
}

bool SdlBackend::openURL(const std::string& url) {
    if (m_config.headless) {
        // Recorded by Device, never opened; said once so a scripted run shows it happened.
        if (!m_toldOfURL) std::fprintf(stderr, "fourwalls: headless: not opening %s\n", url.c_str());
        m_toldOfURL = true;
        return true;
    }
#ifdef __EMSCRIPTEN__
    // In a browser the shipped pages are also served beside the game's page
    // (the data package's file:///assets/NAME is NAME there); each opens in a
    // new tab. Device has already checked the address.
    static const std::string shipped = "file:///assets/";
    const std::string target = url.rfind(shipped, 0) == 0 ? url.substr(shipped.size()) : url;
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, target.c_str());
    return true;
#else
    // SDL starts the desktop's opener directly (no shell sees the address).
    return SDL_OpenURL(url.c_str()) == 0;
#endif
}

// --- image files -----------------------------------------------------------

bool savePNG(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
        std::fprintf(stderr, "fourwalls: nothing to write to %s\n", path.c_str());
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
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
    if (!raw) return false;
    SurfacePtr s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!s) return false;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    SDL_LockSurface(s.get());
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, s->w * 4,
                    out.rgba.data() + static_cast<size_t>(y) * s->w * 4);
    SDL_UnlockSurface(s.get());
    return true;
}

}  // namespace eng
