/*
 * Sets up an engine from a set of options, then advances and draws a game on it one frame at a
 * time. The constructor must finish before CreateGame, which sets the pointer that game()
 * dereferences. Step and RenderOnly fill the same draw list and hand it to the backend, whose
 * surface Screenshot reads back.
 */
#include "harness/HeadlessGame.h"

#include <stdexcept>

#include "game/GDRandom.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/sdl/SdlBackend.h"

namespace harness {

const eng::DeviceProfile* ProfileNamed(const std::string& name) { return eng::findProfile(name); }

HeadlessGame::HeadlessGame(const HeadlessOptions& options) : m_options(options) {
    auto& director = m_engine.director();
    director.setFrameSize({float(options.device.width), float(options.device.height)});
    eng::Device::setDPI(options.device.dpi);
    auto& store = m_engine.store();
    if (options.storePath.empty())
        store.openInMemory();
    else if (!store.open(options.storePath))
        throw std::runtime_error("cannot open the store " + options.storePath);
    if (!options.assetDir.empty()) m_engine.files().setSearchPaths({options.assetDir});
    const unsigned seed = options.seed;
    GDRandom::SetClock(GDRandom::FrameClock(seed));
    GameData::Instance()->SetDebugLines(options.debugLines);
    if (options.backend) {
        std::string error;
        m_backend = eng::SdlBackend::createHeadless(options.device.width, options.device.height, &error);
        if (!m_backend) throw std::runtime_error("headless backend: " + error);
        m_engine.setBackend(m_backend.get());
    }
}

// Defaulted here because the header only forward-declares SdlBackend, and unique_ptr needs the
// complete type to delete it.
HeadlessGame::~HeadlessGame() = default;

Game& HeadlessGame::CreateGame() {
    eng::Ref<eng::Scene> scene = Game::scene();
    eng::Director::instance().runWithScene(scene.get());
    // m_game owns nothing, so it is good only while the scene lives. A missing child and one of
    // another type both give null here, and both throw.
    m_game = dynamic_cast<Game*>(scene->getChildByTag(0));
    if (!m_game) throw std::runtime_error("Game::scene() holds no Game");
    return *m_game;
}

void HeadlessGame::Step(float dt, bool render) {
    auto& director = eng::Director::instance();
    // Without a backend a render request is ignored, yet the main loop still runs with the same
    // dt.
    const bool draw = render && m_backend;
    director.mainLoop(dt, draw ? &m_renderer : nullptr);
    if (draw) m_backend->drawFrame(m_renderer, director.glToFramePixels());
}

void HeadlessGame::RenderOnly() {
    if (!m_backend) return;
    auto& director = eng::Director::instance();
    // The list is shared with Step, so it is emptied before the scene is visited again.
    m_renderer.clear();
    if (eng::Scene* s = director.getRunningScene()) s->visit(m_renderer, eng::Affine::identity(), 0);
    m_backend->drawFrame(m_renderer, director.glToFramePixels());
}

int HeadlessGame::lastDrawCalls() const { return m_backend ? m_backend->lastDrawCalls() : 0; }

// False when there is no backend, the pixels cannot be read or the file cannot be saved.
bool HeadlessGame::Screenshot(const std::string& path) const {
    eng::Image image;
    return m_backend && m_backend->readPixels(image) && eng::savePNG(image, path);
}

}  // namespace harness
