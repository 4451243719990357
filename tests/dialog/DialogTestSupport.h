#pragma once
// What the dialog suites share: the few hooks a requester of the dialog
// needs, the dialog on top of the director's stack and its buttons.
#include <string>

#include "ads/AdsManager.h"
#include "dialog/MenuScene.h"
#include "game/GameHooks.h"
#include "platform/Director.h"
#include "platform/Menu.h"

// The menu manager's part in the dialog and the ads, and nothing else: the
// dialog's main text, pushing MenuScene::scene(), the interstitial through
// AdsManager. No menu nodes, so no button of a menu claims a tap.
class PromptHooks : public GameHooks {
public:
    void SetMenuSceneMainText(const std::string& text) override { m_mainText = text; }
    std::string GetMenuSceneMainText() override { return m_mainText; }
    bool PushPromptDialog() override {
        eng::Ref<eng::Scene> dialog = MenuScene::scene();
        eng::Director::instance().pushScene(dialog.get());
        return true;
    }
    void ShowAd(const std::string& placement) override { AdsManager::GetInstance()->ShowAd(placement); }

private:
    std::string m_mainText;
};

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
