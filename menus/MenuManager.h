#pragma once
// Every button, HUD label and menu sprite of the game: the title screen, the
// score and pause button during play, the game-over controls, the tutorial
// text and the nodes of the unlock screen. All of them are children of the
// Game layer, created once in Start(); screens change only by visibility,
// opacity, enabling and position.
//
// The manager is the Game's GameHooks: the application entry installs it, and
// the Game reaches the menus only through that seam.
//
// Its code is split by screen: MenuManager.cpp builds the nodes and runs the
// flow between the title, a game, pause and game over; MenuManagerTutorial.cpp
// the tutorial; MenuManagerUnlockScreen.cpp the unlock screen and its purchases.
#include <optional>
#include <string>
#include <vector>

#include "game/GameHooks.h"
#include "game/Replay.h"
#include "menus/MenuLayout.h"
#include "platform/Controls.h"
#include "platform/Label.h"
#include "platform/Menu.h"
#include "platform/Node.h"
#include "platform/Sprite.h"
#include "progress/PurchaseRequest.h"

namespace eng {
class Engine;
}

class MenuManager : public eng::Layer, public GameHooks {
public:
    static MenuManager* Instance();
    ~MenuManager() override;

    // Builds every node on the Game layer, reads the saved progress and leaves
    // the title screen fully transparent for the splash. Runs from Game::init.
    void Start() override;
    // Once a frame before the physics step: the tutorial, then the flashing
    // Brick paddle button.
    void tick(float dt) override;

    // ---- Start, pause and restart ----
    // Shows (true) or fades out (false) the title screen; faded buttons take no touches.
    void ShowStartMenu(bool show) override;
    // Game over's controls (Restart, Back, and Watch when there is a best game to watch).
    void GameOverShown() override;
    void menuStartGame(eng::MenuItemImage* sender);
    void menuExtreme(eng::MenuItemImage* sender);
    void StartGame(bool extreme);
    // Back to the title (when a game is over), then Play or Extreme.
    bool StartGameFromMenus(bool extreme) override;
    void menuRestartGame(eng::MenuItemImage* sender);
    // Game over's Watch: the best game of this mode played again.
    void menuWatch(eng::MenuItemImage* sender);
    // Plays a replay in the game scene with the HUD of a game and the
    // "REPLAY" mark; false when it cannot play here (another device).
    bool WatchReplay(const replay::Replay& replay);
    void ReplayEnded() override;
    // The best game of that mode kept with the progress, when it plays here.
    std::optional<replay::Replay> BestReplay(bool extreme) const;
    void menuPauseGame(eng::MenuItemImage* sender);
    void menuBack(eng::MenuItemImage* sender);
    void menuOG(eng::MenuItemImage* sender);
    // Asks the consent question again (Yes, No, Privacy), naming the answer
    // now stored; the dialog stores the new one and says when a restart is
    // needed to apply it.
    void menuParticlesEnabled(eng::MenuItemImage* sender);
    // The title's sound switch: sound off or on, stored at once.
    void menuSound(eng::MenuItemImage* sender);
    // Sound on or off; `remember` stores it (a run's --mute does not).
    void SetSoundOn(bool on, bool remember = true);
    bool GetSoundOn() const { return m_soundOn; }
    // The keys and window events of eng::Controls on the screen shown now;
    // false for Back on the title (the app may end).
    bool OnControl(eng::Control control);
    // A game is running on the Game layer (not over, not behind the title or
    // the unlock screen); dialogs and classic mode may cover it.
    bool IsPlaying() const;
    // Pauses a running game (the pause dialog), unless a dialog or an
    // interstitial is on top, or classic mode's ball in flight (its own
    // pause). True when it paused.
    bool PauseIfPlaying();
    // Leaves classic mode: its scene and view settings go, the title is back.
    void LeaveClassicMode();
    void RestartFromPause() override;
    void TitleFromPause() override;
    // Desktop and browser: the keys, in the credits of the title.
    void SetShowKeys(bool show);
    void SetScoreLabel(const std::string& text) override;
    void SetMenuSceneMainText(const std::string& text) override;
    std::string GetMenuSceneMainText() override;

    // ---- Tutorial ----
    // Enters step 0 to 7; any other value does nothing.
    void Tutorial(int step) override;
    void SetShowTutorial(bool on) override;
    bool GetShowTutorial() override { return m_showTutorial; }
    int GetTutorialIndex() override { return m_tutorialIndex; }
    bool TutorialForgivesWrongWalls() override;
    void HideTutorialHint() override;

    // ---- Dialog and ads ----
    // Pushes the prompt dialog above the running scene; false when none can be shown.
    bool PushPromptDialog() override;
    void ShowAd(const std::string& placement) override;

