#pragma once
// What the SDL backend's files share: the texture handle, the backend's
// state and the small geometry helpers that the drawing and the scaled
// copies both use. Private to platform/sdl/.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Renderer.h"
#include "platform/sdl/SdlBackend.h"

namespace eng {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// What Texture::handle() points at for textures made here. The owner id lets
// drawFrame refuse a texture of an earlier backend (its renderer is gone).
struct TextureHandle {
    SDL_Texture* texture = nullptr;  // null until drawn as itself, and while only the scaled copy is kept
    unsigned owner = 0;
    bool opaque = false;        // every texel has alpha 255: drawn without blending
    std::string path;           // the picture file, to decode again; empty for pixels made in code
    int width = 0, height = 0;  // of the picture
    // A large picture drawn at another size than its own is scaled once, into
    // a copy at the size it is drawn (cut to the target), and that copy is
    // what later frames draw: SDL's software renderer would otherwise scale
    // every pixel of it on every frame. The copy is made from the decoded
    // pixels, which are kept until a second frame draws it at the same place
    // (a picture whose size animates is scaled again from them), so such a
    // picture never exists whole as a texture beside its copy.
    struct Placement {
        SDL_FRect dst{0, 0, 0, 0};  // the quad on the target, whole pixels
        SDL_FPoint uv[4]{};         // its corners' texture coordinates, by place: top-left, top-right, bottom-left
        SDL_Rect cut{0, 0, 0, 0};   // the part of the target it covers
        bool operator==(const Placement& o) const {
            for (int i = 0; i < 4; ++i)
                if (uv[i].x != o.uv[i].x || uv[i].y != o.uv[i].y) return false;
            return dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h && cut.x == o.cut.x &&
                   cut.y == o.cut.y && cut.w == o.cut.w && cut.h == o.cut.h;
        }
    };
    SurfacePtr decoded;  // a large picture's pixels as decoded, until it has a texture or a settled copy
    // A large picture whose rows are read from its file as its texture or
    // copy is made: it is never decoded whole, and a new place reads the file
    // again.
    bool streamed = false;
    SDL_Texture* scaled = nullptr;
    bool scaledOpaque = false;  // every pixel of the copy is opaque
    Placement scaledAt;         // where `scaled` belongs
};

// Each backend's id, for TextureHandle::owner.
extern std::atomic<unsigned> g_nextOwner;

// The corners of a core quad (bottom-left, bottom-right, top-right, top-left
// in GL points) as an axis-aligned rectangle in target pixels, when they are one.
inline bool asRect(const SDL_Vertex* v, SDL_FRect& out) {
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

inline bool sameColour(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline bool oneColour(const SDL_Vertex* v) {
    return sameColour(v[0].color, v[1].color) && sameColour(v[0].color, v[2].color) &&
           sameColour(v[0].color, v[3].color);
}

// Appends the two triangles of quad `q` (its first vertex at q * 4), split
// along the diagonal that runs from top-left to bottom-right on screen. SDL's
// software renderer recognises such a pair as a rectangle and copies or
// fills it; the other split makes it rasterise two general triangles, which
// costs several times more for the same pixels.
inline void appendQuad(std::vector<int>& indices, const SDL_Vertex* v, int q) {
    const int b = q * 4;
    const SDL_Vertex* c = v + b;
    const float dx = c[2].position.x - c[0].position.x, dy = c[2].position.y - c[0].position.y;
    if (dx * dy > 0)
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    else
        indices.insert(indices.end(), {b + 3, b + 2, b + 1, b + 3, b + 1, b});
}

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
    // the copy when needed; false when the quad is not one for a copy.
    bool drawScaled(TextureHandle& h, const SDL_Vertex* v, const SDL_Rect& target);
    // The picture's own texture, made from the kept decoded pixels or decoded
    // again.
    bool ensureOriginal(TextureHandle& h);
    // The picture's decoded pixels, decoded again if they were let go.
    bool ensureDecoded(TextureHandle& h);
    bool scalingOnce = true;
};

}  // namespace eng
