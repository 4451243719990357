#pragma once
// A small scene with one of each of the engine's pieces, laid out on the
// `small` profile (320 x 480) so that tests know where every piece lands in
// frame pixels (top-left origin):
//
//   piece                GL points (origin bottom-left)     frame pixels
//   red DrawNode rect     (20,20)-(120,100)                  x 20..120, y 380..460
//   blue sprite 40x40     centre (240,400)                   x 220..260, y 60..100
//   label "Four Walls"    centre (160,240), white            around (160,240)
//   green button 60x30    centre (250,150)                   x 220..280, y 315..345
//   galaxy particles      at (80,200)                        around (80,280)
//   six yellow sprites    one texture, (20+30i, 300) 10x10   y 175..185 (one batch)
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Director.h"
#include "platform/Engine.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/Node.h"
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"
#include "platform/Touch.h"
#include "tests/support/TempDir.h"

namespace fwsdltest {

inline eng::Image solidImage(int w, int h, eng::Color4B c) {
    eng::Image im;
    im.width = w;
    im.height = h;
    for (int i = 0; i < w * h; ++i) im.rgba.insert(im.rgba.end(), {c.r, c.g, c.b, c.a});
    return im;
}

struct Showcase {
    eng::Ref<eng::Scene> scene;
    eng::Ref<eng::Layer> layer;
    eng::Label* label = nullptr;
    eng::MenuItemImage* button = nullptr;
    eng::ParticleSystem* particles = nullptr;
    eng::Ref<eng::Texture> blue, yellow;
    int buttonPresses = 0;
    std::vector<eng::Vec2> layerTouchesBegan;  // GL points heard by the layer
    int layerTouchesEnded = 0;
};

// A fresh engine for a 320 x 480 device whose assets are in `assetDir`.
std::unique_ptr<eng::Engine> makeEngine(const std::string& assetDir);
// Writes the button pictures into `assetDir` and builds the scene (not run yet).
// Needs a backend (pictures and text are made by it).
std::unique_ptr<Showcase> buildShowcase(const std::string& assetDir);

}  // namespace fwsdltest