    // ---- Unlock screen ----
    // The Unlockables button of the title: opens the unlock screen.
    void menuUnlocks(eng::MenuItemImage* sender);
    // Switches between the unlock screen (true) and the title screen (false).
    void ToggleUnlocksMenuVisibility(bool show);
    void SetTotalScoreLabel(float total) override;
    void SetTotalScoreExtremeLabel(float total) override;
    // The four upgrade buttons (index 0 to 3): ask to buy the next level; a
    // fully bought upgrade's button opens nothing.
    void menuUnlockPaddleLength(eng::MenuItemImage* sender);
    void menuUnlockBallColorLessFreq(eng::MenuItemImage* sender);
    void menuUnlockWallsShrinkSlower(eng::MenuItemImage* sender);
    void menuUnlockDisadvantageLessOften(eng::MenuItemImage* sender);
    // Asks to confirm an upgrade level at `cost` normal bounces; `code` names the level.
    void PrompMessageUnlockUnlock(int cost, int code);
    // Buys one upgrade level (the confirmation's Yes): the level and the spend
    // committed together, then the level label, the total and, for the wall
    // upgrade, the walls' start shrink speed. False, changing nothing, when
    // "TotalScore" is below `cost`, `key` is no upgrade or the store refused
    // the commit. `priceText` is not used.
    bool UnlocksUpdate(int labelIndex, const std::string& priceText, const std::string& levelText, int cost,
                       const std::string& key, int newLevel) override;

    // Ball row: a tap selects an unlocked skin or asks to buy a locked one.
    void menuBallSelector(eng::MenuItemImage* sender);
    // Asks to buy ball `index` for `price`; returns the flag named `key` as
    // stored right after the dialog was pushed (false until it is answered).
    bool PrompMessageUnlockBall(int price, int index, const std::string& key);
    // Name, marker (with the row's scroll), opacities and the ball in play, from "ballSelected".
    void UpdateBallSelected() override;
    // The arrows scroll the ball row by 64 points and the paddle row by 32.
    void menuLeftArrowBallSelect(eng::MenuItemImage* sender);
    void menuRightArrowBallSelect(eng::MenuItemImage* sender);

    // Paddle row: a tap selects an unlocked paddle or asks to buy a locked one.
    void menuBarSelector(eng::MenuItemImage* sender);
    // selectNow: select `bar` at once; else ask to buy it for `price` extreme bounces.
    void AskToUnlockBar(bool selectNow, int bar, int price);
    // Marker and opacities from "barSelected"; a stored paddle still locked is offered for sale.
    void UpdateBarSelected() override;
    // Next play-field background.
    void menuBackgroundSelector(eng::MenuItemImage* sender);
    // Turns the colour assist on or off (stored at once) and shows its state.
    void menuColourAssist(eng::MenuItemImage* sender);

    // What a locked skin or the next upgrade level costs, drawn on the unlock
    // screen: a lock (skins only), the currency and the amount. Null parts are
    // the ones an item never shows.
    struct PriceTag {
        eng::Ref<eng::Sprite> lock;
        eng::Ref<eng::Sprite> currency;
        eng::Ref<eng::Label> amount;
        bool extreme = false;  // paid in extreme bounces
        bool shown() const { return amount && amount->isVisible(); }
    };
    const PriceTag* GetBallPriceTag(int i) const {
        return inRange(i, int(m_ballTags.size())) ? &m_ballTags[i] : nullptr;
    }
    const PriceTag* GetBarPriceTag(int i) const { return inRange(i, 5) ? &m_barTags[i] : nullptr; }
    const PriceTag* GetUpgradePriceTag(int i) const { return inRange(i, 4) ? &m_upgradeTags[i] : nullptr; }
    // The currency beside each total, which ties the tags' currencies to what pays them.
    eng::Sprite* GetTotalCurrency(bool extreme) const { return m_totalCurrency[extreme ? 1 : 0].get(); }

    // Row scroll, for tools and tests.
    float GetBallScroll() const { return m_ballScroll; }
    float GetBarScroll() const { return m_barScroll; }
    int GetBallSelected() const { return m_ballSelected; }
    int GetBarSelected() const { return m_barSelected; }

    // ---- Building ----
    // One button in its own menu container at the layer's origin, stored in `slot`.
    void addMenuButton(std::string normalName, std::string selectedName, int kind, const eng::Vec2& position,
                       eng::Ref<eng::Menu>& slot, bool visible, bool appendSuffix, int tag);
    // Size of a picture in points ((0, 0) when it cannot be loaded).
    eng::Size GetConentSizeOfTexture(std::string name, bool appendSuffix);
    void AddBallButtonUnlock(std::string normalName, std::string selectedName);
    void AddUnlocksLabel(int index, const std::string& text, int fontSize, const eng::Vec2& position);
    // Sets one bit; an index outside the array is refused (false).
    bool SetBallUnlock(int index, bool unlocked) override;
    bool SetBarUnlock(int index, bool unlocked) override;

