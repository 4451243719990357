/*
 * Draws a texture as a quad that covers the node's content size. Setting a texture also sets that
 * size, and draw combines the size, the flips and the blend flag into a single addRect call. A
 * sprite without a texture is allowed and draws nothing.
 */
#include "platform/Sprite.h"

#include <cmath>

#include "platform/Director.h"
#include "platform/Renderer.h"

namespace eng {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Ref<Sprite> Sprite::create(const std::string& fileName) {
    Texture* t = TextureCache::instance().addImage(fileName);
    if (!t) return nullptr;
    return createWithTexture(t);
}

Ref<Sprite> Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    auto s = make<Sprite>();
    s->setTexture(texture);
    return s;
}

// A failed load leaves the current picture and size in place.
void Sprite::setTexture(const std::string& fileName) {
    if (Texture* t = TextureCache::instance().addImage(fileName)) setTexture(t);
}

// Null clears the picture and sets the content size to zero.
void Sprite::setTexture(Texture* texture) {
    m_texture = Ref<Texture>(texture);
    setContentSize(texture ? texture->contentSize() : Size{});
}

void Sprite::draw(Renderer& renderer, const Affine& transform, uint32_t) {
    if (!m_texture) return;
    const Size s = getContentSize();
    // A sprite parked far off-screen (more than a window away) is left out:
    // its corners would reach the rasteriser at coordinates it cannot handle.
    const Vec2 centre = transform.apply(Vec2(s.width / 2, s.height / 2));
    const Size window = Director::instance().getWinSize();
    const float reach = (std::fabs(transform.a) + std::fabs(transform.c)) * s.width +
                        (std::fabs(transform.b) + std::fabs(transform.d)) * s.height;
    // An unrotated 100 by 50 sprite at scale 1 has a reach of 150, so with a window 480 wide it is
    // skipped once its centre is more than 720 + 150 = 870 from the window's middle horizontally.
    if (std::fabs(centre.x - window.width / 2) > 1.5f * window.width + reach ||
        std::fabs(centre.y - window.height / 2) > 1.5f * window.height + reach)
        return;
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (m_flipX) std::swap(u0, u1);
    if (m_flipY) std::swap(v0, v1);
    renderer.addRect(m_texture.get(), transform, 0, 0, s.width, s.height,
                     Renderer::vertexColor(getDisplayedColor(), getDisplayedOpacity()),
                     m_additive ? BlendMode::Additive : BlendMode::Alpha, u0, v0, u1, v1);
}

}  // namespace eng
