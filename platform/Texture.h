#pragma once
// Textures and the texture cache. Pictures are found through the asset search
// path (FileUtils.h) and decoded by the backend; the cache keys them by the
// file name the game asked for.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/Ref.h"
#include "platform/Types.h"

namespace eng {

class Backend;
struct Image;

class Texture : public RefCounted {
public:
    // `handle` is the backend's own object; `pixelSize` its size in pixels.
    Texture(std::shared_ptr<void> handle, int pixelWidth, int pixelHeight, std::string name);
    int pixelWidth() const { return m_w; }
    int pixelHeight() const { return m_h; }
    // Size in points: pixel size divided by the content scale factor.
    Size contentSize() const;
    const std::string& name() const { return m_name; }
    void* handle() const { return m_handle.get(); }
    // Stable id used to batch quads that share this texture.
    unsigned id() const { return m_id; }
    // Every texel opaque white: a quad on it is its vertex colour alone, so
    // the draw list carries it untextured (backends fill it).
    bool isPlainWhite() const { return m_plainWhite; }
    void setPlainWhite(bool on) { m_plainWhite = on; }

private:
    std::shared_ptr<void> m_handle;
    int m_w, m_h;
    std::string m_name;
    unsigned m_id;
    bool m_plainWhite = false;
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
    // A 1x1 white texture, used for solid shapes.
    Texture* white();
    // Built-in particle pictures made in code: a soft round dot and a petal.
    Texture* particleDot();
    Texture* particlePetal();
    // Makes a texture from pixels through the backend; without a backend the
    // texture has no handle but keeps its size (draw lists still work).
    static Ref<Texture> fromImage(const Image& image, const std::string& name);

private:
    Texture* builtin(Ref<Texture>& slot, const char* name, Image (*makeImage)());
    std::unordered_map<std::string, Ref<Texture>> m_textures;
    Ref<Texture> m_white, m_dot, m_petal;
    Backend* m_builtinOwner = nullptr;  // backend that made the built-ins
};

}  // namespace eng
