/*
 * Hands out pictures by file name and decodes their pixels as late as it can: addImage usually
 * records only the size, and the first handle() call has the backend decode. File textures sit in
 * a registry set owned by the cache and held weakly by them, which also tells them whether the
 * cache still exists. Uses are dated by frame number, and releaseUnused and makeRoom drop pixels
 * by those dates, to be decoded again on demand. The built-in pictures are computed here, have no
 * path and so keep their pixels.
 */
#include "platform/Texture.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "maths/Maths.h"
#include "platform/Backend.h"
#include "platform/Director.h"
#include "platform/Engine.h"
#include "platform/FileUtils.h"

namespace eng {

namespace {
unsigned g_nextTextureId = 1;

Image whiteImage() {
    Image im;
    im.width = im.height = 1;
    im.rgba = {255, 255, 255, 255};
    return im;
}

// The colour is white throughout and only alpha varies, so a vertex colour can tint the result
// freely. At width 64 the samples run from -0.984 to 0.984, never quite touching the rim.
Image whiteAlpha(int w, int h, float (*alphaAt)(float x, float y)) {
    Image im;
    im.width = w;
    im.height = h;
    im.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // -1 to 1 across the picture, sampled at pixel centres.
            const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
            uint8_t* p = &im.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(255.0f * std::clamp(alphaAt(dx, dy), 0.0f, 1.0f)));
        }
    }
    return im;
}

// A round glow: a bell-shaped fall-off that reaches nothing exactly at the
// rim, so neither a bright core nor an edge shows.
float glowAlpha(float dx, float dy) {
    const float r2 = dx * dx + dy * dy;
    if (r2 >= 1.0f) return 0.0f;
    // The exponential alone would still be about 0.04 at the rim; this factor brings it to zero
    // there. At r2 = 0.5 the result is about 0.2 * 0.25 = 0.05.
    const float window = (1.0f - r2) * (1.0f - r2);
    return maths::exp(-3.2f * r2) * window;
}

// A petal pointing along +x: a soft-edged leaf, broad towards its tip and
// narrow at the base, with a brighter middle.
float petalAlpha(float dx, float dy) {
    const float along = (dx + 1.0f) / 2.0f;  // 0 at the base, 1 at the tip
    const float halfWidth = 0.95f * maths::sin(3.14159265f * maths::pow(along, 0.8f));
    // The sine is zero at the base and about zero at the tip; leaving here avoids dividing by such
    // a width.
    if (halfWidth <= 0.0f) return 0.0f;
    const float across = std::fabs(dy) / halfWidth;
    if (across >= 1.0f) return 0.0f;
    // Full strength up to across = 0.75, then a linear fall to zero: 0.9 gives 0.4.
    const float edge = std::clamp((1.0f - across) * 4.0f, 0.0f, 1.0f);
    return edge * (0.75f + 0.25f * (1.0f - across));
}

Image dotImage() { return whiteAlpha(64, 64, glowAlpha); }
Image petalImage() { return whiteAlpha(64, 36, petalAlpha); }
}  // namespace

Texture::Texture(std::shared_ptr<void> handle, int pixelWidth, int pixelHeight, std::string name)
    : m_handle(std::move(handle)),
      m_w(pixelWidth),
      m_h(pixelHeight),
      m_name(std::move(name)),
      m_id(g_nextTextureId++) {}

// Leaves the handle empty; the path is what lets handle() decode later.
Texture::Texture(std::string fullPath, int pixelWidth, int pixelHeight, std::string name)
    : m_w(pixelWidth),
      m_h(pixelHeight),
      m_name(std::move(name)),
      m_path(std::move(fullPath)),
      m_id(g_nextTextureId++) {}

Texture::~Texture() {
    // A texture may outlive the cache; the lock then fails and there is no set to leave.
    if (auto registry = m_registry.lock()) registry->erase(this);
}

void* Texture::handle() const {
    auto registry = m_registry.lock();
    // m_cache is a plain pointer, so it is used only while the registry proves the cache alive.
    TextureCache* cache = registry ? m_cache : nullptr;
    if (cache) m_lastUse = cache->frame();
    // Without a path, after a failed decode or without a cache there is nothing to decode, so the
    // caller gets what is held, possibly null.
    if (m_handle || m_path.empty() || m_failed || !cache) return m_handle.get();
    Backend* b = backend();
    // Not recorded as a failure, so a later call with a backend can still decode.
    if (!b) return nullptr;
    // Done before decoding, so that old pixels go before new ones arrive. This texture holds none
    // yet and cannot be picked itself.
    if (cache) cache->makeRoom(byteSize());
    int w = 0, h = 0;
    std::shared_ptr<void> decoded = b->loadTexture(m_path, w, h);
    if (!decoded || w != m_w || h != m_h) {
        // Laid out at the header's size; pixels of another size would not fit it.
        std::cerr << "fourwalls: picture \"" << m_name << "\" (" << m_path << ") could not be decoded\n";
        // Remembered so that later calls neither decode nor report again.
        m_failed = true;
        return nullptr;
    }
    m_handle = std::move(decoded);
    return m_handle.get();
}

void Texture::noteUse() const {
    if (m_cache && !m_registry.expired()) m_lastUse = m_cache->frame();
}

bool Texture::releasePixels() {
    // Pixels without a path could not be brought back, so they stay.
    if (m_path.empty() || !m_handle) return false;
    m_handle.reset();
    return true;
}

Size Texture::contentSize() const {
    const float f = Director::instance().getContentScaleFactor();
    // A factor of zero or less counts as 1. At factor 2, a picture 200 pixels wide measures 100
    // points.
    const float k = f > 0 ? f : 1.0f;
    return Size(m_w / k, m_h / k);
}