    // ---- Getters ----
    eng::Node* GetRestartButton() override { return m_restartMenu.get(); }
    eng::Node* GetBackButton() override { return m_backMenu.get(); }
    eng::Node* GetPauseButton() override { return m_pauseMenu.get(); }
    eng::Menu* GetWatchButton() const { return m_watchMenu.get(); }
    eng::Label* GetReplayMark() const { return m_replayMark.get(); }
    eng::Label* GetGameOverLabel() override { return m_gameOverLabel.get(); }
    eng::Label* GetHighScoreLabel() override { return m_highScoreLabel.get(); }
    eng::Label* GetTotalScoreLabel() override { return m_totalScoreLabel.get(); }
    eng::Label* GetTotalScoreExtremeLabel() override { return m_totalScoreExtremeLabel.get(); }
    bool GetIsOnUnlockScreen() const { return m_onUnlockScreen; }

    // Read-only views for tools and tests.
    eng::Menu* GetPlayButton() const { return m_playMenu.get(); }
    eng::Menu* GetExtremeButton() const { return m_extremeMenu.get(); }
    eng::Menu* GetClassicButton() const { return m_classicMenu.get(); }
    eng::Menu* GetUnlockablesButton() const { return m_unlockablesMenu.get(); }
    eng::Menu* GetSettingsButton() const { return m_settingsMenu.get(); }
    eng::Menu* GetBackgroundButton() const { return m_backgroundMenu.get(); }
    eng::Menu* GetColourAssistButton() const { return m_colourAssistMenu.get(); }
    eng::Label* GetColourAssistLabel() const { return m_colourAssistLabel.get(); }
    eng::Menu* GetSoundButton() const { return m_soundMenu.get(); }
    eng::Label* GetSoundLabel() const { return m_soundLabel.get(); }
    eng::Menu* GetLeftArrowButton() const { return m_leftArrowMenu.get(); }
    eng::Menu* GetRightArrowButton() const { return m_rightArrowMenu.get(); }
    eng::Menu* GetUpgradeButton(int i) const { return inRange(i, 4) ? m_upgradeMenus[i].get() : nullptr; }
    eng::Label* GetUpgradeLevelLabel(int i) const { return inRange(i, 4) ? m_upgradeLevelLabels[i].get() : nullptr; }
    const std::vector<eng::Ref<eng::Menu>>& GetBallButtons() const { return m_ballMenus; }
    eng::Menu* GetBarButton(int i) const { return inRange(i, 5) ? m_barMenus[i].get() : nullptr; }
    eng::Label* GetScoreLabel() const { return m_scoreLabel.get(); }
    eng::Label* GetCreditsLabel() const { return m_creditsLabel.get(); }
    eng::Label* GetBallNameLabel() const { return m_ballNameLabel.get(); }
    eng::Label* GetTutorialLabel() const { return m_tutorialLabel.get(); }
    eng::Sprite* GetTitleSprite() const { return m_titleSprite.get(); }
    eng::Sprite* GetHandSprite() const { return m_handSprite.get(); }
    eng::Sprite* GetBallMarker() const { return m_ballMarker.get(); }
    eng::Sprite* GetBarMarker() const { return m_barMarker.get(); }
    bool GetBallUnlocked(int i) const { return inRange(i, int(m_ballUnlocked.size())) && m_ballUnlocked[i]; }
    bool GetBarUnlocked(int i) const { return inRange(i, int(m_barUnlocked.size())) && m_barUnlocked[i]; }
    float GetTutorialTimer() const { return m_tutorialTimer; }
    const MenuLayout& GetLayout() const { return m_layout; }

    // The two-line credits of the title screen, and the keys shown under them
    // where there is a keyboard.
    static const char* const CreditsText;
    static const char* const KeysText;

private:
    MenuManager();
    friend class eng::Engine;  // the engine in being holds the one MenuManager
    static bool inRange(int i, int size) { return i >= 0 && i < size; }
    // The handler bound to a button kind (nothing for an unknown kind).
    eng::MenuItemImage::Handler handlerFor(int kind);
    // Text, request code in "WhatToUnlock" (flushed), then the dialog.
    void RequestDialog(const std::string& text, int code);
    // Text, the purchase's keys and code (flushed together), then the dialog.
    void RequestPurchase(const std::string& text, const progress::PurchaseRequest& request);
    eng::Ref<eng::Label> makeLabel(float fontSize, const eng::Vec2& position);
    void setMenuShown(eng::Menu* menu, bool show);  // title fade: opacity and touches
    // Start's parts, in the order Start runs them (the order nodes are drawn in).
    void AddTitle();
    void AddTutorialHand();
    void AddButtons();  // every screen's buttons but the skin rows and upgrades
    void AddSkinRows();
    void AddUpgrades();
    void AddLabels();
    void ShowTotalsAndLevels();
    void AddMarkers();   // the selection markers; the rows' selection and scroll
    void ReadUnlocks();  // the skins' unlock bits; locked buttons dimmed
    void ResetTutorial();

