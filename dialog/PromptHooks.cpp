/*
 * Builds and pushes a new dialog for each prompt, whose text must already be set, and forwards ads
 * to AdsManager.
 */
#include "dialog/PromptHooks.h"

#include "ads/AdsManager.h"
#include "dialog/MenuScene.h"
#include "platform/Director.h"

bool PromptHooks::PushPromptDialog() {
    eng::Ref<eng::Scene> dialog = MenuScene::scene();
    eng::Director::instance().pushScene(dialog.get());
    return true;
}

void PromptHooks::ShowAd(const std::string& placement) { AdsManager::GetInstance()->ShowAd(placement); }
