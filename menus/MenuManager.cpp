// Construction and the flow between screens: the title, a game and its HUD,
// pause, game over and back. The tutorial is in MenuManagerTutorial.cpp, the
// unlock screen in MenuManagerUnlockScreen.cpp, the keys in MenuManagerKeys.cpp.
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

const char* const FontFile = "fonts/Courier New.ttf";

const char* const TutorialQuestionText = "Turn on tutorial?";
const char* const ExtremeNoticeText = "Advantageous unlocks\n can't be used in\n extreme mode";
const char* const ConsentText = "Can we use your data to tailor\nads for you? (Age 16+ required)";
const char* const PausedText = MenuScene::PauseText;

}  // namespace

const char* const MenuManager::CreditsText = "Four Walls\nby the Four Walls team";
const char* const MenuManager::KeysText = "Esc back, P pause,\nM sound, F11 full screen";

MenuManager* MenuManager::Instance() { return &eng::Engine::current().single<MenuManager>(); }

MenuManager::MenuManager() = default;

MenuManager::~MenuManager() = default;

// ---------------------------------------------------------------------------
// Building

eng::MenuItemImage::Handler MenuManager::handlerFor(int kind) {
    using Member = void (MenuManager::*)(eng::MenuItemImage*);
    Member member = nullptr;
    switch (kind) {
        case 1: member = &MenuManager::menuStartGame; break;
        case 2: member = &MenuManager::menuPauseGame; break;
        case 3: member = &MenuManager::menuBack; break;
        case 4: member = &MenuManager::menuParticlesEnabled; break;
        case 7: member = &MenuManager::menuExtreme; break;
        case 8: member = &MenuManager::menuLeftArrowBallSelect; break;
        case 9: member = &MenuManager::menuRightArrowBallSelect; break;
        case 10: member = &MenuManager::menuUnlocks; break;
        case 11: member = &MenuManager::menuRestartGame; break;
        case 12: member = &MenuManager::menuBarSelector; break;
        case 14: member = &MenuManager::menuBackgroundSelector; break;
        case 15: member = &MenuManager::menuUnlockPaddleLength; break;
        case 16: member = &MenuManager::menuUnlockBallColorLessFreq; break;
        case 17: member = &MenuManager::menuUnlockWallsShrinkSlower; break;
        case 18: member = &MenuManager::menuUnlockDisadvantageLessOften; break;
        case 19: member = &MenuManager::menuOG; break;
        case 20: member = &MenuManager::menuColourAssist; break;
        case 21: member = &MenuManager::menuSound; break;
        case 22: member = &MenuManager::menuWatch; break;
        default: return {};
    }
    return [this, member](eng::MenuItemImage* sender) { (this->*member)(sender); };
}

void MenuManager::addMenuButton(std::string normalName, std::string selectedName, int kind, const eng::Vec2& position,
                                eng::Ref<eng::Menu>& slot, bool visible, bool appendSuffix, int tag) {
    if (appendSuffix) {
        normalName += m_layout.assetSuffix;
        selectedName += m_layout.assetSuffix;
    }
    // A missing picture leaves an empty container, so every screen switch
    // still finds its node.
    auto item = eng::MenuItemImage::create(normalName, selectedName, handlerFor(kind));
    auto menu = eng::Menu::create();
    if (item) {
        if (tag != -1) item->setTag(tag);
        item->setPosition(position);
        menu->addItem(item.get());
    }
    slot = menu;
    menu->setPosition(0, 0);
    if (Game* layer = game()) layer->addChild(menu.get(), ButtonZOrder);
    menu->setVisible(visible);
}

eng::Size MenuManager::GetConentSizeOfTexture(std::string name, bool appendSuffix) {
    if (appendSuffix) {
        switch (m_screenProportion) {
            case SCREEN_LARGE: name += "2x.png"; break;
            case SCREEN_NORMAL: name += ".png"; break;
            default: name += "2s.png"; break;
        }
    }
    // A throw-away button, never added to the tree; released on return.
    auto probe = eng::MenuItemImage::create(name, name, {});
    return probe ? probe->getContentSize() : eng::Size{};
}

