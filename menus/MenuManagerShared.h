#pragma once
// What the files of MenuManager share and nothing else needs: the z-orders and
// the dimmed opacity of its nodes, the button sound, and the Game layer its
// nodes live on. Included by menus/MenuManager*.cpp only.
#include <cstdint>

#include "game/Constants.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "platform/Audio.h"
#include "platform/Node.h"

namespace menus {

inline constexpr int ButtonZOrder = 1;
inline constexpr int MarkerZOrder = 2;
inline const int TitleZOrder = static_cast<int>(TITLE_AND_HAND_SPRITE_ZORDER);
// A locked skin's button, and the settings button while the player agrees to tailored ads.
inline constexpr uint8_t LockedOpacity = 100;

inline constexpr float SoundVolume = 100.0f;
inline void playSound(const char* file) { eng::Audio::instance().play(file, SoundVolume); }
inline void buttonSound() { playSound("ButtonPressed.wav"); }

inline void setShown(eng::Node* node, bool shown) {
    if (node != nullptr) node->setVisible(shown);
}

inline Game* game() { return GameData::Instance()->getGamePointer(); }

}  // namespace menus
