#pragma once
// Menu hooks for the game tests: real label and button nodes, and a record of
// every call, so the tests see what a menu manager would be told.
#include <string>
#include <vector>

#include "game/GameHooks.h"
#include "platform/Label.h"
#include "platform/Node.h"

namespace gametest {

struct RecordingHooks : GameHooks {
    // The Game calls Start once the asset folder is known, as a menu would build its nodes.
    void Start() override {
        ++starts;
        for (auto* label : {&highScore, &gameOver, &total, &totalExtreme}) {
            *label = eng::Label::createWithTTF("", "fonts/arial.ttf", 20);
            if (!*label) *label = eng::make<eng::Label>();
            (*label)->setVisible(false);
        }
        restart->setVisible(false);
        back->setVisible(false);
    }
    void tick(float) override { ++ticks; }
    void ShowStartMenu(bool) override { ++startMenus; }
    void SetScoreLabel(const std::string& text) override { scoreLabels.push_back(text); }
    bool GetShowTutorial() override { return showTutorial; }
    int GetTutorialIndex() override { return tutorialIndex; }
    void Tutorial(int) override { ++tutorialCalls; }
    eng::Label* GetHighScoreLabel() override { return highScore.get(); }
    eng::Label* GetGameOverLabel() override { return gameOver.get(); }
    eng::Label* GetTotalScoreLabel() override { return total.get(); }
    eng::Label* GetTotalScoreExtremeLabel() override { return totalExtreme.get(); }
    eng::Node* GetPauseButton() override { return pause.get(); }
    eng::Node* GetRestartButton() override { return restart.get(); }
    eng::Node* GetBackButton() override { return back.get(); }
    void SetMenuSceneMainText(const std::string& text) override { dialogText = text; }
    bool PushPromptDialog() override { return ++dialogs, true; }
    void ShowAd(const std::string& placement) override { ads.push_back(placement); }

    eng::Ref<eng::Label> highScore, gameOver, total, totalExtreme;
    eng::Ref<eng::Node> pause = eng::make<eng::Node>();
    eng::Ref<eng::Node> restart = eng::make<eng::Node>();
    eng::Ref<eng::Node> back = eng::make<eng::Node>();

    int starts = 0, startMenus = 0, ticks = 0, dialogs = 0, tutorialCalls = 0;
    int tutorialIndex = -1;
    bool showTutorial = false;
    std::string dialogText;
    std::vector<std::string> scoreLabels;
    std::vector<std::string> ads;
};

}  // namespace gametest
