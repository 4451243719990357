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

#include "platform/Renderer.h"
#include "platform/Texture.h"

namespace eng {

namespace {

// What Texture::handle() points at for textures made here. The owner id lets
// drawFrame refuse a texture of an earlier backend (its renderer is gone).
struct TextureHandle {
    SDL_Texture* texture = nullptr;
    unsigned owner = 0;
    bool opaque = false;  // every texel has alpha 255: drawn without blending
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
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_FRect> fills;
    SDL_FRect frameBox{0, 0, 0, 0};   // window: where the picture sits in the frame texture
    SDL_FRect letterbox{0, 0, 0, 0};  // window: where it sits in the window, in output pixels

    int drawList(const Renderer& list, const Affine& toPixels, const SDL_FRect* clip);
    int drawSolid(const SDL_Vertex* v, int count, BlendMode blend);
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
    if (backend() == this) setBackend(nullptr);
    // Cached textures die with the renderer that made them.
    TextureCache::instance().removeAll();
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
                                         bool opaque) {
    std::weak_ptr<int> token = alive;
    auto* handle = new TextureHandle{texture, owner, opaque};
    return std::shared_ptr<void>(handle, [token](void* p) {
        auto* h = static_cast<TextureHandle*>(p);
        if (token.lock()) SDL_DestroyTexture(h->texture);
        delete h;
    });
}

std::shared_ptr<void> SdlBackend::loadTexture(const std::string& fullPath, int& width, int& height) {
    SurfacePtr surface(IMG_Load(fullPath.c_str()));
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_impl->renderer, surface.get());
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    width = surface->w;
    height = surface->h;
    return wrapTexture(texture, m_impl->owner, m_impl->alive, surfaceOpaque(surface.get()));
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
    if (clip) {
        const SDL_Rect box{static_cast<int>(clip->x), static_cast<int>(clip->y), static_cast<int>(std::lround(clip->w)),
                           static_cast<int>(std::lround(clip->h))};
        SDL_RenderSetClipRect(r, &box);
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
    return h && h->owner == m_impl->owner ? h->texture : nullptr;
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
