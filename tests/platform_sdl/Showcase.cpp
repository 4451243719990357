/*
 * Builds the engine and a fixed scene that tests can draw, touch and compare pixel by pixel.
 * makeEngine comes first and with the same directory, since buildShowcase loads its button
 * pictures by bare name through the search path set there. All the pieces hang under one layer,
 * with child orders rising from the rectangle to the dots. Touch and menu callbacks write into the
 * returned Showcase, so it must live for as long as touches can arrive.
 */
#include "Showcase.h"

#include "platform/Ads.h"
#include "platform/DrawNode.h"
#include "platform/FileUtils.h"
#include "platform/Texture.h"
#include "platform/sdl/SdlBackend.h"

#include <gtest/gtest.h>

namespace fwsdltest {

std::unique_ptr<eng::Engine> makeEngine(const std::string& assetDir) {
    auto engine = std::make_unique<eng::Engine>();
    engine->director().setFrameSize(eng::Size(320, 480));
    engine->files().setSearchPaths({assetDir});
    return engine;
}

std::unique_ptr<Showcase> buildShowcase(const std::string& assetDir) {
    using namespace eng;
    auto owned = std::make_unique<Showcase>();
    // The callbacks below capture this reference. It stays valid after the return because moving
    // the unique_ptr does not move the object it owns.
    Showcase& s = *owned;
    // The path is plain concatenation, so assetDir must end in a slash.
    savePNG(solidImage(60, 30, {0, 200, 0, 255}), assetDir + "button.png");
    savePNG(solidImage(60, 30, {0, 120, 0, 255}), assetDir + "button-pressed.png");

    s.scene = make<Scene>();
    s.layer = make<Layer>();
    s.scene->addChild(s.layer.get(), 1, 0);

    auto rect = DrawNode::create();
    rect->drawSolidRect(Vec2(20, 20), Vec2(120, 100), Color4F{1, 0, 0, 1});
    s.layer->addChild(rect.get(), 0);

    s.blue = TextureCache::fromImage(solidImage(40, 40, {0, 0, 255, 255}), "blue");
    auto sprite = Sprite::createWithTexture(s.blue.get());
    sprite->setPosition(240, 400);
    s.layer->addChild(sprite.get(), 1);

    auto label = Label::createWithTTF("Four Walls", FW_TEST_FONT, 32);
    // Without a label the scene is still built and s.label stays null, so tests must check it
    // before use.
    if (label) {
        label->setPosition(160, 240);
        s.layer->addChild(label.get(), 2);
        s.label = label.get();
    }

    auto menu = Menu::create();
    auto item = MenuItemImage::create("button.png", "button-pressed.png", [&s](MenuItemImage*) { ++s.buttonPresses; });
    if (item) {
        // GL y 150 is frame y 480 - 150 = 330, so a scripted tap at (250, 330) hits the button's
        // centre.
        item->setPosition(250, 150);
        menu->addItem(item.get());
        s.button = item.get();
    }
    s.layer->addChild(menu.get(), 3);

    auto particles = ParticleSystem::create(ParticlePreset::Galaxy);
    particles->setPosition(80, 200);
    s.layer->addChild(particles.get(), 4);
    s.particles = particles.get();

    s.yellow = TextureCache::fromImage(solidImage(10, 10, {255, 255, 0, 255}), "yellow");
    for (int i = 0; i < 6; ++i) {
        auto dot = Sprite::createWithTexture(s.yellow.get());
        dot->setPosition(20.0f + 30 * i, 300);
        s.layer->addChild(dot.get(), 5);
    }

    auto listener = TouchListenerAllAtOnce::create();
    listener->onTouchesBegan = [&s](const std::vector<Touch*>& touches, TouchEvent*) {
        for (Touch* t : touches) s.layerTouchesBegan.push_back(t->getLocation());
    };
    listener->onTouchesEnded = [&s](const std::vector<Touch*>& touches, TouchEvent*) {
        s.layerTouchesEnded += static_cast<int>(touches.size());
    };
    EventDispatcher::instance().addEventListenerWithSceneGraphPriority(listener, s.layer.get());
    return owned;
}

}  // namespace fwsdltest
