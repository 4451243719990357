#pragma once
// The prompt dialog: one modal layer on a scene of its own, pushed above the
// running game. It serves as the pause screen, the consent prompt, the
// tutorial question, the notices and the purchase confirmations.
//
// The requester prepares it: the main text through the game hooks
// (SetMenuSceneMainText) and the request code under "WhatToUnlock"; then it
// pushes MenuScene::scene(). The text and the code decide which buttons show
// and what Yes and No do:
//
//   "PAUSED" (exactly)  the play arrow (resume), Restart and Title, whatever
//                       the stored code
//   3030303             consent: Yes, No, Privacy; Yes agrees, No refuses.
//                       Asked again from the unlock screen's settings button,
//                       an answer that differs from what the ad plugin was
//                       started with is followed by the restart notice
//   22                  tutorial question: Yes turns it on, No declines
//   -1                  extreme-mode notice: one centred Yes that closes
//   2030303             restart notice: one centred OK that closes
//   0, 1                buy the ball or paddle the request names
//   2 to 21             buy one upgrade level, 200 normal bounces
// (the purchase's keys are written and read by progress::PurchaseRequest)
//
// A purchase Yes cannot pay for leaves the dialog open with "Not enough
// Points!" (Yes checks again, No closes). One the store cannot save leaves it
// open with "Could not save. Try again." and changes nothing.
//
// Privacy shows on the consent prompt, and on any dialog while the consent
// was never answered. Every dialog but the consent prompt can be left with
// the back key (Back()): it answers No or closes.
#include <string>

#include "progress/PurchaseRequest.h"
#include "progress/Purchases.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/Node.h"

class MenuScene : public eng::Layer {
public:
    // Tag of the background picture, and of the play arrow's menu.
    static constexpr int BackgroundTag = 2000;
    static constexpr int PlayArrowTag = 2001;
    // Request codes owned by the dialog itself.
    static constexpr int ConsentRequest = 3030303;
    static constexpr int TutorialRequest = 22;
    // Asked once, right after the consent answer at the first start.
    static constexpr int ColourAssistRequest = 23;
    static const char* const ColourAssistQuestion;
    static constexpr int ExtremeNoticeRequest = -1;
    static constexpr int RestartNoticeRequest = 2030303;
    static constexpr int BallPurchaseRequest = progress::PurchaseRequest::BallCode;
    static constexpr int BarPurchaseRequest = progress::PurchaseRequest::BarCode;
    static constexpr const char* NotEnoughText = "Not enough Points!";
    static constexpr const char* NotSavedText = "Could not save. Try again.";
    static constexpr const char* PauseText = "PAUSED";
    static constexpr const char* RestartNoticeText = "Please restart the app\nnow to update settings.";

    // An empty scene holding an initialised dialog (or nothing, if init failed).
    static eng::Ref<eng::Scene> scene();

    MenuScene() = default;
    ~MenuScene() override;

    bool init() override;

    // Button handlers; the pressed button is not used.
    void menuCloseCallback(eng::MenuItemImage* sender);
    void menuButtonYes(eng::MenuItemImage* sender);
    void menuButtonNo(eng::MenuItemImage* sender);
    void menuButtonPrivacy(eng::MenuItemImage* sender);
    // The notices' OK; the pause dialog's Restart and Title.
    void menuButtonOK(eng::MenuItemImage* sender);
    void menuButtonRestart(eng::MenuItemImage* sender);
    void menuButtonTitle(eng::MenuItemImage* sender);

    // The back key: No where there is one, otherwise the button that closes
    // (resume, OK, the notice's Yes). The consent prompt waits for an answer:
    // nothing happens. True when it did something.
    bool Back();
    // True for the pause dialog.
    bool IsPause() const { return m_isPause; }

    // Removes the background picture and its texture; safe when already gone.
    void deleteBackground();

    // Picture suffix of the Yes, No and Privacy buttons for a size class and a
    // window size: "2s.png" or ".png".
    static std::string ButtonSuffix(int screenProportion, float winWidth, float winHeight);

    eng::Label* GetMainLabel() const { return m_mainLabel.get(); }
    eng::Menu* GetYesMenu() const { return m_yesMenu.get(); }
    eng::Menu* GetNoMenu() const { return m_noMenu.get(); }
    eng::Menu* GetPrivacyMenu() const { return m_privacyMenu.get(); }
    eng::Menu* GetOKMenu() const { return m_okMenu.get(); }
    eng::Menu* GetRestartMenu() const { return m_restartMenu.get(); }
    eng::Menu* GetTitleMenu() const { return m_titleMenu.get(); }
    eng::Menu* GetPlayArrowMenu() const;
    const std::string& GetBackgroundFile() const { return m_backgroundFile; }

private:
    void close();
    // Completes the pending purchase; false, with the reason shown, when it was
    // refused (the dialog then stays open).
    bool Buy(const progress::PurchaseRequest& request);
    // Shows why a purchase was refused; false when it was not.
    bool Refused(purchases::Outcome outcome);
    void SetText(const std::string& text);
    // The consent answer: stored, and the ad plugin started with it; when the
    // plugin already runs with the other answer, the restart notice follows.
    void AnswerConsent(bool agreed);

    eng::Ref<eng::Label> m_mainLabel;
    eng::Ref<eng::Menu> m_yesMenu;
    eng::Ref<eng::Menu> m_noMenu;
    eng::Ref<eng::Menu> m_privacyMenu;
    std::string m_backgroundFile;
    eng::Ref<eng::Menu> m_okMenu;
    eng::Ref<eng::Menu> m_restartMenu;
    eng::Ref<eng::Menu> m_titleMenu;
    bool m_isPause = false;
};