float MenuManager::OutlineWidth(float fontSize) { return std::max(1.5f, fontSize / 14.0f); }

eng::Ref<eng::Label> MenuManager::makeLabel(float fontSize, const eng::Vec2& position) {
    auto label = eng::Label::createWithTTF("0", FontFile, fontSize);
    if (!label) label = eng::make<eng::Label>();  // no font: an empty label keeps the screens working
    // Every menu text can stand over the ball or a bright background.
    label->setOutline(OutlineWidth(fontSize));
    label->setPosition(position);
    return label;
}

void MenuManager::Start() {
    // The layout by size class, from the window alone.
    m_onUnlockScreen = false;
    m_winSize = eng::Director::instance().getWinSize();
    m_screenProportion = GameData::Instance()->GetScreenProportion();
    m_layout = MenuLayout::For(m_winSize, m_screenProportion);

    // Nodes are added in the order they are drawn in (within a z-order), the
    // screens' nodes interleaved as they are.
    AddTitle();
    AddTutorialHand();
    AddButtons();
    EnlargeTitlePictures();
    AddSkinRows();
    AddUpgrades();
    AddLabels();
    AddPriceTags();

    // Saved progress.
    ShowTotalsAndLevels();
    AddMarkers();
    ReadUnlocks();
    ResetTutorial();
    // The settings button works whatever the answer, so it never looks
    // disabled (dimmed, its words fell to under 3:1 against the screen).
    m_settingsMenu->setOpacity(255);
    m_barScroll = 0;

    // The splash shows alone: the title screen is there but transparent and deaf.
    ShowStartMenu(false);
}

void MenuManager::AddTitle() {
    m_titleSprite = eng::Sprite::create("Title" + m_layout.assetSuffix);
    if (!m_titleSprite) m_titleSprite = eng::make<eng::Sprite>();
    m_titleSprite->setPosition(m_layout.Title());
    // The walls show behind the title once a game has been played: a picture
    // wider than the field between them (the large one on a 1080-wide phone)
    // is drawn smaller.
    const float field = m_winSize.width - 2 * (m_winSize.width / WALL_WIDTH);
    const float titleWidth = m_titleSprite->getContentSize().width;
    if (titleWidth > field) m_titleSprite->setScale(field / titleWidth);
    if (Game* layer = game()) layer->addChild(m_titleSprite.get(), TitleZOrder);
}

