#include "platform/Engine.h"

#include "platform/UsageCheck.h"

namespace eng {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine() {
    if (g_current) FatalUsageError("a second engine was made while one exists");
    g_current = this;
}

Engine::~Engine() {
    // The game first, while every service and single it uses is there; a
    // touch held by a menu or a scene lets go of it.
    m_director.end();
    // Then what the game kept, the latest made first (one may make another
    // as it goes).
    while (!m_singles.empty()) {
        std::shared_ptr<void> last = std::move(m_singles.back().object);
        m_singles.pop_back();
        last.reset();
    }
    g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current) FatalUsageError("an engine service was asked for while no engine exists");
    return *g_current;
}

Engine* Engine::find() { return g_current; }

}  // namespace eng
