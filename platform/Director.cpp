/*
 * Drives the game frame by frame: mainLoop ticks the running scene's schedules, updates the ads,
 * then draws the scene and any ad cover. The scene stack decides which scene that is, and each
 * change pairs onExit on the old top with onEnter on the new one. Scenes taken off by runWithScene
 * or popScene wait in m_retired until the next unpaused frame. The size methods share the design
 * size and one scale, from which both point conversions are derived.
 */
#include "platform/Director.h"

#include <algorithm>

#include "platform/AdCover.h"
#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/Scheduler.h"
#include "platform/Texture.h"
#include "platform/Touch.h"

namespace eng {

Director& Director::instance() { return Engine::current().director(); }

// ---- scene stack ----

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (!m_stack.empty()) {
        // Replaces the running scene.
        Ref<Scene> old = m_stack.back();
        // A scene that is not running has had its onExit already, so it must not get a second one.
        if (old->isRunning()) old->onExit();
        m_stack.pop_back();
        m_retired.push_back(old);
    }
    m_stack.push_back(Ref<Scene>(scene));
    scene->onEnter();
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    // The covered scene exits but stays on the stack; popScene enters it again.
    if (!m_stack.empty() && m_stack.back()->isRunning()) m_stack.back()->onExit();
    m_stack.push_back(Ref<Scene>(scene));
    scene->onEnter();
}

void Director::popScene() {
    if (m_stack.empty()) return;
    Ref<Scene> top = m_stack.back();
    if (top->isRunning()) top->onExit();
    m_stack.pop_back();
    m_retired.push_back(top);
    // Popping the last scene leaves the stack empty, and getRunningScene then returns null.
    if (!m_stack.empty() && !m_stack.back()->isRunning()) m_stack.back()->onEnter();
}

Scene* Director::getRunningScene() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }

// ---- view and sizes ----

void Director::createView(const std::string& windowName, GLContextAttrs attrs) {
    m_viewName = windowName;
    m_attrs = attrs;
    m_hasView = true;
}

void Director::setFrameSize(Size pixels) {
    m_frameSize = pixels;
    // The scale depends on the frame size, so a resize has to derive it again from the same design
    // size.
    if (m_hasDesign) setDesignResolutionSize(m_designSize.width, m_designSize.height, ResolutionPolicy::NoBorder);
}

Size Director::getWinSize() const { return m_hasDesign ? m_designSize : m_frameSize; }

Size Director::getVisibleSize() const {
    if (!m_hasDesign) return m_frameSize;
    // With a 640x960 design in a 720x1280 frame the scale is max(1.125, 1.333) = 1.333, so 540x960
    // points are visible.
    return Size(m_frameSize.width / m_designScaleX, m_frameSize.height / m_designScaleY);
}

Vec2 Director::getVisibleOrigin() const {
    if (!m_hasDesign) return {};
    const Size v = getVisibleSize();
    // The crop is split evenly between both sides: for 540 visible of 640 points, the origin is at
    // x = 50.
    return {(m_designSize.width - v.width) / 2, (m_designSize.height - v.height) / 2};
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    // A size that is not positive is ignored and leaves the earlier setting in force; it would
    // otherwise be divided by below.
    if (width <= 0 || height <= 0) return;
    m_designSize = Size(width, height);
    m_hasDesign = true;
    // No border: fill the frame, cropping the design area on one axis.
    const float s = std::max(m_frameSize.width / width, m_frameSize.height / height);
    m_designScaleX = m_designScaleY = s;
}

Vec2 Director::convertToGL(Vec2 viewPoint) const {
    if (!m_hasDesign) return {viewPoint.x, m_frameSize.height - viewPoint.y};
    const Vec2 o = getVisibleOrigin();
    // The y axis flips, since view points count from the top and GL points from the bottom. In the
    // 640x960 example, view point (0, 0) becomes (50, 960).
    return {viewPoint.x / m_designScaleX + o.x, (m_frameSize.height - viewPoint.y) / m_designScaleY + o.y};
}

Affine Director::glToFramePixels() const {
    // px = (gx - ox) * s; py = frameH - (gy - oy) * s
    const Vec2 o = getVisibleOrigin();
    const float sx = m_hasDesign ? m_designScaleX : 1.0f, sy = m_hasDesign ? m_designScaleY : 1.0f;
    Affine t;
    t.a = sx;
    t.b = 0;
    t.c = 0;
    t.d = -sy;
    t.tx = -o.x * sx;
    t.ty = m_frameSize.height + o.y * sy;
    return t;
}

// ---- frame loop ----

void Director::mainLoop(float dt, Renderer* renderer) {
    if (m_paused) return;
    if (frameTime) dt = frameTime(dt);
    // Must come before the tick: a scene popped during this tick then outlives the handler that
    // popped it, until the next frame.
    m_retired.clear();
    Scheduler::instance().tick(dt, getRunningScene());
    AdPlugin::instance().update(dt);
    if (renderer) {
        TextureCache::instance().beginFrame();  // uses are dated by drawn frames
        renderer->clear();
        // Asked for again after the tick, which may have changed the stack.
        if (Scene* s = getRunningScene()) s->visit(*renderer, Affine::identity(), 0);
        if (AdPlugin::instance().isShowing())
            adCover()->visit(*renderer, Affine::identity(), 0);
        else
            m_adCover.reset();  // each show builds its own, from the configuration of the day
    }
    ++m_frames;
}

Node* Director::adCover() {
    const Vec2 origin = getVisibleOrigin();
    const Size visible = getVisibleSize();
    auto* cover = static_cast<AdCover*>(m_adCover.get());
    // A resize during a show changes the visible area, so the cover is rebuilt to fit; otherwise
    // the same one is drawn each frame.
    if (!cover || cover->coveredOrigin() != origin || cover->coveredSize() != visible) {
        m_adCover = AdCover::create(AdPlugin::instance().config(), origin, visible);
    }
    return m_adCover.get();
}

void Director::end() {
    // Unlike popScene, the scenes below are not entered again on the way down. The local reference
    // keeps each scene alive through its onExit.
    while (!m_stack.empty()) {
        Ref<Scene> top = m_stack.back();
        if (top->isRunning()) top->onExit();
        m_stack.pop_back();
    }
    m_retired.clear();
    m_adCover.reset();
    EventDispatcher::instance().resetClaims();
}

}  // namespace eng
