#pragma once
// What the Game asks of the menu manager, the prompt dialog and the ads
// manager. Those screens plug themselves in with Install(); until one is
// installed every hook does nothing (no labels, tutorial off, no dialog, no ad),
// so the play-field runs on its own in the runner and in tests.
#include <string>

#include "platform/Label.h"
#include "platform/Node.h"

class GameHooks {
public:
    virtual ~GameHooks() = default;

    // Menu manager: build every menu node, per-frame work, the title menu.
    virtual void Start() {}
    virtual void tick(float /*dt*/) {}
    virtual void ShowStartMenu(bool /*show*/) {}
    virtual void SetScoreLabel(const std::string& /*text*/) {}
    // Tutorial: on/off and the step on screen (-1: none).
    virtual bool GetShowTutorial() { return false; }
    virtual void SetShowTutorial(bool /*show*/) {}
    virtual int GetTutorialIndex() { return -1; }
    virtual void Tutorial(int /*step*/) {}
    // A wrong wall does not end the game while this holds (the tutorial's
    // first lesson).
    virtual bool TutorialForgivesWrongWalls() { return false; }
    // Game over: the tutorial's hint and hand leave the screen.
    virtual void HideTutorialHint() {}
    // HUD nodes; null while no menu exists.
    virtual eng::Label* GetHighScoreLabel() { return nullptr; }
    virtual eng::Label* GetGameOverLabel() { return nullptr; }
    virtual eng::Label* GetTotalScoreLabel() { return nullptr; }
    virtual eng::Label* GetTotalScoreExtremeLabel() { return nullptr; }
    virtual eng::Node* GetPauseButton() { return nullptr; }
    virtual eng::Node* GetRestartButton() { return nullptr; }
    virtual eng::Node* GetBackButton() { return nullptr; }
    // The text the next prompt dialog shows (the dialog reads it back).
    virtual void SetMenuSceneMainText(const std::string& /*text*/) {}
    virtual std::string GetMenuSceneMainText() { return ""; }

    // Prompt dialog: push it above the game scene (it reads "WhatToUnlock").
    // Returns false when there is no dialog to show.
    virtual bool PushPromptDialog() { return false; }
    // The pause dialog's Restart and Title, after it closed.
    virtual void RestartFromPause() {}
    virtual void TitleFromPause() {}

    // Starts a game the way a player does from the menus (Back from game over,
    // then Play or Extreme), for players in code. False when no menus are
    // installed: the caller then starts the game on the Game itself.
    virtual bool StartGameFromMenus(bool /*extreme*/) { return false; }

    // Unlock screen, for the prompt dialog's purchase confirmations: the
    // selectors' unlock bits and markers, the two totals, one upgrade level
    // bought (false when it was not: not enough bounces, or not saved).
    virtual bool SetBallUnlock(int /*index*/, bool /*unlocked*/) { return false; }
    virtual bool SetBarUnlock(int /*index*/, bool /*unlocked*/) { return false; }
    virtual void UpdateBallSelected() {}
    virtual void UpdateBarSelected() {}
    virtual void SetTotalScoreLabel(float /*total*/) {}
    virtual void SetTotalScoreExtremeLabel(float /*total*/) {}
    virtual bool UnlocksUpdate(int /*labelIndex*/, const std::string& /*priceText*/, const std::string& /*levelText*/,
                               int /*cost*/, const std::string& /*key*/, int /*newLevel*/) {
        return false;
    }

    // A replay played in the game scene ended (its game over, the player's
    // touch, or a divergence): the screen it was watched from comes back.
    virtual void ReplayEnded() {}
    // The game-over controls were shown.
    virtual void GameOverShown() {}

    // Ads manager: an interstitial at game over, when one is ready.
    virtual void ShowAd(const std::string& /*placement*/) {}

    // The hooks installed in the engine in being, or the do-nothing ones.
    // Not owned.
    static GameHooks& Installed();
    static void Install(GameHooks* hooks);
};
