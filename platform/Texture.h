#pragma once
// Textures and the texture cache. Pictures are found through the asset search
// path (FileUtils.h) and decoded by the backend; the cache keys them by the
// file name the game asked for. A picture file is decoded when it is first
// drawn: until then its texture knows only its size (read from the file's
// header), which is all that layout needs, and a picture nobody has drawn for
// a while is let go again when decoded pictures pass the cache's budget.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/Ref.h"
#include "platform/Types.h"

namespace eng {

class Backend;
struct Image;
class TextureCache;

class Texture : public RefCounted {
public:
    // `handle` is the backend's own object; `pixelSize` its size in pixels.
    Texture(std::shared_ptr<void> handle, int pixelWidth, int pixelHeight, std::string name);
    // A picture file of a known size, decoded by the backend on first use.
    Texture(std::string fullPath, int pixelWidth, int pixelHeight, std::string name);
    ~Texture() override;
    int pixelWidth() const { return m_w; }
    int pixelHeight() const { return m_h; }
    // Size in points: pixel size divided by the content scale factor.
    Size contentSize() const;
    const std::string& name() const { return m_name; }
    // The backend's object, decoding the file first if it is not decoded
    // (null when that fails; the failure is said once). Counts as a use.
    void* handle() const;
    // Counts as a use in the cache's current frame (a draw list calls it as
    // it takes the texture).
    void noteUse() const;
    // Whether the backend holds the pixels now (made from pixels, or decoded).
    bool isDecoded() const { return m_handle != nullptr; }
    // Made from a picture file, so its pixels can be let go and decoded again.
    bool isFromFile() const { return !m_path.empty(); }
    // Lets the backend's object go (file pictures only; false otherwise); the
    // next use decodes the file again.
    bool releasePixels();
    // The frame of the cache's count in which the texture was last used.
    unsigned long lastUse() const { return m_lastUse; }
    // Bytes the decoded pixels take (4 a pixel).
    size_t byteSize() const { return static_cast<size_t>(m_w) * m_h * 4; }
    // Stable id used to batch quads that share this texture.
    unsigned id() const { return m_id; }
    // Every texel opaque white: a quad on it is its vertex colour alone, so
    // the draw list carries it untextured (backends fill it).
    bool isPlainWhite() const { return m_plainWhite; }
    void setPlainWhite(bool on) { m_plainWhite = on; }

private:
    friend class TextureCache;
    mutable std::shared_ptr<void> m_handle;
    int m_w, m_h;
    std::string m_name;
    std::string m_path;  // the picture file; empty for textures made from pixels
    unsigned m_id;
    bool m_plainWhite = false;
    mutable bool m_failed = false;  // the file could not be decoded: not tried again
    mutable unsigned long m_lastUse = 0;
    // The cache's list of file textures, which this one leaves when it dies
    // (it may outlive the cache, held by a node of a test).
    std::weak_ptr<std::unordered_set<const Texture*>> m_registry;
    TextureCache* m_cache = nullptr;  // valid while m_registry is
};

class TextureCache {
public:
    static TextureCache& instance();
    // Loads (once) and returns the picture; null when the file is missing or
    // unreadable (a message names the file).
    Texture* addImage(const std::string& fileName);
    Texture* find(const std::string& fileName) const;
    void removeTextureForKey(const std::string& fileName);
    void removeAll();
    size_t size() const { return m_textures.size(); }

    // Decoded picture files may take this many bytes before the ones not in
    // the frame being drawn are let go, the longest unused first. 0 (the
    // default) sets it from the frame size when the first picture is decoded:
    // one screen's worth and 4 MB, at least 16 MB, so that one full-screen
    // picture and the small ones of a screen fit, and a second full-screen
    // picture (a dialog's background over a game's) replaces the first.
    void setMemoryBudget(size_t bytes) { m_budget = bytes; }
    size_t memoryBudget() const { return m_budget; }
    // Bytes held by decoded picture files (textures made from pixels not counted).
    size_t decodedBytes() const;
    // Counts a frame drawn: uses are dated by it (the director calls it).
    void beginFrame() { ++m_frame; }
    unsigned long frame() const { return m_frame; }
    // Lets go of every decoded picture file not used in this frame or the one
    // before, as the system asks when memory runs low. Returns the bytes freed.
    size_t releaseUnused();
    // A 1x1 white texture, used for solid shapes.
    Texture* white();
    // Built-in particle pictures made in code: a soft round dot and a petal.
    Texture* particleDot();
    Texture* particlePetal();
    // Makes a texture from pixels through the backend; without a backend the
    // texture has no handle but keeps its size (draw lists still work).
    static Ref<Texture> fromImage(const Image& image, const std::string& name);

private:
    friend class Texture;
    // Before decoding `bytes` more: lets unused pictures go until they fit.
    void makeRoom(size_t bytes);
    Texture* builtin(Ref<Texture>& slot, const char* name, Image (*makeImage)());
    std::unordered_map<std::string, Ref<Texture>> m_textures;
    Ref<Texture> m_white, m_dot, m_petal;
    Backend* m_builtinOwner = nullptr;  // backend that made the built-ins
    // Every living texture made from a file, in the cache or not (a sprite
    // may keep one the cache has dropped).
    std::shared_ptr<std::unordered_set<const Texture*>> m_fileTextures =
        std::make_shared<std::unordered_set<const Texture*>>();
    size_t m_budget = 0;
    unsigned long m_frame = 1;
};

}  // namespace eng