void MenuManager::AddButtons() {
    const MenuLayout& l = m_layout;
    const eng::Vec2 origin = eng::Director::instance().getVisibleOrigin();
    addMenuButton("Play_Default", "Play_Selected", 1, l.Play(), m_playMenu, true, true, -1);
    addMenuButton("Pause_Default", "Pause_Selected", 2, l.Pause(origin, GetConentSizeOfTexture("Pause_Default", true)),
                  m_pauseMenu, false, true, -1);
    addMenuButton("Back_Default", "Back_Selected", 3, l.Back(GetConentSizeOfTexture("Back_Default", true)), m_backMenu,
                  false, true, -1);
    addMenuButton("ParticlesButton_Default", "ParticlesButton_Selected", 4,
                  l.Settings(GetConentSizeOfTexture("ParticlesButton_Default", true)), m_settingsMenu, false, true, -1);
    addMenuButton("Classic_Default", "Classic_Selected", 19, l.Classic(), m_classicMenu, true, true, -1);
    addMenuButton("ButtonLeftArrow", "ButtonLeftArrow_Selected", 8, l.LeftArrow(), m_leftArrowMenu, false, true, -1);
    addMenuButton("ButtonRightArrow", "ButtonRightArrow_Selected", 9, l.RightArrow(), m_rightArrowMenu, false, true,
                  -1);
    addMenuButton("ExtremeMode_Default", "ExtremeMode_Selected", 7, l.Extreme(), m_extremeMenu, true, true, -1);
    addMenuButton("Unlockables_Default", "Unlockables_Selected", 10, l.Unlockables(), m_unlockablesMenu, true, true,
                  -1);
    addMenuButton("Restart_Default", "Restart_Selected", 11, l.Restart(), m_restartMenu, false, true, -1);
    addMenuButton("Watch_Default", "Watch_Selected", 22, l.Watch(GetConentSizeOfTexture("Restart_Default", true)),
                  m_watchMenu, false, true, -1);
    addMenuButton("RestartNormal", "RestartSelected", 14, l.BackgroundButton(), m_backgroundMenu, false, true, -1);
    addMenuButton("ColourAssistOff_Default", "ColourAssistOff_Selected", 20,
                  l.ColourAssistButton(GetConentSizeOfTexture("ButtonRightArrow", true)), m_colourAssistMenu, false,
                  true, -1);
    m_colourAssistLabel = makeLabel(l.ColourAssistFontSize(), l.ColourAssistButton({}));
    if (Game* layer = game()) layer->addChild(m_colourAssistLabel.get(), ButtonZOrder);
    m_colourAssistLabel->setVisible(false);
    ShowColourAssistState();

    // The sound switch belongs to the title screen, read from the store at start.
    const eng::Size soundPicture = GetConentSizeOfTexture("SoundOn_Default", true);
    const eng::Rect title = m_titleSprite->getBoundingBox();
    addMenuButton("SoundOn_Default", "SoundOn_Selected", 21, l.SoundButton(soundPicture, title), m_soundMenu, true,
                  true, -1);
    m_soundLabel = makeLabel(l.ColourAssistFontSize(), l.SoundLabel(soundPicture, title));
    if (Game* layer = game()) layer->addChild(m_soundLabel.get(), ButtonZOrder);
    SetSoundOn(progress::Get(progress::SoundEnabled), false);
}

void MenuManager::ShowSoundState() {
    if (m_soundLabel) m_soundLabel->setString(m_soundOn ? "Sound: on" : "Sound: off");
    eng::Menu* menu = m_soundMenu.get();
    if (menu == nullptr || menu->getChildren().empty()) return;
    auto* item = dynamic_cast<eng::MenuItemImage*>(menu->getChildren().front().get());
    if (item == nullptr) return;
    const std::string state = m_soundOn ? "SoundOn" : "SoundOff";
    item->setNormalImage(state + "_Default" + m_layout.assetSuffix);
    item->setPressedImage(state + "_Selected" + m_layout.assetSuffix);
}

void MenuManager::SetSoundOn(bool on, bool remember) {
    m_soundOn = on;
    eng::Audio::instance().setMuted(!on);
    if (remember) progress::Set(progress::SoundEnabled, on);
    ShowSoundState();
}

void MenuManager::menuSound(eng::MenuItemImage*) {
    SetSoundOn(!m_soundOn);
    buttonSound();  // heard only when the sound just came on
}

void MenuManager::SetShowKeys(bool show) {
    m_showKeys = show;
    if (m_creditsLabel) m_creditsLabel->setString(Credits());
}

std::string MenuManager::Credits() const {
    return m_showKeys ? std::string(CreditsText) + "\n" + KeysText : std::string(CreditsText);
}

