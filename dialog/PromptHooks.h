#pragma once
// The game hooks that give the game its prompt dialog and its ads while no
// menu manager is installed: they keep the dialog's main text, push
// MenuScene::scene() and ask AdsManager for an interstitial at game over.
// Everything else keeps the do-nothing defaults (no menus, tutorial off).
//
// The application entry installs them. A menu manager implements the same
// hooks (these three duties included) and is installed instead.
#include <string>

#include "game/GameHooks.h"

class PromptHooks : public GameHooks {
public:
    void SetMenuSceneMainText(const std::string& text) override { m_mainText = text; }
    std::string GetMenuSceneMainText() override { return m_mainText; }
    bool PushPromptDialog() override;
    void ShowAd(const std::string& placement) override;

private:
    std::string m_mainText;
};
