#pragma once
// What the dialog suites share: the dialog on top of the director's stack,
// its buttons, and taps through the engine's touch dispatcher.
#include <string>

#include "dialog/MenuScene.h"
#include "platform/Director.h"
#include "platform/Menu.h"

namespace dialogtest {

// The dialog layer of the running scene, or null when the running scene is no dialog.
inline MenuScene* RunningDialog() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    if (scene == nullptr || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<MenuScene*>(scene->getChildren().front().get());
}

// The one button a dialog menu holds.
inline eng::MenuItemImage* ButtonOf(eng::Menu* menu) {
    if (menu == nullptr || menu->getChildren().empty()) return nullptr;
    return dynamic_cast<eng::MenuItemImage*>(menu->getChildren().front().get());
}

// Where the button is on screen (GL points), or (-1, -1) without one.
inline eng::Vec2 ButtonCentre(eng::Menu* menu) {
    eng::MenuItemImage* item = ButtonOf(menu);
    if (item == nullptr) return {-1, -1};
    const eng::Size s = item->getContentSize();
    return item->convertToWorldSpace({s.width / 2, s.height / 2});
}

inline bool Shown(eng::Menu* menu) { return menu != nullptr && menu->isVisibleInTree() && ButtonOf(menu) != nullptr; }

}  // namespace dialogtest