void MenuManager::AddLabels() {
    const MenuLayout& l = m_layout;
    Game* layer = game();
    // The first four go onto the layer together.
    m_scoreLabel = makeLabel(l.ScoreFontSize(), l.ScoreLabel());
    m_totalScoreLabel = makeLabel(l.TotalFontSize(), l.TotalScoreLabel());
    m_totalScoreExtremeLabel = makeLabel(l.TotalFontSize(), l.TotalScoreExtremeLabel());
    m_creditsLabel = makeLabel(l.CreditsFontSize(), l.CreditsLabel());
    for (eng::Label* label :
         {m_scoreLabel.get(), m_totalScoreLabel.get(), m_totalScoreExtremeLabel.get(), m_creditsLabel.get()})
        if (layer) layer->addChild(label, ButtonZOrder);
    // The HUD reads at arm's length: heavier than the menus' text.
    for (eng::Label* label : {m_scoreLabel.get(), m_totalScoreLabel.get(), m_totalScoreExtremeLabel.get()})
        label->setBold(true);
    m_scoreLabel->setVisible(false);  // until a game starts
    m_totalScoreLabel->setVisible(false);
    m_totalScoreExtremeLabel->setVisible(false);
    m_creditsLabel->setString(Credits());

    m_ballNameLabel = makeLabel(
        l.BallNameFontSize(), l.BallNameLabel(GetConentSizeOfTexture(
                                  m_screenProportion == SCREEN_LARGE ? "BallSelect2x.png" : "BallSelect.png", false)));
    m_gameOverLabel = makeLabel(l.GameOverFontSize(), l.GameOverLabel());
    m_gameOverLabel->setString("Game Over");
    m_gameOverLabel->setBold(true);
    m_tutorialLabel = makeLabel(l.TutorialFontSize(), l.TutorialLabel());
    m_highScoreLabel = makeLabel(l.HighScoreFontSize(), l.HighScoreLabel());
    m_highScoreLabel->setBold(true);
    // A game played back says so, small, where the play-field's top is clear.
    m_replayMark = makeLabel(l.HighScoreFontSize(), l.ReplayMark());
    m_replayMark->setString("REPLAY");
    m_replayMark->setBold(true);
    for (eng::Label* label : {m_ballNameLabel.get(), m_gameOverLabel.get(), m_tutorialLabel.get(),
                              m_highScoreLabel.get(), m_replayMark.get()}) {
        if (layer) layer->addChild(label, ButtonZOrder);
        label->setVisible(false);
    }
}

// ---------------------------------------------------------------------------
// Frame

void MenuManager::tick(float) {
    TutorialTick();
    FlashBrickPaddle();
    FitTappableAreas();
}

void MenuManager::FitTappableAreas() {
    // Every shown button at least 48 x 48 dp where its neighbours leave room,
    // and 8 dp clear of them; what shows changes with the screen and the
    // rows' scroll, so this follows each frame.
    Game* layer = game();
    if (layer == nullptr) return;
    const float pointsPerDp = static_cast<float>(eng::Device::getDPI()) / 160.0f;
    eng::FitTouchPadding(layer, eng::access::MinTargetDp * pointsPerDp, eng::access::MinTargetGapDp * pointsPerDp,
                         eng::Rect{eng::Vec2(0, 0), m_winSize});
}

