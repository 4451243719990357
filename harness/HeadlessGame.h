#pragma once
// The game on the headless engine, driven frame by frame from code: the tests,
// the benchmarks, the soak and the screenshot gallery share it. It is a host:
// it makes an engine of its own (destroyed with it, the game first), sets up
// the director for a device profile, the dpi, the key-value store, the asset
// folder, a fixed random seed and the headless backend, then builds and runs
// Game::scene() exactly as the runner does.
#include <memory>
#include <string>

#include "platform/Director.h"
#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/sdl/Application.h"

class Game;

namespace eng {
class SdlBackend;
class Scene;
}  // namespace eng

namespace harness {

struct HeadlessOptions {
    eng::DeviceProfile device{"phone", 720, 1280, 320};
    unsigned seed = 1;
    std::string assetDir;    // the build's asset folder
    std::string storePath;   // empty: an in-memory store
    bool backend = true;     // false: no pictures are decoded, nothing can be drawn
    bool debugLines = true;  // the paddle's debug line on standard output
};

class HeadlessGame {
public:
    // Makes the engine: none may exist yet.
    explicit HeadlessGame(const HeadlessOptions& options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Builds Game::scene() and makes it the running scene.
    Game& CreateGame();
    Game& game() const { return *m_game; }
    bool hasGame() const { return m_game != nullptr; }

    // One frame at 1/60 s. With `render` the frame's draw list is built and
    // drawn into the off-screen surface.
    void Frame(bool render) { Step(eng::Director::instance().getAnimationInterval(), render); }
    // One frame of `dt` seconds.
    void Step(float dt, bool render);
    void Frames(int count, bool render) {
        for (int i = 0; i < count; ++i) Frame(render);
    }
    // Renders the current state without advancing it.
    void RenderOnly();

    const eng::Renderer& drawList() const { return m_renderer; }
    int lastDrawCalls() const;
    // Writes the last drawn frame as a PNG.
    bool Screenshot(const std::string& path) const;
    eng::SdlBackend* backend() const { return m_backend.get(); }
    eng::Engine& engine() { return m_engine; }
    const HeadlessOptions& options() const { return m_options; }

private:
    HeadlessOptions m_options;
    // Outlives the engine, so that the game and its textures go while the
    // renderer that drew them still exists. Made once the engine is.
    std::unique_ptr<eng::SdlBackend> m_backend;
    eng::Engine m_engine;
    eng::Renderer m_renderer;
    Game* m_game = nullptr;
};

// A device profile by name, or null.
const eng::DeviceProfile* ProfileNamed(const std::string& name);

}  // namespace harness