    void TutorialTick();
    // The colour assist's switch shows the state the game plays in, in its
    // picture and in words beside it.
    void ShowColourAssistState();
    void AddPriceTags();
    PriceTag MakePriceTag(bool lock, bool extreme, float fontSize);
    // Shows the tags of what is still to buy, where their items now stand
    // (the rows scroll), and hides the rest.
    void ShowPriceTags();
    void PlaceTotalCurrencies();
    // The sound switch's picture and words follow the sound.
    void ShowSoundState();
    std::string Credits() const;
    void FitTappableAreas();
    // The title's buttons grow towards the tallest target their spacing allows.
    void EnlargeTitlePictures();
    static float OutlineWidth(float fontSize);
    float BallScrollLimit() const;
    float BarScrollLimit() const;
    void ShowArrowLimits();
    // The Brick paddle's button takes a new colour every frame while it shows.
    void FlashBrickPaddle();
    void AskForUpgrade(int index);    // the four upgrade buttons
    void ScrollRows(float ballStep);  // both rows, the paddle row half as far

    eng::Ref<eng::Menu> m_playMenu;
    eng::Ref<eng::Menu> m_restartMenu;
    eng::Ref<eng::Menu> m_watchMenu;
    eng::Ref<eng::Label> m_replayMark;
    eng::Ref<eng::Menu> m_unlockablesMenu;
    eng::Ref<eng::Menu> m_upgradeMenus[4];
    eng::Ref<eng::Menu> m_backMenu;
    eng::Ref<eng::Menu> m_settingsMenu;
    eng::Ref<eng::Menu> m_extremeMenu;
    eng::Ref<eng::Menu> m_classicMenu;
    eng::Ref<eng::Menu> m_leftArrowMenu, m_rightArrowMenu;
    eng::Ref<eng::Menu> m_pauseMenu;
    std::vector<eng::Ref<eng::Menu>> m_ballMenus;
    eng::Ref<eng::Menu> m_barMenus[5];
    eng::Ref<eng::Menu> m_backgroundMenu;
    eng::Ref<eng::Menu> m_colourAssistMenu;
    eng::Ref<eng::Label> m_colourAssistLabel;
    std::vector<PriceTag> m_ballTags;
    PriceTag m_barTags[5];
    PriceTag m_upgradeTags[4];
    eng::Ref<eng::Sprite> m_totalCurrency[2];
    bool m_unlockScreenShown = false;  // its nodes are shown (set before m_onUnlockScreen on the way back)
    eng::Ref<eng::Menu> m_soundMenu;
    eng::Ref<eng::Label> m_soundLabel;
    bool m_soundOn = true;
    bool m_showKeys = false;
    eng::Ref<eng::Label> m_scoreLabel;
    eng::Ref<eng::Label> m_totalScoreLabel;
    eng::Ref<eng::Label> m_totalScoreExtremeLabel;
    eng::Ref<eng::Label> m_creditsLabel;
    eng::Ref<eng::Label> m_upgradeLevelLabels[4];
    eng::Ref<eng::Label> m_ballNameLabel;
    eng::Ref<eng::Label> m_gameOverLabel;
    eng::Ref<eng::Label> m_tutorialLabel;
    eng::Ref<eng::Label> m_highScoreLabel;
    eng::Size m_winSize;
    eng::Ref<eng::Sprite> m_ballMarker;
    eng::Ref<eng::Sprite> m_barMarker;
    eng::Ref<eng::Sprite> m_titleSprite;
    eng::Ref<eng::Sprite> m_handSprite;
    int m_ballSelected = 0;
    int m_barSelected = 0;
    float m_ballScroll = 0;
    std::vector<bool> m_ballUnlocked;
    std::vector<bool> m_barUnlocked;
    std::string m_menuSceneMainText;
    bool m_showTutorial = false;
    float m_tutorialTimer = 0;
    int m_tutorialIndex = -1;
    bool m_onUnlockScreen = false;
    float m_barScroll = 0;
    int m_screenProportion = 1;

    // The layout values by size class (offsets, row places, picture suffix) and
    // every node's place; read from here, never copied.
    MenuLayout m_layout;
};
