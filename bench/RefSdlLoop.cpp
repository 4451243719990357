/*
 * Translates a captured draw list into a flat list of commands once, in the constructor, so that
 * drawFrame has nothing to do but replay them as SDL calls. Vertices, indices and rectangles sit
 * in shared arrays in Impl, and the commands point into them by offset. PerBatch makes one command
 * from each batch that has quads; the other kinds examine the quads singly and choose a fill, a
 * copy or triangles. PictureFloor also passes copies through prescale, which may swap in a texture
 * of its own. Commands are replayed in list order, because blending depends on what is already
 * drawn.
 */
#include "bench/RefSdlLoop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "platform/FileUtils.h"
#include "platform/Texture.h"
#include "platform/sdl/SdlBackend.h"

namespace bench {

// One SDL draw call. It holds offsets rather than pointers because the arrays in Impl still grow,
// and may move, while commands are being built. The src, dst and flip fields serve Copy alone.
// Geometry ignores `colour`, as its colours come with the vertices.
struct RefSdlLoop::Command {
    enum class Op { Fill, Copy, Geometry } op = Op::Geometry;
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Color colour{255, 255, 255, 255};
    int first = 0, count = 0;  // Fill: rectangles; Geometry: vertices, then indices below
    int firstIndex = 0, indexCount = 0;
    SDL_Rect src{0, 0, 0, 0};
    SDL_FRect dst{0, 0, 0, 0};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
};

struct RefSdlLoop::Impl {
    // The prescaled copies are the only textures owned here; the others in the commands belong to
    // the backend. This is one reason the backend must outlive the loop: the renderer has to exist
    // still when they are destroyed.
    ~Impl() {
        for (SDL_Texture* t : prescaled) SDL_DestroyTexture(t);
    }
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> prescaled;  // PictureFloor's pictures at the size they are drawn
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_FRect> rects;
};

namespace {

bool SameColour(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Whether the picture file behind a texture is opaque everywhere. Textures
// without a file (text, the built-in particle dots) count as not opaque.
bool PictureIsOpaque(const eng::Texture& texture) {
    const std::string path = eng::FileUtils::instance().fullPathForFilename(texture.name());
    if (path.empty()) return false;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return false;
    // RGBA32 puts the bytes in the order red, green, blue, alpha on either byte order, which is
    // why the alpha is found at x * 4 + 3 below.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    bool opaque = true;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h && opaque; ++y) {
        // Rows are stepped by pitch, since SDL may pad a row beyond its width times 4 bytes.
        const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < s->w && opaque; ++x) opaque = row[x * 4 + 3] == 255;
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return opaque;
}

// The four corners as a straight rectangle on whole pixels (as the backend
// rounds them), with the corner indices of its top-left and bottom-right.
bool StraightRect(SDL_Vertex* v, SDL_FRect& out, int& topLeft, int& bottomRight) {
    // The corners run round the quad, so a straight one has either its 0-3 and 1-2 sides vertical
    // or, after a quarter turn, horizontal. On false the vertices are left untouched; on true they
    // are rounded in place, and a caller that falls back to triangles draws the rounded corners.
    const bool straight = (v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x &&
                           v[0].position.y == v[1].position.y && v[2].position.y == v[3].position.y) ||
                          (v[0].position.y == v[3].position.y && v[1].position.y == v[2].position.y &&
                           v[0].position.x == v[1].position.x && v[2].position.x == v[3].position.x);
    if (!straight) return false;
    for (int c = 0; c < 4; ++c) {
        // Halves go down: 10.5 becomes 10, while 10.75 becomes 11.
        v[c].position.x = std::ceil(v[c].position.x - 0.5f);
        v[c].position.y = std::ceil(v[c].position.y - 0.5f);
    }
    // The corners are found by position, not by number, so the rectangle has no negative size even
    // when mirrored. Corners (10,0), (0,0), (0,5), (10,5) give topLeft 1, bottomRight 3 and the
    // rectangle {0, 0, 10, 5}.
    topLeft = bottomRight = 0;
    for (int c = 1; c < 4; ++c) {
        if (v[c].position.x <= v[topLeft].position.x && v[c].position.y <= v[topLeft].position.y) topLeft = c;
        if (v[c].position.x >= v[bottomRight].position.x && v[c].position.y >= v[bottomRight].position.y)
            bottomRight = c;
    }
    const SDL_FPoint a = v[topLeft].position, b = v[bottomRight].position;
    out = SDL_FRect{a.x, a.y, b.x - a.x, b.y - a.y};
    return true;
}

}  // namespace

RefSdlLoop::RefSdlLoop(Kind kind, eng::SdlBackend& backend, const eng::Renderer& list, const eng::Affine& glToPixels)
    : m_impl(std::make_unique<Impl>()) {
    Impl& I = *m_impl;
    I.renderer = static_cast<SDL_Renderer*>(backend.sdlRenderer());
    if (!I.renderer) throw std::runtime_error("the backend has no renderer");

    const auto& src = list.vertices();
    // Vertices are copied in list order, four to a quad, so quad q starts at q * 4 in this array
    // too.
    I.vertices.reserve(src.size());
    for (const eng::Vertex& v : src) {
        const eng::Vec2 p = glToPixels.apply({v.x, v.y});
        I.vertices.push_back(SDL_Vertex{{p.x, p.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}});
    }

    if (kind == Kind::PerBatch) {
        for (const eng::Batch& b : list.batches()) {
            if (b.quadCount == 0) continue;
            Command c;
            c.texture = b.texture ? static_cast<SDL_Texture*>(backend.sdlTexture(*b.texture)) : nullptr;
            c.blend = b.blend == eng::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            c.first = static_cast<int>(b.firstQuad * 4);
            c.count = static_cast<int>(b.quadCount * 4);
            c.firstIndex = static_cast<int>(I.indices.size());
            // Indices start from 0 again for each batch, because drawFrame passes a vertex pointer
            // already moved to `first`. A batch with firstQuad 5 and quadCount 2 gets first 20,
            // count 8, indices from 0 to 7 and indexCount 12.
            for (unsigned q = 0; q < b.quadCount; ++q) {
                const int base = static_cast<int>(q * 4);
                for (int i : {0, 1, 2, 0, 2, 3}) I.indices.push_back(base + i);
            }
            c.indexCount = static_cast<int>(b.quadCount * 6);
            m_commands.push_back(c);
        }
        // PerBatch ends here, with its vertices left unrounded.
        return;
    }

    // Remembers the answer for each texture, so a picture used by several batches is loaded and
    // scanned once.
    std::map<const eng::Texture*, bool> opaque;
    for (const eng::Batch& b : list.batches()) {
        SDL_Texture* texture = b.texture ? static_cast<SDL_Texture*>(backend.sdlTexture(*b.texture)) : nullptr;
        if (b.texture && !texture) continue;
        int texW = 0, texH = 0;
        // The size is needed to turn texture coordinates from 0 to 1 into source pixels.
        if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
        bool pictureOpaque = false;
        if (b.texture) {
            auto [it, fresh] = opaque.try_emplace(b.texture, false);
            if (fresh) it->second = PictureIsOpaque(*b.texture);
            pictureOpaque = it->second;
        }
        const bool additive = b.blend == eng::BlendMode::Additive;
        for (unsigned q = b.firstQuad; q < b.firstQuad + b.quadCount; ++q) {
            // The vertex array no longer grows at this point, so the pointer stays valid while
            // rectangles and indices are added.
            SDL_Vertex* v = &I.vertices[q * 4];
            if ((v[0].color.a | v[1].color.a | v[2].color.a | v[3].color.a) == 0) continue;  // shows nothing
            // A fill or a copy takes one colour for the whole rectangle, so a quad with differing
            // corners has to go to triangles. It also skips StraightRect and so keeps its
            // unrounded corners.
            const bool oneColour = SameColour(v[0].color, v[1].color) && SameColour(v[0].color, v[2].color) &&
                                   SameColour(v[0].color, v[3].color);
            SDL_FRect rect;
            int tl = 0, br = 0;
            const bool straight = oneColour && StraightRect(v, rect, tl, br);
            const SDL_Color colour = v[0].color;
            const bool opaqueColour = colour.a == 255;
            if (straight && !texture) {
                // At alpha 255 plain blending gives the same pixels as no blending, so the cheaper
                // mode is used. Additive quads keep their mode, since they add to the background
                // even when opaque.
                const SDL_BlendMode mode = additive       ? SDL_BLENDMODE_ADD
                                           : opaqueColour ? SDL_BLENDMODE_NONE
                                                          : SDL_BLENDMODE_BLEND;
                // Only the last command may be extended. Joining an earlier one would change the
                // drawing order, and would also break the rule that a command's rectangles lie
                // side by side from `first`.
                Command* last = m_commands.empty() ? nullptr : &m_commands.back();
                if (!last || last->op != Command::Op::Fill || last->blend != mode ||
                    !SameColour(last->colour, colour)) {
                    Command c;
                    c.op = Command::Op::Fill;
                    c.blend = mode;
                    c.colour = colour;
                    c.first = static_cast<int>(I.rects.size());
                    m_commands.push_back(c);
                    last = &m_commands.back();
                }
                I.rects.push_back(rect);
                ++last->count;
                continue;
            }
            if (straight) {
                // The picture must run along the rectangle: the corner beside
                // the top-left one shares its v (no quarter turn).
                const int right = (tl + 1) % 4;  // a neighbour of the top-left corner
                // The neighbour may lie beside the top-left corner or below it. Beside it, the two
                // must share the vertical texture coordinate; below it, the horizontal one. If
                // they do not, the picture is turned by a quarter, which flips alone cannot
                // express, and the quad goes on to triangles.
                const bool turned = v[right].position.y == v[tl].position.y ? v[right].tex_coord.y != v[tl].tex_coord.y
                                                                            : v[right].tex_coord.x != v[tl].tex_coord.x;
                if (!turned) {
                    const float u0 = v[tl].tex_coord.x, v0 = v[tl].tex_coord.y;
                    const float u1 = v[br].tex_coord.x, v1 = v[br].tex_coord.y;
                    Command c;
                    c.op = Command::Op::Copy;
                    c.texture = texture;
                    // Blending can be dropped only when both the picture and its colour are
                    // opaque, as either one can let the background through.
                    c.blend = additive                        ? SDL_BLENDMODE_ADD
                              : pictureOpaque && opaqueColour ? SDL_BLENDMODE_NONE
                                                              : SDL_BLENDMODE_BLEND;
                    c.colour = colour;
                    // SDL wants a source rectangle of positive size, so the smaller coordinate is
                    // the origin and the direction goes into `flip`. With a texture 200 wide, 0.25
                    // to 0.75 gives x 50 and width 100; 0.75 to 0.25 gives the same rectangle with
                    // a horizontal flip.
                    c.src = SDL_Rect{static_cast<int>(std::lround(std::min(u0, u1) * texW)),
                                     static_cast<int>(std::lround(std::min(v0, v1) * texH)),
                                     static_cast<int>(std::lround(std::fabs(u1 - u0) * texW)),
                                     static_cast<int>(std::lround(std::fabs(v1 - v0) * texH))};
                    c.dst = rect;
                    c.flip = static_cast<SDL_RendererFlip>((u1 < u0 ? SDL_FLIP_HORIZONTAL : 0) |
                                                           (v1 < v0 ? SDL_FLIP_VERTICAL : 0));
                    // Comes after the other fields are filled in, because prescale reads them and
                    // may replace the texture, both rectangles and the flip.
                    if (kind == Kind::PictureFloor && !additive) prescale(I, c);
                    m_commands.push_back(c);
                    continue;
                }
            }
            // Triangles; runs of one texture and blend share a call.
            const SDL_BlendMode mode = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            Command* last = m_commands.empty() ? nullptr : &m_commands.back();
            // The vertices of one call must be contiguous, so a quad left out in between ends the
            // run. With quads 0 and 1 in a command and quad 2 invisible, first + count is 8 but
            // quad 3 starts at 12, and a new command begins.
            if (!last || last->op != Command::Op::Geometry || last->texture != texture || last->blend != mode ||
                last->first + last->count != static_cast<int>(q * 4)) {
                Command c;
                c.op = Command::Op::Geometry;
                c.texture = texture;
                c.blend = mode;
                c.first = static_cast<int>(q * 4);
                c.firstIndex = static_cast<int>(I.indices.size());
                m_commands.push_back(c);
                last = &m_commands.back();
            }
            // Indices count from the command's first vertex: the second quad of a run has base 4
            // and adds 4, 5, 6, 4, 6, 7.
            const int base = last->count;
            for (int i : {0, 1, 2, 0, 2, 3}) I.indices.push_back(base + i);
            last->count += 4;
            last->indexCount += 6;
        }
    }
}

// PictureFloor: a large picture drawn at another size becomes a copy of a
// texture made ahead of time at that size, cut to the target.
void RefSdlLoop::prescale(Impl& I, Command& c) {
    int targetW = 0, targetH = 0;
    SDL_GetRendererOutputSize(I.renderer, &targetW, &targetH);
    // There is no scaling to save when source and target sizes agree.
    if (std::lround(c.dst.w) == c.src.w && std::lround(c.dst.h) == c.src.h) return;  // at its own size
    const SDL_Rect whole{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                         static_cast<int>(c.dst.h)};
    const SDL_Rect target{0, 0, targetW, targetH};
    SDL_Rect cut;
    // The visible part must cover at least an eighth of the target. On 1920 by 1080 that is 259200
    // pixels, so a part of 480 by 540 just qualifies. Smaller pictures keep their scaled copy.
    if (!SDL_IntersectRect(&whole, &target, &cut) || static_cast<long>(cut.w) * cut.h * 8 < long(targetW) * targetH)
        return;
    Uint32 format = 0;
    SDL_QueryTexture(c.texture, &format, nullptr, nullptr, nullptr);
    SDL_Texture* copy = SDL_CreateTexture(I.renderer, format, SDL_TEXTUREACCESS_TARGET, cut.w, cut.h);
    // Without a new texture the command stays as it was and is drawn scaled.
    if (!copy) return;
    SDL_Texture* before = SDL_GetRenderTarget(I.renderer);
    SDL_SetRenderTarget(I.renderer, copy);
    // With blending off the picture's pixels, alpha included, replace whatever the new texture
    // holds. The command's own blend mode and colour are applied later, when drawFrame draws the
    // copy.
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
    // Moves the picture so that the corner of the cut lands at 0,0. A picture at x -100 and 2000
    // wide on a target 1920 wide is cut to x 0 and width 1900; it is drawn at -100, and its first
    // 100 columns fall outside the copy.
    const SDL_FRect at{c.dst.x - cut.x, c.dst.y - cut.y, c.dst.w, c.dst.h};
    SDL_RenderCopyExF(I.renderer, c.texture, &c.src, &at, 0, nullptr, c.flip);
    SDL_RenderFlush(I.renderer);
    // The caller's render target is put back, or later drawing would land in the copy.
    SDL_SetRenderTarget(I.renderer, before);
    I.prescaled.push_back(copy);
    c.texture = copy;
    c.src = SDL_Rect{0, 0, cut.w, cut.h};
    c.dst = SDL_FRect{float(cut.x), float(cut.y), float(cut.w), float(cut.h)};
    // The flip is already in the copy's pixels; leaving it set would mirror the picture back.
    c.flip = SDL_FLIP_NONE;
}

// Defined here because Impl and Command are incomplete types in the header, and destroying the
// members needs their full definitions.
RefSdlLoop::~RefSdlLoop() = default;

// The clear at the start of a frame is not included.
int RefSdlLoop::drawCalls() const { return static_cast<int>(m_commands.size()); }

// Draws to whatever render target is current, so the caller has to set it first.
void RefSdlLoop::drawFrame() {
    Impl& I = *m_impl;
    SDL_Renderer* r = I.renderer;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const Command& c : m_commands) {
        switch (c.op) {
            case Command::Op::Fill:
                SDL_SetRenderDrawBlendMode(r, c.blend);
                SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
                SDL_RenderFillRectsF(r, I.rects.data() + c.first, c.count);
                break;
            case Command::Op::Copy:
                // Blend mode and tint stay with a texture between calls, and one texture may serve
                // commands that differ in them, so they are set afresh for each copy.
                SDL_SetTextureBlendMode(c.texture, c.blend);
                SDL_SetTextureColorMod(c.texture, c.colour.r, c.colour.g, c.colour.b);
                SDL_SetTextureAlphaMod(c.texture, c.colour.a);
                if (c.flip == SDL_FLIP_NONE)
                    SDL_RenderCopyF(r, c.texture, &c.src, &c.dst);
                else
                    SDL_RenderCopyExF(r, c.texture, &c.src, &c.dst, 0, nullptr, c.flip);
                // The backend's triangles take their colour from the vertices alone.
                SDL_SetTextureColorMod(c.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(c.texture, 255);
                break;
            case Command::Op::Geometry:
                if (c.texture)
                    SDL_SetTextureBlendMode(c.texture, c.blend);
                else
                    SDL_SetRenderDrawBlendMode(r, c.blend);
                // Both pointers are moved to the command's own part of the arrays, which is why
                // its indices count from 0.
                SDL_RenderGeometry(r, c.texture, I.vertices.data() + c.first, c.count, I.indices.data() + c.firstIndex,
                                   c.indexCount);
                break;
        }
    }
    // SDL may queue draw calls; flushing here makes their submission part of this frame's time.
    SDL_RenderFlush(r);
}

}  // namespace bench
