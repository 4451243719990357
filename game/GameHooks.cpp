/*
 * Keeps the one hooks pointer that Install writes and Installed reads.
 */
#include "game/GameHooks.h"

namespace {
GameHooks*& installedSlot() {
    static GameHooks* hooks = nullptr;
    return hooks;
}
}  // namespace

GameHooks& GameHooks::Installed() {
    static GameHooks nothing;
    GameHooks* hooks = installedSlot();
    return hooks != nullptr ? *hooks : nothing;
}

// Null uninstalls: Installed then falls back to the do-nothing object.
void GameHooks::Install(GameHooks* hooks) { installedSlot() = hooks; }
