#pragma once
// A textured quad. Its content size is the texture's size in points; the anchor
// defaults to the centre.
#include <string>

#include "platform/Node.h"
#include "platform/Texture.h"

namespace eng {

class Sprite : public Node {
public:
    Sprite();
    // Null when the picture cannot be loaded (the cache reports the file name).
    static Ref<Sprite> create(const std::string& fileName);
    static Ref<Sprite> createWithTexture(Texture* texture);

    // Switches the picture; the content size follows the new texture.
    void setTexture(const std::string& fileName);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture.get(); }
    // Mirror the picture without touching the transform.
    void setFlippedX(bool f) { m_flipX = f; }
    void setFlippedY(bool f) { m_flipY = f; }
    // Additive blending (glows, halos).
    void setAdditive(bool additive) { m_additive = additive; }

    void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;

private:
    Ref<Texture> m_texture;
    bool m_flipX = false, m_flipY = false;
    bool m_additive = false;
};

}  // namespace eng
