#pragma once
// The engine's one owner. A host (the desktop main, the browser's main, the
// headless harness, a test) makes one Engine, runs the game inside it and
// destroys it; every service's instance() reaches the engine in being, and
// there is no service without one.
//
// The services are made in this order and destroyed in the reverse one:
// files, store, device, audio, textures, ads, scheduler, touch events,
// director. Whatever the layers above keep for the whole run (the game's
// singletons) lives in the engine's singles, made on first use. Destruction
// first ends the director's scenes, so the game goes while everything it uses
// still exists; then the singles go, the latest made first; then the services.
//
// One engine at a time: making a second while one exists, or asking for a
// service while none does, is a usage error that stops the program.
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/Ref.h"
#include "platform/Scheduler.h"
#include "platform/Texture.h"
#include "platform/Touch.h"

namespace eng {

class Backend;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine in being; stops the program when there is none.
    static Engine& current();
    // The engine in being, or null (for teardown that may outlive it).
    static Engine* find();

    FileUtils& files() { return m_files; }
    KeyValueStore& store() { return m_store; }
    Device& device() { return m_device; }
    Audio& audio() { return m_audio; }
    TextureCache& textures() { return m_textures; }
    AdPlugin& ads() { return m_ads; }
    Scheduler& scheduler() { return m_scheduler; }
    EventDispatcher& events() { return m_events; }
    Director& director() { return m_director; }

    // The backend drawing for this engine; not owned (its maker keeps it).
    Backend* backend() const { return m_backend; }
    void setBackend(Backend* b) { m_backend = b; }

    // The one T of this engine: made by `make` (returning a std::shared_ptr<T>,
    // whose deleter says how it goes) the first time it is asked for.
    template <class T, class Make>
    T& single(Make&& make) {
        for (const Single& s : m_singles)
            if (s.key == &kSingleKey<T>) return *static_cast<T*>(s.object.get());
        std::shared_ptr<T> made = make();
        T& object = *made;
        m_singles.push_back(Single{&kSingleKey<T>, std::move(made)});
        return object;
    }

    // The same, made with `new T` (a T with a private constructor names
    // eng::Engine its friend); a reference-counted T is held by a reference.
    template <class T>
    T& single() {
        return single<T>([] {
            T* made = new T();
            if constexpr (std::is_base_of_v<RefCounted, T>) {
                made->retain();
                return std::shared_ptr<T>(made, [](T* p) { p->release(); });
            } else {
                return std::shared_ptr<T>(made, [](T* p) { delete p; });
            }
        });
    }

private:
    template <class T>
    static constexpr char kSingleKey = 0;  // its address names T
    struct Single {
        const void* key;
        std::shared_ptr<void> object;
    };

    FileUtils m_files;
    KeyValueStore m_store;
    Device m_device;
    Audio m_audio;
    TextureCache m_textures;
    AdPlugin m_ads;
    Scheduler m_scheduler;
    EventDispatcher m_events;
    Director m_director;
    Backend* m_backend = nullptr;
    std::vector<Single> m_singles;
};

}  // namespace eng