void MenuManager::EnlargeTitlePictures() {
    // The menu's spacing leaves the title's buttons less than 48 dp and the
    // 8 dp between them on small and normal screens: there the touch area
    // stops short of 48 dp, and the picture grows to fill it, so the player
    // sees the whole target. Never past 48 dp, nor wider than the field
    // between the walls (they show behind the title after a game).
    const float pointsPerDp = static_cast<float>(eng::Device::getDPI()) / 160.0f;
    const float gap = eng::access::MinTargetGapDp * pointsPerDp;
    const float tallest = eng::access::MinTargetDp * pointsPerDp;
    const float field = m_winSize.width - 2 * (m_winSize.width / WALL_WIDTH) - 2 * gap;
    eng::Menu* column[] = {m_playMenu.get(), m_extremeMenu.get(), m_classicMenu.get(), m_unlockablesMenu.get()};
    auto itemOf = [](eng::Menu* menu) -> eng::Node* {
        return menu != nullptr && !menu->getChildren().empty() ? menu->getChildren().front().get() : nullptr;
    };
    for (eng::Menu* menu : column) {
        eng::Node* item = itemOf(menu);
        if (item == nullptr) continue;
        const eng::Size size = item->getContentSize();
        float nearest = m_winSize.height;
        for (eng::Menu* other : column)
            if (other != menu && itemOf(other) != nullptr)
                nearest = std::min(nearest, std::abs(itemOf(other)->getPositionY() - item->getPositionY()));
        const float room = std::min(nearest - gap, tallest);
        if (size.height <= 0 || size.width <= 0 || size.height >= room) continue;
        float scale = std::min(room / size.height, field / size.width);
        // Other title nodes beside the column (the sound switch and its words)
        // keep their 8 dp too.
        const eng::Vec2 c = item->getPosition();
        for (eng::Node* other : {itemOf(m_soundMenu.get()), static_cast<eng::Node*>(m_soundLabel.get())}) {
            if (other == nullptr) continue;
            eng::Rect b = other->getBoundingBox();
            if (other != m_soundLabel.get() && m_soundMenu) b.origin = b.origin + m_soundMenu->getPosition();
            const float halfH = size.height * scale / 2;
            if (b.origin.y > c.y + halfH + gap || b.origin.y + b.size.height < c.y - halfH - gap) continue;
            const float edge = b.origin.x >= c.x ? b.origin.x - c.x : c.x - (b.origin.x + b.size.width);
            scale = std::min(scale, std::max(1.0f, 2 * (edge - gap) / size.width));
        }
        if (scale > 1) item->setScale(scale);
    }
}

// ---------------------------------------------------------------------------
// Start, pause and restart

void MenuManager::setMenuShown(eng::Menu* menu, bool show) {
    if (menu == nullptr) return;
    // Opacity alone would leave an invisible menu that still reacts to touches, so the menu is
    // disabled along with it. Visibility is not changed: a menu hidden with setShown stays hidden
    // even at 255.
    menu->setOpacity(show ? 255 : 0);
    menu->setEnabled(show);
}

void MenuManager::ShowStartMenu(bool show) {
    for (eng::Menu* menu :
         {m_playMenu.get(), m_extremeMenu.get(), m_classicMenu.get(), m_unlockablesMenu.get(), m_soundMenu.get()})
        setMenuShown(menu, show);
    const uint8_t opacity = show ? 255 : 0;
    if (m_titleSprite) m_titleSprite->setOpacity(opacity);
    if (m_creditsLabel) m_creditsLabel->setOpacity(opacity);
    if (m_soundLabel) m_soundLabel->setOpacity(opacity);
}

void MenuManager::menuStartGame(eng::MenuItemImage*) {
    buttonSound();
    StartGame(false);
}

void MenuManager::menuExtreme(eng::MenuItemImage*) {
    buttonSound();
    StartGame(true);
}

void MenuManager::StartGame(bool extreme) {
    Game* g = game();
    if (g == nullptr) return;
    g->SetOnTitleScreen(false);

    if (!extreme && !progress::Get(progress::ShownTutorial))
        RequestDialog(TutorialQuestionText, MenuScene::TutorialRequest);
    if (m_showTutorial && !extreme) Tutorial(0);
    if (extreme && !progress::Get(progress::WarnedExtremeNoUnlocks)) {
        // Committed in the same flush as the request, so the notice is shown once.
        progress::Set(progress::WarnedExtremeNoUnlocks, true, progress::Flush::Later);
        RequestDialog(ExtremeNoticeText, MenuScene::ExtremeNoticeRequest);
    }

    g->BeginGame(extreme);  // mode, restart, score 0, not over

    m_scoreLabel->setString("0");
    for (eng::Node* node :
         {static_cast<eng::Node*>(m_titleSprite.get()), static_cast<eng::Node*>(m_playMenu.get()),
          static_cast<eng::Node*>(m_extremeMenu.get()), static_cast<eng::Node*>(m_unlockablesMenu.get()),
          static_cast<eng::Node*>(m_classicMenu.get()), static_cast<eng::Node*>(m_soundMenu.get()),
          static_cast<eng::Node*>(m_soundLabel.get())})
        setShown(node, false);
    m_scoreLabel->setVisible(true);
    m_creditsLabel->setVisible(false);
    m_pauseMenu->setVisible(true);
}

