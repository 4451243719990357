#pragma once
#include <functional>
// The director runs the scene stack and the frame loop. The running scene is
// the top of the stack: it alone gets frame updates (its schedules), rendering
// and touches; scenes below keep their state and resume when popped back.
#include <string>
#include <vector>

#include "platform/Node.h"

namespace eng {

class Backend;
class Renderer;

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisampling = 0;
};

enum class ResolutionPolicy { NoBorder };

class Director {
public:
    static Director& instance();

    // Scene stack.
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const;
    size_t sceneCount() const { return m_stack.size(); }
    // The running scene's first child that is a T (the layer the scene was
    // made for: a dialog, classic mode), or null.
    template <class T>
    T* runningLayer() const {
        Scene* top = getRunningScene();
        if (top == nullptr) return nullptr;
        for (const auto& child : top->getChildren())
            if (auto* layer = dynamic_cast<T*>(child.get())) return layer;
        return nullptr;
    }

    // Frame loop settings.
    void setAnimationInterval(float seconds) { m_interval = seconds; }
    float getAnimationInterval() const { return m_interval; }
    void setDisplayStats(bool on) { m_displayStats = on; }
    bool isDisplayStats() const { return m_displayStats; }
    // Background stops the frame loop; foreground resumes it.
    void stopAnimation() { m_paused = true; }
    void startAnimation() { m_paused = false; }
    bool isAnimating() const { return !m_paused; }

    // The GL view: created once by the application, with context attributes.
    bool hasView() const { return m_hasView; }
    void createView(const std::string& windowName, GLContextAttrs attrs);
    GLContextAttrs contextAttrs() const { return m_attrs; }
    const std::string& viewName() const { return m_viewName; }

    // Sizes. The frame size is the device's pixel size. Without a design
    // resolution the window size in points equals it. With one (no-border
    // policy) the scale is max(frameW/designW, frameH/designH), the window size
    // is the design size, and the visible size/origin are the part of the
    // design area that shows on screen.
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return m_frameSize; }
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // Back to no design resolution: points are frame pixels again.
    void clearDesignResolution() { m_hasDesign = false; }
    float getContentScaleFactor() const { return m_contentScale; }
    void setContentScaleFactor(float f) { m_contentScale = f; }
    // View coordinates (top-left origin, frame pixels) to GL points.
    Vec2 convertToGL(Vec2 viewPoint) const;
    // GL points to frame pixels (top-left origin), for the renderer.
    Affine glToFramePixels() const;

    // One frame: run the running scene's schedules with dt, then render into
    // the renderer (when given), with a shown interstitial's cover on top.
    // Nothing happens while stopped.
    void mainLoop(float dt, Renderer* renderer);
    // While set, every frame runs with the step it returns for the window's
    // measured one (a replay plays its recorded frame times through the
    // whole scene: physics, particles and timers alike).
    std::function<float(float measured)> frameTime;
    unsigned long frameCount() const { return m_frames; }

    // Ends the run: every scene leaves the stack (the running one exits) and
    // is let go, with the ad cover and the touches held by menus or scenes.
    // The runner calls it while its backend still draws; the engine, when it
    // goes.
    void end();

private:
    std::vector<Ref<Scene>> m_stack;
    float m_interval = 1.0f / 60.0f;
    bool m_displayStats = true;
    bool m_paused = false;
    bool m_hasView = false;
    GLContextAttrs m_attrs;
    std::string m_viewName;
    Size m_frameSize{720, 1280};
    Size m_designSize;
    bool m_hasDesign = false;
    float m_designScaleX = 1, m_designScaleY = 1;
    float m_contentScale = 1;
    unsigned long m_frames = 0;
    // Scenes taken off the stack; released at the start of the next frame so a
    // scene may pop itself from its own button handler or schedule.
    std::vector<Ref<Scene>> m_retired;
    // The shown interstitial's picture, drawn over the running scene; made at
    // each show and again when the visible area changes.
    Ref<Node> m_adCover;
    Node* adCover();
};

}  // namespace eng
