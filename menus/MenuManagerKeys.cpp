// The keys and the window's own events: back (Escape, Android's back key),
// pause, mute, full screen and a lost focus, each doing what the screen on top
// means by it.
#include "menus/MenuManager.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "classic/CTClassic.h"
#include "dialog/MenuScene.h"
#include "game/Constants.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "menus/MenuManagerShared.h"
#include "objects/Ball.h"
#include "platform/Accessibility.h"
#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Director.h"
#include "progress/Keys.h"
#include "progress/PurchaseRequest.h"

using namespace menus;

namespace {

MenuScene* runningDialog() { return eng::Director::instance().runningLayer<MenuScene>(); }
CTClassic* runningClassic() { return eng::Director::instance().runningLayer<CTClassic>(); }

}  // namespace

// ---------------------------------------------------------------------------
// Keys and the window

bool MenuManager::IsPlaying() const {
    const Game* g = game();
    return g != nullptr && g->GetGameStartedAtLeastOnce() && !g->GetOnTitleScreen() && !g->getGameOver() &&
           !m_onUnlockScreen;
}

bool MenuManager::PauseIfPlaying() {
    if (CTClassic* classic = runningClassic()) return classic->Pause();
    Game* g = game();
    if (g == nullptr || !IsPlaying() || eng::AdPlugin::instance().isShowing()) return false;
    // Only the game's own scene can be paused: a dialog on top keeps it still already.
    if (eng::Director::instance().getRunningScene() != g->getScene()) return false;
    menuPauseGame(nullptr);
    return true;
}

bool MenuManager::OnControl(eng::Control control) {
    eng::AdPlugin& ads = eng::AdPlugin::instance();
    if (control == eng::Control::Mute) {
        SetSoundOn(!m_soundOn);
        return true;
    }
    if (control == eng::Control::FocusLost) return PauseIfPlaying();
    if (ads.isShowing()) {
        // The back key closes an interstitial, as the phone's does.
        if (control == eng::Control::Back) ads.closeShownAd();
        return true;
    }
    if (MenuScene* dialog = runningDialog()) {
        if (control == eng::Control::Back) {
            dialog->Back();
            return true;  // the consent prompt stays until answered
        }
        if (dialog->IsPause()) dialog->menuCloseCallback(nullptr);  // P and Space resume
        return true;
    }
    if (CTClassic* classic = runningClassic()) {
        // Back closes a pause first, as it closes the pause dialog.
        if (control == eng::Control::Back && !classic->IsPaused()) {
            LeaveClassicMode();
        } else if (control == eng::Control::Pause || control == eng::Control::Back) {
            if (classic->IsPaused())
                classic->Resume();
            else
                classic->Pause();
        }
        return true;
    }
    Game* g = game();
    if (g == nullptr) return false;
    if (g->IsPlayingBack() && (control == eng::Control::Pause || control == eng::Control::Back)) {
        g->StopPlayback();  // the player's own input only stops a replay
        return true;
    }
    if (control == eng::Control::Pause) {
        PauseIfPlaying();
        return true;
    }
    // Back: a game pauses; game over and the unlock screen go to the title;
    // on the title there is nowhere further back.
    if (IsPlaying()) return PauseIfPlaying() || true;
    if (m_onUnlockScreen || (g->GetGameStartedAtLeastOnce() && !g->GetOnTitleScreen())) {
        menuBack(nullptr);
        return true;
    }
    return false;
}

void MenuManager::RestartFromPause() { menuRestartGame(nullptr); }

void MenuManager::TitleFromPause() {
    Game* g = game();
    if (g == nullptr) return;
    // The bounces scored so far are kept, as at a game over; no ad for leaving.
    g->AbandonGame();
    setShown(m_pauseMenu.get(), false);
    setShown(m_backMenu.get(), false);
    setShown(m_totalScoreLabel.get(), false);
    setShown(m_totalScoreExtremeLabel.get(), false);
    menuBack(nullptr);
}

void MenuManager::SetScoreLabel(const std::string& text) {
    if (m_scoreLabel) m_scoreLabel->setString(text);
}

void MenuManager::SetMenuSceneMainText(const std::string& text) { m_menuSceneMainText = text; }

std::string MenuManager::GetMenuSceneMainText() { return m_menuSceneMainText; }