// Starts a game without a button press. Returns false only when there is no Game; a dialog
// requested on the way does not change the result.
bool MenuManager::StartGameFromMenus(bool extreme) {
    Game* g = game();
    if (g == nullptr) return false;
    // Leaves the play screen first, so that the game-over and restart nodes are hidden. The null
    // sender is fine because menuBack ignores it. StartGame then clears the title flag that
    // menuBack has set.
    if (!g->GetOnTitleScreen()) menuBack(nullptr);
    StartGame(extreme);
    return true;
}

void MenuManager::menuRestartGame(eng::MenuItemImage*) {
    Game* g = game();
    if (g == nullptr) return;
    m_scoreLabel->setString("0");
    g->Restart();  // hides the game-over and high-score labels itself
    g->SetGameOver(false);
    for (eng::Node* node :
         {static_cast<eng::Node*>(m_restartMenu.get()), static_cast<eng::Node*>(m_totalScoreLabel.get()),
          static_cast<eng::Node*>(m_totalScoreExtremeLabel.get()), static_cast<eng::Node*>(m_backMenu.get()),
          static_cast<eng::Node*>(m_watchMenu.get())})
        setShown(node, false);
    m_pauseMenu->setVisible(true);
    if (m_showTutorial) Tutorial(0);
}

void MenuManager::GameOverShown() {
    Game* g = game();
    if (g == nullptr || m_watchMenu == nullptr) return;
    setShown(m_watchMenu.get(), !g->IsPlayingBack() && BestReplay(g->GetExtreme()).has_value());
}

std::optional<replay::Replay> MenuManager::BestReplay(bool extreme) const {
    const std::string text = progress::Get(extreme ? progress::BestExtremeReplay : progress::BestNormalReplay);
    if (text.empty()) return std::nullopt;
    try {
        replay::Replay r = replay::Parse(text, "the best game");
        const eng::Size win = eng::Director::instance().getWinSize();
        if (r.extreme != extreme || r.width != static_cast<int>(win.width) ||
            r.height != static_cast<int>(win.height) || r.dpi != eng::Device::getDPI())
            return std::nullopt;
        return r;
    } catch (const replay::ReplayError&) {
        return std::nullopt;  // a damaged store value: nothing to watch
    }
}

void MenuManager::menuWatch(eng::MenuItemImage*) {
    Game* g = game();
    if (g == nullptr) return;
    buttonSound();
    if (std::optional<replay::Replay> best = BestReplay(g->GetExtreme())) WatchReplay(*best);
}

bool MenuManager::WatchReplay(const replay::Replay& replay) {
    Game* g = game();
    if (g == nullptr) return false;
    if (!g->StartPlayback(replay)) return false;
    g->SetOnTitleScreen(false);
    // The screen of a game, without its pause (a touch stops the replay).
    for (eng::Node* node :
         {static_cast<eng::Node*>(m_restartMenu.get()), static_cast<eng::Node*>(m_backMenu.get()),
          static_cast<eng::Node*>(m_watchMenu.get()), static_cast<eng::Node*>(m_totalScoreLabel.get()),
          static_cast<eng::Node*>(m_totalScoreExtremeLabel.get()), static_cast<eng::Node*>(m_titleSprite.get()),
          static_cast<eng::Node*>(m_playMenu.get()), static_cast<eng::Node*>(m_extremeMenu.get()),
          static_cast<eng::Node*>(m_unlockablesMenu.get()), static_cast<eng::Node*>(m_classicMenu.get()),
          static_cast<eng::Node*>(m_soundMenu.get()), static_cast<eng::Node*>(m_soundLabel.get()),
          static_cast<eng::Node*>(m_creditsLabel.get()), static_cast<eng::Node*>(m_pauseMenu.get())})
        setShown(node, false);
    m_scoreLabel->setString("0");
    m_scoreLabel->setVisible(true);
    m_replayMark->setVisible(true);
    return true;
}

