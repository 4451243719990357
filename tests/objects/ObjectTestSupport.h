#pragma once
// Shared pieces of the play-field object tests: named devices, a fixture that
// runs a started game on one of them, and small helpers for bodies and sprites.
#include <box2d/box2d.h>

#include <ostream>
#include <string>

#include "game/Constants.h"
#include "game/Game.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "tests/support/GameFixture.h"

namespace objtest {

struct Device {
    const char* name;
    float width;
    float height;
    int dpi;
};

// Readable test names and failure messages.
inline void PrintTo(const Device& device, std::ostream* out) {
    *out << device.name << " " << device.width << "x" << device.height << " at " << device.dpi << " dpi";
}

inline constexpr Device kPhone{"phone", 720, 1280, 320};
inline constexpr Device kSmall{"small", 320, 480, 160};
inline constexpr Device kPhoneHd{"phoneHd", 1080, 1920, 420};
inline constexpr Device kTablet{"tablet", 1200, 1600, 240};

inline constexpr float kFrame = 1.0f / 60.0f;

inline fwtest::FixtureOptions OptionsFor(const Device& device) {
    fwtest::FixtureOptions options;
    options.width = device.width;
    options.height = device.height;
    options.dpi = device.dpi;
    return options;
}

// A game started the way the menus start one, on the phone unless told otherwise.
class StartedGame : public fwtest::GameFixture {
protected:
    virtual Device TheDevice() const { return kPhone; }
    fwtest::FixtureOptions Options() const override { return OptionsFor(TheDevice()); }
    void SetUp() override {
        GameFixture::SetUp();
        StartGame();
    }
    float Width() const { return TheDevice().width; }
    float Height() const { return TheDevice().height; }
};

// Body placement and reading in points.
inline void PlaceAt(b2Body& body, float x, float y) { body.SetTransform(b2Vec2(x / PTM_RATIO, y / PTM_RATIO), 0); }
inline float PointsX(const b2Body& body) { return body.GetPosition().x * PTM_RATIO; }
inline float PointsY(const b2Body& body) { return body.GetPosition().y * PTM_RATIO; }

inline std::string PictureOf(const eng::Sprite& sprite) {
    return sprite.getTexture() ? sprite.getTexture()->name() : std::string("<none>");
}

// Number of frames of `dt` whose running float sum first reaches `seconds`,
// summed the way the game sums frame times.
inline int FramesToReach(float seconds, float dt = kFrame) {
    float sum = 0;
    int frames = 0;
    while (sum < seconds) {
        sum += dt;
        ++frames;
    }
    return frames;
}

}  // namespace objtest