TextureCache& TextureCache::instance() { return Engine::current().textures(); }

// The returned pointer is borrowed: the cache holds the reference, so a caller that keeps the
// texture needs its own Ref. The key is the name as given, not the resolved path.
Texture* TextureCache::addImage(const std::string& fileName) {
    if (Texture* t = find(fileName)) return t;
    const std::string full = FileUtils::instance().fullPathForFilename(fileName);
    if (full.empty()) {
        std::cerr << "fourwalls: picture \"" << fileName << "\" not found in the asset search path\n";
        return nullptr;
    }
    Backend* b = backend();
    if (!b) {
        std::cerr << "fourwalls: cannot load picture \"" << fileName << "\": no backend\n";
        return nullptr;
    }
    int w = 0, h = 0;
    Ref<Texture> tex;
    if (b->pictureSize(full, w, h) && w > 0 && h > 0) {
        tex = make<Texture>(full, w, h, fileName);
    } else {
        // A format whose size cannot be read without decoding: decoded now.
        std::shared_ptr<void> handle = b->loadTexture(full, w, h);
        if (!handle || w <= 0 || h <= 0) {
            std::cerr << "fourwalls: picture \"" << fileName << "\" (" << full << ") could not be decoded\n";
            return nullptr;
        }
        tex = make<Texture>(std::move(handle), w, h, fileName);
        // With the path set, these pixels can also be released and decoded again later.
        tex->m_path = full;
    }
    // Only textures made here are registered, so those from fromImage stay outside the byte count
    // and the releasing.
    tex->m_registry = m_fileTextures;
    tex->m_cache = this;
    tex->m_lastUse = m_frame;
    m_fileTextures->insert(tex.get());
    m_textures[fileName] = tex;
    return tex.get();
}

size_t TextureCache::decodedBytes() const {
    size_t bytes = 0;
    for (const Texture* t : *m_fileTextures)
        if (t->isDecoded()) bytes += t->byteSize();
    return bytes;
}

size_t TextureCache::releaseUnused() {
    size_t freed = 0;
    for (const Texture* t : *m_fileTextures) {
        // Textures used in this frame or the one before are kept: at frame 10, a last use of 9
        // stays and 8 is released.
        if (!t->isDecoded() || t->m_lastUse + 1 >= m_frame) continue;
        freed += t->byteSize();
        const_cast<Texture*>(t)->releasePixels();
    }
    return freed;
}

void TextureCache::makeRoom(size_t bytes) {
    if (m_budget == 0) {
        const Size frame = Director::instance().getFrameSize();
        const size_t screen = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4;
        // Worked out once, on the first call, as one screen of pixels plus 4 MiB but at least 16
        // MiB. A 1920x1080 frame needs about 12.5 million bytes and gets the minimum; 3840x2160
        // gets about 37.4 million.
        m_budget = std::max<size_t>(16u << 20, screen + (4u << 20));
    }
    size_t held = decodedBytes();
    if (held + bytes <= m_budget) return;
    // The longest unused first; nothing the frame being drawn holds (its draw
    // list dated every texture it takes).
    std::vector<const Texture*> idle;
    for (const Texture* t : *m_fileTextures)
        if (t->isDecoded() && t->m_lastUse < m_frame) idle.push_back(t);
    std::sort(idle.begin(), idle.end(), [](const Texture* a, const Texture* b) { return a->m_lastUse < b->m_lastUse; });
    // If the idle textures are not enough, the loop just ends and the caller decodes over budget.
    for (const Texture* t : idle) {
        if (held + bytes <= m_budget) break;
        held -= t->byteSize();
        const_cast<Texture*>(t)->releasePixels();
    }
}

Texture* TextureCache::find(const std::string& fileName) const {
    auto it = m_textures.find(fileName);
    return it == m_textures.end() ? nullptr : it->second.get();
}

// Drops only the cache's reference. A texture held elsewhere lives on, still registered, while the
// next addImage of this name makes a new one.
void TextureCache::removeTextureForKey(const std::string& fileName) { m_textures.erase(fileName); }

void TextureCache::removeAll() {
    m_textures.clear();
    m_white.reset();
    m_dot.reset();
    m_petal.reset();
    m_builtinOwner = nullptr;
}

Ref<Texture> TextureCache::fromImage(const Image& image, const std::string& name) {
    std::shared_ptr<void> handle;
    // Without a backend the texture still gets its size and name, with a null handle.
    if (Backend* b = backend()) handle = b->createTexture(image);
    return make<Texture>(std::move(handle), image.width, image.height, name);
}

Texture* TextureCache::builtin(Ref<Texture>& slot, const char* name, Image (*makeImage)()) {
    if (m_builtinOwner != backend()) {
        // Made by another backend (or none): make them again for this one.
        m_white.reset();
        m_dot.reset();
        m_petal.reset();
        m_builtinOwner = backend();
    }
    // slot refers to one of the three members reset above, so a change of backend always leads to
    // a new picture here.
    if (!slot) slot = fromImage(makeImage(), name);
    return slot.get();
}

Texture* TextureCache::white() {
    Texture* t = builtin(m_white, "<white>", whiteImage);
    // The renderer turns a texture with this mark into a null one, so its quads batch with
    // untextured ones.
    t->setPlainWhite(true);
    return t;
}
Texture* TextureCache::particleDot() { return builtin(m_dot, "<particle-dot>", dotImage); }
Texture* TextureCache::particlePetal() { return builtin(m_petal, "<particle-petal>", petalImage); }

}  // namespace eng
