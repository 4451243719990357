#include "game/GameHooks.h"

#include "platform/Engine.h"

namespace {
// The hooks installed in the engine in being: none in a fresh one.
struct InstalledHooks {
    GameHooks* hooks = nullptr;
};
}  // namespace

GameHooks& GameHooks::Installed() {
    static GameHooks nothing;  // holds no state: one serves every engine
    GameHooks* hooks = eng::Engine::current().single<InstalledHooks>().hooks;
    return hooks != nullptr ? *hooks : nothing;
}

void GameHooks::Install(GameHooks* hooks) { eng::Engine::current().single<InstalledHooks>().hooks = hooks; }
