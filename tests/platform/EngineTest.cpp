// The engine's one owner: what it makes, the order it takes things down in,
// and the loud failure when a service is asked for outside any engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Node.h"

namespace {

// Records, as it goes, what the engine still holds at that moment.
struct Witness {
    std::vector<std::string>* log;
    std::string name;
    ~Witness() {
        eng::Engine* engine = eng::Engine::find();
        const std::string scenes = engine ? std::to_string(engine->director().sceneCount()) : "no engine";
        log->push_back(name + " goes, scenes " + scenes);
    }
};
struct First : Witness {};
struct Second : Witness {};

// A node on the running scene that notes when it goes.
class Marker : public eng::Node {
public:
    explicit Marker(std::vector<std::string>* log) : m_log(log) {}
    ~Marker() override { m_log->push_back("scene node goes"); }

private:
    std::vector<std::string>* m_log;
};

}  // namespace

TEST(Engine, TheGameGoesFirstThenItsSinglesLatestFirstWhileTheServicesStillServe) {
    std::vector<std::string> log;
    {
        eng::Engine engine;
        EXPECT_EQ(&eng::Engine::current(), &engine);
        EXPECT_EQ(&eng::Director::instance(), &engine.director());
        First& first = engine.single<First>([&] { return std::make_shared<First>(First{{&log, "first"}}); });
        Second& second = engine.single<Second>([&] { return std::make_shared<Second>(Second{{&log, "second"}}); });
        // Asked again, the same object; the maker is not called.
        EXPECT_EQ(&engine.single<First>([]() -> std::shared_ptr<First> { return nullptr; }), &first);
        EXPECT_NE(static_cast<void*>(&first), static_cast<void*>(&second));

        auto scene = eng::make<eng::Scene>();
        auto marker = eng::make<Marker>(&log);
        marker->schedule([](float) {}, "tick");
        scene->addChild(marker.get());
        engine.director().runWithScene(scene.get());
        log.clear();  // the temporaries made above
    }
    EXPECT_EQ(log, (std::vector<std::string>{"scene node goes", "second goes, scenes 0", "first goes, scenes 0"}));
    EXPECT_EQ(eng::Engine::find(), nullptr);
}

TEST(Engine, EachEngineStartsFresh) {
    {
        eng::Engine engine;
        eng::Device::setDPI(420);
        engine.ads().setGDPR(false);
        engine.store().setIntegerForKey("k", 7);
    }
    eng::Engine engine;
    EXPECT_EQ(eng::Device::getDPI(), 160);
    EXPECT_TRUE(engine.ads().calls().empty());
    EXPECT_FALSE(engine.store().hasKey("k"));
}

TEST(EngineDeathTest, AServiceWithNoEngineOrASecondEngineStopsTheProgram) {
    // The child forks without a new exec: under qemu-user a re-executed test
    // binary is not recognised as a program.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_DEATH(eng::Director::instance(), "an engine service was asked for while no engine exists");
    EXPECT_DEATH(
        {
            eng::Engine engine;
            eng::Engine second;
        },
        "a second engine was made while one exists");
}