void MenuManager::ReplayEnded() {
    Game* g = game();
    if (g == nullptr) return;
    m_replayMark->setVisible(false);
    // Back to game over, with the totals as they stand.
    const bool extreme = g->GetExtreme();
    m_totalScoreLabel->setString("Total Bounces: " + std::to_string(progress::Get(progress::TotalScore)));
    m_totalScoreExtremeLabel->setString("Total Extreme Bounces: " +
                                        std::to_string(progress::Get(progress::TotalScoreExtreme)));
    m_highScoreLabel->setString(
        "High Score: " + std::to_string(progress::Get(extreme ? progress::TopExtremeScore : progress::TopNormalScore)));
    for (eng::Node* node :
         {static_cast<eng::Node*>(m_gameOverLabel.get()), static_cast<eng::Node*>(m_highScoreLabel.get()),
          static_cast<eng::Node*>(m_restartMenu.get()), static_cast<eng::Node*>(m_backMenu.get()),
          static_cast<eng::Node*>(m_totalScoreLabel.get()), static_cast<eng::Node*>(m_totalScoreExtremeLabel.get())})
        setShown(node, true);
    setShown(m_pauseMenu.get(), false);
    setShown(m_watchMenu.get(), BestReplay(extreme).has_value());
}

void MenuManager::menuPauseGame(eng::MenuItemImage*) {
    playSound("PausedSound.wav");
    // The dialog knows the pause by its text; "WhatToUnlock" keeps its last value.
    m_menuSceneMainText = PausedText;
    PushPromptDialog();
}

void MenuManager::menuBack(eng::MenuItemImage*) {
    if (Game* g = game()) g->SetOnTitleScreen(true);
    buttonSound();
    ToggleUnlocksMenuVisibility(false);
    setShown(m_watchMenu.get(), false);
    setShown(m_tutorialLabel.get(), false);
    setShown(m_highScoreLabel.get(), false);
    m_creditsLabel->setVisible(true);
    m_creditsLabel->setString(Credits());
    m_onUnlockScreen = false;
}

void MenuManager::menuOG(eng::MenuItemImage*) {
    // Its own view settings, then its scene above this one; its Back button
    // and the back key lead here again (LeaveClassicMode).
    CTClassic::EnterClassicMode();
}

void MenuManager::LeaveClassicMode() { CTClassic::LeaveClassicMode(); }

void MenuManager::menuParticlesEnabled(eng::MenuItemImage*) {
    buttonSound();
    // The consent question itself, never an answer taken for the player: the
    // dialog stores what is pressed, as at the first start.
    const int answer = progress::Get(progress::FirstGDPRPrompt);
    std::string text = ConsentText;
    if (answer == 1) text += "\n\nYour answer now: Yes";
    if (answer == 2) text += "\n\nYour answer now: No";
    RequestDialog(text, MenuScene::ConsentRequest);
}

// ---------------------------------------------------------------------------
// Dialog and ads

void MenuManager::RequestDialog(const std::string& text, int code) {
    // Replaces whatever the last dialog left behind. That matters after a pause, whose text
    // "PAUSED" is its only sign.
    SetMenuSceneMainText(text);
    progress::Set(progress::WhatToUnlock, code);  // flushed: the dialog reads it at once
    PushPromptDialog();
}

void MenuManager::RequestPurchase(const std::string& text, const progress::PurchaseRequest& request) {
    SetMenuSceneMainText(text);
    request.Write();
    PushPromptDialog();
}

bool MenuManager::PushPromptDialog() {
    // The local reference keeps the new scene alive until the director has been given it. The text
    // and the stored request have to be in place before this point.
    eng::Ref<eng::Scene> dialog = MenuScene::scene();
    eng::Director::instance().pushScene(dialog.get());
    return true;
}

void MenuManager::ShowAd(const std::string& placement) { AdsManager::GetInstance()->ShowAd(placement); }
