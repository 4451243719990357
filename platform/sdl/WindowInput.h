#pragma once
// The window's mouse and fingers as the engine's touches, in the render
// target's pixels (the letterbox bars left out).
#include <SDL.h>

#include <utility>
#include <vector>

#include "platform/Touch.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/TouchInput.h"

namespace eng {

// Mouse and fingers to touches. The mouse is touch 0; fingers take the
// smallest free number from 1 up.
class WindowInput {
public:
    WindowInput(SdlBackend& backend, TouchInput& touches) : m_backend(backend), m_touches(touches) {}

    void mouseDown(float wx, float wy) {
        bool inside = false;
        const Vec2 p = toTarget(wx, wy, &inside);
        if (!inside) return;  // a click on the letterbox bars
        m_mouseDown = true;
        m_touches.began(0, p);
    }
    void mouseMoved(float wx, float wy) {
        if (m_mouseDown) m_touches.moved(0, toTarget(wx, wy, nullptr));
    }
    void mouseUp(float wx, float wy) {
        if (!m_mouseDown) return;
        m_mouseDown = false;
        m_touches.ended(0, toTarget(wx, wy, nullptr));
    }
    void finger(TouchEvent::Phase phase, SDL_FingerID finger, float nx, float ny) {
        Vec2 p;
        m_backend.normalizedToTarget(nx, ny, p.x, p.y);
        if (phase == TouchEvent::Phase::Began) {
            int id = 1;
            while (used(id)) ++id;
            m_fingers.emplace_back(finger, id);
            m_touches.began(id, p);
            return;
        }
        for (auto it = m_fingers.begin(); it != m_fingers.end(); ++it) {
            if (it->first != finger) continue;
            const int id = it->second;
            if (phase != TouchEvent::Phase::Moved) m_fingers.erase(it);
            m_touches.change(phase, id, p);
            return;
        }
    }
    void lost() {
        m_mouseDown = false;
        m_fingers.clear();
    }

private:
    Vec2 toTarget(float wx, float wy, bool* inside) const {
        Vec2 p;
        m_backend.windowToTarget(wx, wy, p.x, p.y, inside);
        return p;
    }
    bool used(int id) const {
        for (const auto& f : m_fingers)
            if (f.second == id) return true;
        return false;
    }
    SdlBackend& m_backend;
    TouchInput& m_touches;
    bool m_mouseDown = false;
    std::vector<std::pair<SDL_FingerID, int>> m_fingers;
};

}  // namespace eng
