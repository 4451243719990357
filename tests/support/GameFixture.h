#pragma once
// Shared test fixture: a headless engine running one Game scene.
//
// Each test gets a fresh engine (the harness makes it and destroys it): the
// director given the chosen window size, the device dpi set, an in-memory key-value store, the asset
// folder of the build on the FileUtils search path, the random seed fixed
// through GDRandom's clock, and the headless backend (so pictures, labels and
// screenshots behave as in the runner). SetUp then builds Game::scene() and
// runs it as the director's scene, unless the options say otherwise.
//
//   class MyTest : public fwtest::GameFixture {};            // phone, 720 x 1280 at 320 dpi
//   TEST_F(MyTest, Something) { step(150); touchBegan(100, 200); ... game().GetScore(); }
//
// To change the device or prepare the store first:
//
//   class SmallTest : public fwtest::GameFixture {
//       fwtest::FixtureOptions Options() const override { return {.width = 320, .height = 480, .dpi = 160}; }
//       void BeforeGame() override { progress::Set(progress::BackgroundSelected, 4); }
//   };
//
// or set createGame = false and call CreateGame() inside the test.
// Touch helpers take GL coordinates (origin bottom-left, points) and send the
// events through the engine's event dispatcher, as the backends do.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness/HeadlessGame.h"
#include "game/Game.h"
#include "platform/Backend.h"
#include "platform/Director.h"
#include "platform/KeyValueStore.h"
#include "platform/Node.h"

namespace fwtest {

struct FixtureOptions {
    float width = 720;
    float height = 1280;
    int dpi = 320;
    unsigned seed = 20240101u;
    bool createGame = true;  // build and run Game::scene() in SetUp
    bool backend = true;     // install the headless backend (pictures load, screenshots work)
    std::string storePath;   // a store file (kept between harnesses); empty: in memory
};

// The default options on a screen of this size and density.
inline FixtureOptions ScreenOptions(float width, float height, int dpi) {
    FixtureOptions o;
    o.width = width;
    o.height = height;
    o.dpi = dpi;
    return o;
}

// The shared headless game, plus what tests need on top of it: GL-coordinate
// touches and pixel read-back. One at a time, like the engine it makes.
// Usable without gtest.
class GameHarness {
public:
    explicit GameHarness(const FixtureOptions& options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Builds Game::scene() and runs it as the director's scene.
    Game& CreateGame() { return m_headless->CreateGame(); }
    bool hasGame() const { return m_headless->hasGame(); }
    Game& game() const { return m_headless->game(); }

    // n frames at dt 1/60 (rendered into the headless backend when it exists).
    void step(int frames = 1, float dt = 1.0f / 60.0f);
    // Leaves the title screen and starts a game the way the menus do
    // (Game::BeginGame).
    void StartGame(bool extreme = false);

    // Touches in GL coordinates.
    void touchBegan(float x, float y, int id = 0);
    void touchMoved(float x, float y, int id = 0);
    void touchEnded(float x, float y, int id = 0);
    void touchesBegan(const std::vector<eng::Vec2>& points);
    void touchesEnded(const std::vector<eng::Vec2>& points);

    // Draws the current state again without advancing it.
    void RenderOnly() { m_headless->RenderOnly(); }
    // The last rendered frame (RGBA, rows top to bottom); false without a backend.
    bool readFrame(eng::Image& out);
    // Writes a PNG of the last rendered frame; false without a backend.
    bool screenshot(const std::string& path);

    const FixtureOptions& options() const { return m_options; }

private:
    eng::Vec2 toView(float x, float y) const;
    FixtureOptions m_options;
    std::unique_ptr<harness::HeadlessGame> m_headless;
};

class GameFixture : public ::testing::Test {
protected:
    virtual FixtureOptions Options() const { return {}; }
    // Runs after the engine is ready and before the Game is built.
    virtual void BeforeGame() {}

    void SetUp() override;
    void TearDown() override;

    Game& CreateGame() { return m_harness->CreateGame(); }
    Game& game() const { return m_harness->game(); }
    GameHarness& harness() const { return *m_harness; }
    void step(int frames = 1) { m_harness->step(frames); }
    void StartGame(bool extreme = false) { m_harness->StartGame(extreme); }
    void touchBegan(float x, float y, int id = 0) { m_harness->touchBegan(x, y, id); }
    void touchMoved(float x, float y, int id = 0) { m_harness->touchMoved(x, y, id); }
    void touchEnded(float x, float y, int id = 0) { m_harness->touchEnded(x, y, id); }
    eng::KeyValueStore& store() const { return eng::KeyValueStore::instance(); }

private:
    std::unique_ptr<GameHarness> m_harness;
};

}  // namespace fwtest
