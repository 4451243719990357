#include "menus/MenuManager.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <sstream>

#include "ads/AdsManager.h"
#include "classic/CTClassic.h"
#include "dialog/MenuScene.h"
#include "game/Constants.h"
#include "game/Disadvantage.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "menus/Purchases.h"
#include "objects/Ball.h"
#include "objects/Paddle.h"
#include "objects/Wall.h"
#include "platform/Engine.h"
#include "platform/Audio.h"
#include "platform/Director.h"
#include "progress/Keys.h"

namespace {

const char* const FontFile = "fonts/Courier New.ttf";
constexpr float SoundVolume = 100.0f;
constexpr int ButtonZOrder = 1;
constexpr int MarkerZOrder = 2;
const int TitleZOrder = static_cast<int>(TITLE_AND_HAND_SPRITE_ZORDER);
constexpr uint8_t LockedOpacity = 100;

// Request codes of the prompt dialog sent from here.
constexpr int TutorialQuestionCode = 22;
constexpr int ExtremeNoticeCode = -1;
constexpr int RestartNoticeCode = 2030303;

const char* const TutorialQuestionText = "Turn on tutorial?";
const char* const ExtremeNoticeText = "Advantageous unlocks\n can't be used in\n extreme mode";
const char* const RestartNoticeText = "Please restart the app\nnow to update settings.";
const char* const PausedText = "PAUSED";

// Ball skins in index order (index = tag = value of "ballSelected"): button
// picture, name shown on the unlock screen, price (normal bounces below index
// 12, extreme ones from 12 on; 0 to 2 are free).
struct BallSkin {
    const char* picture;
    const char* name;
    int price;
};
const BallSkin BallSkins[] = {
    {"ball", "Normal Ball", 0},
    {"DarkHoleUnlock", "Darkhole Ball", 0},
    {"CowBall", "Cow Ball", 0},
    {"ballCoco", "Coco Ball", 200},
    {"Tire", "Tire Ball", 200},
    {"SkullBallUnlock", "Skull Ball", 200},
    {"penguinBall", "Penguin Ball", 200},
    {"mouseball", "Mouse Ball", 200},
    {"gearball", "Gear Ball", 200},
    {"checkeredball", "Checkers Ball", 200},
    {"catball", "Cat Ball", 200},
    {"Baseball", "Baseball", 200},
    {"AbstractBallUnlock", "Abstract Ball", 200},
    {"basketballRed", "Basketball", 350},
    {"frostballBlue", "Frost Ball", 400},
    {"marbleballBlue", "Marble Ball", 400},
    {"shellballGreen", "Shell Ball", 400},
    {"bubbleballPurple", "Bubble Ball", 400},
    {"earthballBlue", "Earth Ball", 400},
    {"flowerballRed", "Flower Ball", 400},
    {"lionballRed", "Lion Ball", 400},
};
constexpr int BallSkinCount = 21;
static_assert(sizeof(BallSkins) / sizeof(BallSkins[0]) == BallSkinCount);
static_assert(BallSkinCount == progress::FirstLockedBall + int(progress::BallUnlockKeys.size()));

// Paddle skins in index order (index = tag = value of "barSelected").
const char* const BarButtonPictures[] = {"bar", "barCandyCane", "Wood_Paddle", "Brick_Paddle", "barBlazzer"};
constexpr int BarSkinCount = 5;
constexpr int BrickPaddleIndex = 3;
static_assert(BarSkinCount == progress::FirstLockedBar + int(progress::BarUnlockKeys.size()));

// Paddle prices, in extreme bounces. A paddle tapped in the row costs what its
// question says, 500 for every paddle; a stored selection that is still locked
// is offered at 2000 (paddles 1 to 3) or 4000 (paddle 4), again as its question
// says. The price stored under "UnlockCostNext", which Yes charges, is always
// the price in the text.
constexpr int BarTapPrice = 500;
int BarAskedPrice(int bar) { return bar == 4 ? 4000 : 2000; }
// The questions of a stored locked paddle; only some end with a full stop.
const char* const BarAskedTexts[] = {
    "",
    "Are you sure you want to\n unlock this? It will cost \n2000 extreme bounces.",
    "Are you sure you want to\n unlock this? It will cost \n2000 extreme bounces.",
    "Are you sure you want to\n unlock this? It will cost \n2000 extreme bounces",
    "Are you sure you want to\n unlock this? It will cost \n4000 extreme bounces",
};

// The arrows: the ball row moves this far a press, the paddle row half as far,
// while the ball row's scroll stays inside these limits.
constexpr float BallScrollStep = 64.0f;
constexpr float RightScrollLimit = 190.0f;

// Request codes of the purchase questions.
constexpr int BallPurchaseCode = 0;
constexpr int BarPurchaseCode = 1;
constexpr int UpgradePrice = 200;

// The four upgrades: buttons, key, top level and the label text before Start reads the level.
struct Upgrade {
    const char* normal;
    const char* selected;
    int kind;
    const progress::IntKey* key;
    int minShown;  // the lowest saved level the label shows
    int maximum;
    int firstCode;  // request code of buying level 1; level k + 1 is firstCode + k
};
const Upgrade Upgrades[4] = {
    {"LessPaddleShrinking_Default", "LessPaddleShrinking_Selected", 15, &progress::PaddleUnlockLevel, 1, 2, 2},
    {"LessBallColourChanges_Default", "LessBallColourChanges_Selected", 16, &progress::BallColorFreqUnlockLevel, 0, 5,
     4},
    {"LessWallShrinking_Default", "LessWallShrinking_Selected", 17, &progress::WallsShrinkingSpeedUnlockLevel, 1, 3, 9},
    {"LessPowerDowns_Default", "LessPowerDowns_Selected", 18, &progress::DisadvantageLessOftenUnlockLevel, 0, 10, 12},
};

void playSound(const char* file) { eng::Audio::instance().play(file, SoundVolume); }
void buttonSound() { playSound("ButtonPressed.wav"); }

void setShown(eng::Node* node, bool shown) {
    if (node != nullptr) node->setVisible(shown);
}

Game* game() { return GameData::Instance()->getGamePointer(); }

// The colour assist's switch shows the state the game plays in, in its
// picture and in words.
void ShowColourAssistState(eng::Menu* menu, eng::Label* label, const std::string& suffix) {
    const Game* g = game();
    const bool on = g != nullptr && g->GetColourAssist();
    if (label != nullptr) label->setString(on ? "Shapes: on" : "Shapes: off");
    if (menu == nullptr || menu->getChildren().empty()) return;
    auto* item = dynamic_cast<eng::MenuItemImage*>(menu->getChildren().front().get());
    if (item == nullptr) return;
    const std::string state = on ? "ColourAssistOn" : "ColourAssistOff";
    item->setNormalImage(state + "_Default" + suffix);
    item->setPressedImage(state + "_Selected" + suffix);
}

// A float as a text stream writes it by default (six significant digits).
std::string streamFloat(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

const char* const MenuManager::CreditsText = "Four Walls\nby the Four Walls team";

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
        default: return {};
    }
    return [this, member](eng::MenuItemImage* sender) { (this->*member)(sender); };
}

void MenuManager::addMenuButton(std::string normalName, std::string selectedName, int kind, const eng::Vec2& position,
                                eng::Ref<eng::Menu>& slot, bool visible, bool appendSuffix, int tag) {
    if (appendSuffix) {
        normalName += m_assetSuffix;
        selectedName += m_assetSuffix;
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

void MenuManager::AddBallButtonUnlock(std::string normalName, std::string selectedName) {
    const int n = static_cast<int>(m_ballMenus.size());
    // Small devices use the normal ball pictures.
    const char* suffix = m_screenProportion == SCREEN_LARGE ? "2x.png" : ".png";
    normalName += suffix;
    selectedName += suffix;
    auto item = eng::MenuItemImage::create(normalName, selectedName,
                                           [this](eng::MenuItemImage* sender) { menuBallSelector(sender); });
    auto menu = eng::Menu::create();
    if (item) {
        item->setTag(n);
        item->setPosition(m_layout.BallButton(n));
        menu->addItem(item.get());
    }
    m_ballMenus.push_back(menu);
    menu->setPosition(0, 0);
    if (Game* layer = game()) layer->addChild(menu.get(), ButtonZOrder);
    menu->setVisible(false);
}

eng::Ref<eng::Label> MenuManager::makeLabel(float fontSize, const eng::Vec2& position) {
    auto label = eng::Label::createWithTTF("0", FontFile, fontSize);
    if (!label) label = eng::make<eng::Label>();  // no font: an empty label keeps the screens working
    label->setPosition(position);
    return label;
}

void MenuManager::AddUnlocksLabel(int index, const std::string& text, int fontSize, const eng::Vec2& position) {
    if (!inRange(index, 4)) return;
    auto label = makeLabel(static_cast<float>(fontSize / 2), position);
    m_upgradeLevelLabels[index] = label;
    if (Game* layer = game()) layer->addChild(label.get(), ButtonZOrder);
    label->setString(text);
    label->setVisible(false);
}

bool MenuManager::SetBallUnlock(int index, bool unlocked) {
    if (!inRange(index, static_cast<int>(m_ballUnlocked.size()))) return false;
    m_ballUnlocked[index] = unlocked;
    return true;
}

bool MenuManager::SetBarUnlock(int index, bool unlocked) {
    if (!inRange(index, static_cast<int>(m_barUnlocked.size()))) return false;
    m_barUnlocked[index] = unlocked;
    return true;
}

void MenuManager::Start() {
    Game* layer = game();
    eng::Director& director = eng::Director::instance();

    // 1. Layout by size class.
    m_onUnlockScreen = false;
    m_winSize = director.getWinSize();
    m_screenProportion = GameData::Instance()->GetScreenProportion();
    m_layout = MenuLayout::For(m_winSize, m_screenProportion);
    m_rowOffset = m_layout.rowOffset;
    m_upgradeDivisor = m_layout.upgradeDivisor;
    m_ballRowY = m_layout.ballRowY;
    m_ballRowX = m_layout.ballRowX;
    m_barRowX = m_layout.barRowX;
    m_barRowY = m_layout.barRowY;
    m_totalScoreYOffset = m_layout.totalScoreYOffset;
    m_largeStep = m_layout.largeStep;
    m_barSpacingExtra = m_layout.barSpacingExtra;
    m_assetSuffix = m_layout.assetSuffix;
    const MenuLayout& l = m_layout;

    // A second Start (a new Game layer) builds everything afresh.
    m_ballMenus.clear();

    // 2, 3. Title and hand.
    m_titleSprite = eng::Sprite::create("Title" + m_assetSuffix);
    if (!m_titleSprite) m_titleSprite = eng::make<eng::Sprite>();
    m_titleSprite->setPosition(l.Title());
    // The walls show behind the title once a game has been played: a picture
    // wider than the field between them (the large one on a 1080-wide phone)
    // is drawn smaller.
    const float field = m_winSize.width - 2 * (m_winSize.width / WALL_WIDTH);
    const float titleWidth = m_titleSprite->getContentSize().width;
    if (titleWidth > field) m_titleSprite->setScale(field / titleWidth);
    if (layer) layer->addChild(m_titleSprite.get(), TitleZOrder);

    m_handSprite = eng::Sprite::create("Hand" + m_assetSuffix);
    if (!m_handSprite) m_handSprite = eng::make<eng::Sprite>();
    m_handSprite->setPosition(l.HandStart());
    if (layer) layer->addChild(m_handSprite.get(), TitleZOrder);
    m_handSprite->setVisible(false);

    // 4. Buttons, rows 1 to 11.
    const eng::Vec2 origin = director.getVisibleOrigin();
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
    addMenuButton("RestartNormal", "RestartSelected", 14, l.BackgroundButton(), m_backgroundMenu, false, true, -1);
    addMenuButton("ColourAssistOff_Default", "ColourAssistOff_Selected", 20,
                  l.ColourAssistButton(GetConentSizeOfTexture("ButtonRightArrow", true)), m_colourAssistMenu, false,
                  true, -1);
    m_colourAssistLabel =
        makeLabel(l.ColourAssistFontSize(), l.ColourAssistLabel(GetConentSizeOfTexture("ButtonRightArrow", true)));
    if (Game* layer = game()) layer->addChild(m_colourAssistLabel.get(), ButtonZOrder);
    m_colourAssistLabel->setVisible(false);
    ShowColourAssistState(m_colourAssistMenu.get(), m_colourAssistLabel.get(), m_assetSuffix);

    // 5. Ball skins.
    for (const BallSkin& skin : BallSkins) AddBallButtonUnlock(skin.picture, skin.picture);

    // 6. Paddle skins: the file names carry their own size variant.
    const char* barSuffix = m_screenProportion == SCREEN_SMALL    ? ".png"
                            : m_screenProportion == SCREEN_NORMAL ? "2x.png"
                                                                  : "2xx.png";
    for (int i = 0; i < BarSkinCount; ++i) {
        const std::string file = std::string(BarButtonPictures[i]) + barSuffix;
        addMenuButton(file, file, 12, l.BarButton(i), m_barMenus[i], false, false, i);
    }

    // 7. Upgrades, each followed by its level label.
    for (int i = 0; i < 4; ++i) {
        const Upgrade& u = Upgrades[i];
        addMenuButton(u.normal, u.selected, u.kind, l.UpgradeButton(i), m_upgradeMenus[i], false, true, -1);
        AddUnlocksLabel(i, "0/" + std::to_string(u.maximum), l.fontSize, l.UpgradeLabel(i));
    }

    // 8. Labels; the first four go onto the layer together.
    m_scoreLabel = makeLabel(l.ScoreFontSize(), l.ScoreLabel());
    m_totalScoreLabel = makeLabel(l.TotalFontSize(), l.TotalScoreLabel());
    m_totalScoreExtremeLabel = makeLabel(l.TotalFontSize(), l.TotalScoreExtremeLabel());
    m_creditsLabel = makeLabel(l.CreditsFontSize(), l.CreditsLabel());
    for (eng::Label* label :
         {m_scoreLabel.get(), m_totalScoreLabel.get(), m_totalScoreExtremeLabel.get(), m_creditsLabel.get()})
        if (layer) layer->addChild(label, ButtonZOrder);
    m_totalScoreLabel->setVisible(false);
    m_totalScoreExtremeLabel->setVisible(false);
    m_creditsLabel->setString(CreditsText);

    m_ballNameLabel = makeLabel(l.BallNameFontSize(), l.BallNameLabel());
    m_gameOverLabel = makeLabel(l.GameOverFontSize(), l.GameOverLabel());
    m_gameOverLabel->setString("Game Over");
    m_tutorialLabel = makeLabel(l.TutorialFontSize(), l.TutorialLabel());
    m_highScoreLabel = makeLabel(l.HighScoreFontSize(), l.HighScoreLabel());
    for (eng::Label* label :
         {m_ballNameLabel.get(), m_gameOverLabel.get(), m_tutorialLabel.get(), m_highScoreLabel.get()}) {
        if (layer) layer->addChild(label, ButtonZOrder);
        label->setVisible(false);
    }

    // 9. Totals.
    SetTotalScoreLabel(static_cast<float>(progress::Get(progress::TotalScore)));
    SetTotalScoreExtremeLabel(static_cast<float>(progress::Get(progress::TotalScoreExtreme)));

    // 10. Upgrade levels; a saved value no text matches keeps the initial text.
    for (int i = 0; i < 4; ++i) {
        const Upgrade& u = Upgrades[i];
        const int level = progress::Get(*u.key);
        if (level >= u.minShown && level <= u.maximum)
            m_upgradeLevelLabels[i]->setString(std::to_string(level) + "/" + std::to_string(u.maximum));
    }

    // 11.
    m_scoreLabel->setVisible(false);

    // 12. Selection markers.
    const char* marker = m_screenProportion == SCREEN_LARGE ? "BallSelect2x.png" : "BallSelect.png";
    for (eng::Ref<eng::Sprite>* slot : {&m_ballMarker, &m_barMarker}) {
        *slot = eng::Sprite::create(marker);
        if (!*slot) *slot = eng::make<eng::Sprite>();
        (*slot)->setPosition(m_winSize.width / 2, m_winSize.height / 2);
        if (layer) layer->addChild(slot->get(), MarkerZOrder);
        (*slot)->setVisible(false);
    }
    m_ballSelected = progress::Get(progress::BallSelected);
    m_ballScroll = 0;
    m_barSelected = progress::Get(progress::BarSelected);

    // 13. Ball skins 0 to 2 are free; the rest follow their unlock flags.
    m_ballUnlocked.assign(BallSkinCount, true);
    for (int i = progress::FirstLockedBall; i < BallSkinCount; ++i) {
        m_ballUnlocked[i] = progress::Get(progress::BallUnlockKeys[i - progress::FirstLockedBall]);
        if (!m_ballUnlocked[i]) m_ballMenus[i]->setOpacity(LockedOpacity);
    }

    // 14. Paddle 0 is free.
    m_barUnlocked.assign(BarSkinCount, true);
    for (int i = progress::FirstLockedBar; i < BarSkinCount; ++i) {
        m_barUnlocked[i] = progress::Get(progress::BarUnlockKeys[i - progress::FirstLockedBar]);
        if (!m_barUnlocked[i]) m_barMenus[i]->setOpacity(LockedOpacity);
    }

    // 15. No tutorial.
    m_showTutorial = false;
    m_tutorialTimer = 0;
    m_tutorialIndex = -1;

    // 16. The settings button is dimmed while the player agrees to tailored ads.
    m_settingsMenu->setOpacity(progress::Get(progress::FirstGDPRPrompt) == 1 ? LockedOpacity : 255);

    // 17.
    m_barScroll = 0;

    // 18. The splash shows alone: the title screen is there but transparent and deaf.
    ShowStartMenu(false);
}

// ---------------------------------------------------------------------------
// Frame

void MenuManager::tick(float) {
    TutorialTick();
    // The Brick paddle previews its flashing colours while the unlock screen shows it.
    eng::Menu* brick = m_barMenus[BrickPaddleIndex].get();
    if (brick != nullptr && brick->isVisible()) {
        GameData* data = GameData::Instance();
        const int r = data->randomSelection(0, 255);
        const int g = data->randomSelection(0, 255);
        const int b = data->randomSelection(0, 255);
        brick->setColor(eng::Color3B{uint8_t(r), uint8_t(g), uint8_t(b)});
    }
}

// ---------------------------------------------------------------------------
// Start, pause and restart

void MenuManager::setMenuShown(eng::Menu* menu, bool show) {
    if (menu == nullptr) return;
    menu->setOpacity(show ? 255 : 0);
    menu->setEnabled(show);
}

void MenuManager::ShowStartMenu(bool show) {
    for (eng::Menu* menu : {m_playMenu.get(), m_extremeMenu.get(), m_classicMenu.get(), m_unlockablesMenu.get()})
        setMenuShown(menu, show);
    const uint8_t opacity = show ? 255 : 0;
    if (m_titleSprite) m_titleSprite->setOpacity(opacity);
    if (m_creditsLabel) m_creditsLabel->setOpacity(opacity);
}

void MenuManager::menuStartGame(eng::MenuItemImage*) {
    buttonSound();
    StartGame(false);
}

void MenuManager::menuExtreme(eng::MenuItemImage*) {
    buttonSound();
    StartGame(true);
}

void MenuManager::RequestDialog(const std::string& text, int code) {
    SetMenuSceneMainText(text);
    progress::Set(progress::WhatToUnlock, code);  // flushed: the dialog reads it at once
    PushPromptDialog();
}

void MenuManager::StartGame(bool extreme) {
    Game* g = game();
    if (g == nullptr) return;
    g->SetOnTitleScreen(false);

    if (!extreme && !progress::Get(progress::ShownTutorial)) RequestDialog(TutorialQuestionText, TutorialQuestionCode);
    if (m_showTutorial && !extreme) Tutorial(0);
    if (extreme && !progress::Get(progress::WarnedExtremeNoUnlocks)) {
        // Committed in the same flush as the request, so the notice is shown once.
        progress::Set(progress::WarnedExtremeNoUnlocks, true, progress::Flush::Later);
        RequestDialog(ExtremeNoticeText, ExtremeNoticeCode);
    }

    g->BeginGame(extreme);  // mode, restart, score 0, not over

    m_scoreLabel->setString("0");
    for (eng::Node* node :
         {static_cast<eng::Node*>(m_titleSprite.get()), static_cast<eng::Node*>(m_playMenu.get()),
          static_cast<eng::Node*>(m_extremeMenu.get()), static_cast<eng::Node*>(m_unlockablesMenu.get()),
          static_cast<eng::Node*>(m_classicMenu.get())})
        setShown(node, false);
    m_scoreLabel->setVisible(true);
    m_creditsLabel->setVisible(false);
    m_pauseMenu->setVisible(true);
}

bool MenuManager::StartGameFromMenus(bool extreme) {
    Game* g = game();
    if (g == nullptr) return false;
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
          static_cast<eng::Node*>(m_totalScoreExtremeLabel.get()), static_cast<eng::Node*>(m_backMenu.get())})
        setShown(node, false);
    m_pauseMenu->setVisible(true);
    if (m_showTutorial) Tutorial(0);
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
    setShown(m_tutorialLabel.get(), false);
    setShown(m_highScoreLabel.get(), false);
    m_creditsLabel->setVisible(true);
    m_creditsLabel->setString(CreditsText);
    m_onUnlockScreen = false;
}

void MenuManager::menuOG(eng::MenuItemImage*) {
    // Its own view settings, then its scene above this one; nothing leads back.
    CTClassic::EnterClassicMode();
}

void MenuManager::menuParticlesEnabled(eng::MenuItemImage*) {
    const int answer = progress::Get(progress::FirstGDPRPrompt);
    // Rides on the flush of the request below.
    if (answer == 1)
        progress::Set(progress::FirstGDPRPrompt, 2, progress::Flush::Later);
    else if (answer == 2)
        progress::Set(progress::FirstGDPRPrompt, 1, progress::Flush::Later);
    RequestDialog(RestartNoticeText, RestartNoticeCode);
}

void MenuManager::SetScoreLabel(const std::string& text) {
    if (m_scoreLabel) m_scoreLabel->setString(text);
}

void MenuManager::SetMenuSceneMainText(const std::string& text) { m_menuSceneMainText = text; }

std::string MenuManager::GetMenuSceneMainText() { return m_menuSceneMainText; }

// ---------------------------------------------------------------------------
// Tutorial

namespace {

const char* const TutorialTexts[] = {
    "Swipe your finger to\n create a paddle",
    "Bounce the ball off\n the paddle onto the\n same colored wall.",
    "Every once in a\n while a random power\n down will occur making \n the game harder",
    "Don't touch the \n darkhole!",
    "If you see rainbow\n particles, enter them\n with your ball to get\n an extra ball!",
    "The extra white\n ball can hit any\n colored wall!",
    "Try to avoid hitting\n corners. It's a bad move\n because each wall\n will change color",
    "",
};
constexpr int LastTutorialStep = 7;
constexpr float HandCycleFrames = 100.0f;
constexpr float HandMoveFrames = 50.0f;
constexpr float HandStep = 2.5f;
constexpr float HintFrames = 750.0f;

b2Body* ballBody() {
    Game* g = game();
    if (g == nullptr || g->GetBallObject() == nullptr) return nullptr;
    return g->GetBallObject()->getBody();
}

}  // namespace

void MenuManager::SetShowTutorial(bool on) { m_showTutorial = on; }

void MenuManager::Tutorial(int step) {
    if (step < 0 || step > LastTutorialStep) return;
    if (step == 0) {
        // The timer is kept: a restart mid-tutorial puts the hand back on its next frame.
        setShown(m_handSprite.get(), true);
        setShown(m_tutorialLabel.get(), true);
        m_tutorialIndex = 0;
        // The ball waits, frozen, until the first swipe.
        if (b2Body* body = ballBody()) {
            body->SetAwake(false);
            body->SetEnabled(false);
        }
    } else if (step == 1) {
        m_tutorialTimer = 0;
        setShown(m_handSprite.get(), false);
        m_tutorialIndex = 1;
        if (b2Body* body = ballBody()) {
            body->SetAwake(true);
            body->SetEnabled(true);
            const float s = game()->GetBallObject()->GetSpeed();
            body->SetLinearVelocity(b2Vec2(-s, -s));
        }
    } else {
        m_tutorialTimer = 0;
        m_tutorialIndex = step;
        if (step == LastTutorialStep) {
            m_showTutorial = false;
            m_tutorialIndex = -1;
        }
    }
    if (m_tutorialLabel) m_tutorialLabel->setString(TutorialTexts[step]);
}

void MenuManager::TutorialTick() {
    if (!m_showTutorial) return;
    if (m_tutorialIndex == 0) {
        m_tutorialTimer += 1;
        if (m_tutorialTimer < HandMoveFrames) {
            if (m_handSprite) {
                m_handSprite->setPositionY(m_handSprite->getPositionY() - HandStep);
                m_handSprite->setPositionX(m_handSprite->getPositionX() + HandStep);
            }
        } else if (m_tutorialTimer >= HandCycleFrames) {
            if (m_handSprite) m_handSprite->setPosition(m_layout.HandStart());
            m_tutorialTimer = 0;
        }
    } else if (m_tutorialIndex >= 1) {
        m_tutorialTimer += 1;
        if (m_tutorialTimer >= HintFrames) Tutorial(m_tutorialIndex + 1);
    }
}

// ---------------------------------------------------------------------------
// Dialog and ads

bool MenuManager::PushPromptDialog() {
    eng::Ref<eng::Scene> dialog = MenuScene::scene();
    eng::Director::instance().pushScene(dialog.get());
    return true;
}

void MenuManager::ShowAd(const std::string& placement) { AdsManager::GetInstance()->ShowAd(placement); }

// ---------------------------------------------------------------------------
// Unlock screen

void MenuManager::ToggleUnlocksMenuVisibility(bool show) {
    for (eng::Menu* menu : {m_playMenu.get(), m_extremeMenu.get(), m_classicMenu.get(), m_unlockablesMenu.get()})
        setShown(menu, !show);
    for (auto& menu : m_upgradeMenus) setShown(menu.get(), show);
    setShown(m_backMenu.get(), show);
    setShown(m_settingsMenu.get(), show);
    for (auto& menu : m_ballMenus) setShown(menu.get(), show);
    for (auto& menu : m_barMenus) setShown(menu.get(), show);
    setShown(m_totalScoreLabel.get(), show);
    setShown(m_totalScoreExtremeLabel.get(), show);
    // The last game's walls stay behind the title but not behind the unlock
    // screen: its totals and upgrade column fill the band the top wall takes.
    if (Game* g = game())
        for (Wall* wall : g->GetWalls()) wall->setVisible(!show);
    if (m_totalScoreLabel && m_totalScoreExtremeLabel) {
        m_totalScoreLabel->setPosition(show ? m_layout.UnlockTotalScoreLabel() : m_layout.TotalScoreLabel());
        m_totalScoreExtremeLabel->setPosition(show ? m_layout.UnlockTotalScoreExtremeLabel()
                                                   : m_layout.TotalScoreExtremeLabel());
    }
    // Small devices have no room for the ball's name.
    if (m_screenProportion != SCREEN_SMALL) setShown(m_ballNameLabel.get(), show);
    setShown(m_backgroundMenu.get(), show);
    setShown(m_colourAssistMenu.get(), show);
    setShown(m_colourAssistLabel.get(), show);
    for (auto& label : m_upgradeLevelLabels) setShown(label.get(), show);
    setShown(m_ballMarker.get(), show);
    setShown(m_barMarker.get(), show);
    setShown(m_leftArrowMenu.get(), show);
    setShown(m_rightArrowMenu.get(), show);
    if (show) {
        UpdateBallSelected();
        UpdateBarSelected();
        // A run's --colour-assist may have switched it since Start.
        ShowColourAssistState(m_colourAssistMenu.get(), m_colourAssistLabel.get(), m_assetSuffix);
    }
    setShown(m_scoreLabel.get(), false);
    setShown(m_gameOverLabel.get(), false);
    setShown(m_restartMenu.get(), false);
    setShown(m_titleSprite.get(), !show);
}

void MenuManager::SetTotalScoreLabel(float total) {
    if (m_totalScoreLabel) m_totalScoreLabel->setString("Total Bounces: " + streamFloat(total));
}

void MenuManager::SetTotalScoreExtremeLabel(float total) {
    if (m_totalScoreExtremeLabel) m_totalScoreExtremeLabel->setString("Total Extreme Bounces: " + streamFloat(total));
}

void MenuManager::menuUnlocks(eng::MenuItemImage*) {
    if (Game* g = game()) g->SetOnTitleScreen(true);
    m_onUnlockScreen = true;
    buttonSound();
    ToggleUnlocksMenuVisibility(true);
    setShown(m_creditsLabel.get(), false);
}

// ---- Upgrades ----

void MenuManager::menuUnlockPaddleLength(eng::MenuItemImage*) { AskForUpgrade(0); }
void MenuManager::menuUnlockBallColorLessFreq(eng::MenuItemImage*) { AskForUpgrade(1); }
void MenuManager::menuUnlockWallsShrinkSlower(eng::MenuItemImage*) { AskForUpgrade(2); }
void MenuManager::menuUnlockDisadvantageLessOften(eng::MenuItemImage*) { AskForUpgrade(3); }

void MenuManager::AskForUpgrade(int index) {
    buttonSound();
    const Upgrade& u = Upgrades[index];
    const int level = progress::Get(*u.key);
    if (level >= 0 && level < u.maximum) PrompMessageUnlockUnlock(UpgradePrice, u.firstCode + level);
}

void MenuManager::PrompMessageUnlockUnlock(int cost, int code) {
    // The price travels in the code; "UnlockCostNext" is left alone.
    RequestDialog("Are you sure you want to\n unlock this? It will\n cost " + std::to_string(cost) + " bounces.", code);
}

bool MenuManager::UnlocksUpdate(int labelIndex, const std::string&, const std::string& levelText, int cost,
                                const std::string& key, int newLevel) {
    const Upgrade* upgrade = nullptr;
    for (const Upgrade& u : Upgrades)
        if (u.key->name == key) upgrade = &u;
    if (upgrade == nullptr) return false;
    const purchases::Receipt receipt = purchases::BuyUpgradeLevel(*upgrade->key, newLevel, cost);
    if (receipt.outcome != purchases::Outcome::Bought) return false;

    if (inRange(labelIndex, 4) && m_upgradeLevelLabels[labelIndex])
        m_upgradeLevelLabels[labelIndex]->setString(levelText);
    SetTotalScoreLabel(static_cast<float>(receipt.balance));
    // The walls' new start speed applies from now on, not only from the next game.
    if (upgrade->key == &progress::WallsShrinkingSpeedUnlockLevel && newLevel >= 1 && newLevel <= 3) {
        static const float Speeds[] = {0.8f, 0.6f, 0.4f};
        Disadvantage::Instance()->SetWallStartShrinkSpeed(Speeds[newLevel - 1]);
    }
    return true;
}

// ---- Ball row ----

void MenuManager::menuBallSelector(eng::MenuItemImage* sender) {
    buttonSound();
    const int t = sender != nullptr ? sender->getTag() : -1;
    if (!inRange(t, BallSkinCount)) return;
    if (t >= progress::FirstLockedBall) {
        const progress::BoolKey& flag = progress::BallUnlockKeys[t - progress::FirstLockedBall];
        // Buying selects the ball in the dialog's Yes; until then nothing changes.
        if (!progress::Get(flag) && !PrompMessageUnlockBall(BallSkins[t].price, t, std::string(flag.name))) return;
    }
    // A plain choice rides on the next commit.
    progress::Set(progress::BallSelected, t, progress::Flush::Later);
    UpdateBallSelected();
}

bool MenuManager::PrompMessageUnlockBall(int price, int index, const std::string& key) {
    const std::string amount = std::to_string(price);
    m_menuSceneMainText =
        index < purchases::FirstExtremeBall
            ? "Are you sure you want to\n unlock this? It will\n cost " + amount + " bounces."
            : "Are you sure you want to\n unlock this? It will cost\n " + amount + " Extreme bounces.";
    // The request's parameters are committed together with its code.
    progress::Set(progress::BallPotentialSelected, index, progress::Flush::Later);
    progress::Set(progress::UnlockCostNext, price, progress::Flush::Later);
    progress::Set(progress::WhatToUnlock, BallPurchaseCode, progress::Flush::Later);
    progress::Set(progress::WhichKeyString, key);
    PushPromptDialog();
    const progress::BoolKey* flag = progress::FindBoolKey(progress::Get(progress::WhichKeyString));
    return flag != nullptr && progress::Get(*flag);
}

void MenuManager::UpdateBallSelected() {
    m_ballSelected = progress::Get(progress::BallSelected);
    if (inRange(m_ballSelected, BallSkinCount) && m_ballNameLabel)
        m_ballNameLabel->setString(BallSkins[m_ballSelected].name);
    for (int i = progress::FirstLockedBall; i < static_cast<int>(m_ballMenus.size()); ++i)
        if (GetBallUnlocked(i)) m_ballMenus[i]->setOpacity(255);
    if (m_ballMarker)
        m_ballMarker->setPosition(m_layout.BallButton(m_ballSelected).x + m_ballScroll, m_layout.BallRowY());
    if (Game* g = game())
        if (Ball* ball = g->GetBallObject()) ball->SetBallTexture();
}

void MenuManager::ScrollRows(float ballStep) {
    auto moveX = [](eng::Node* node, float dx) {
        if (node != nullptr) node->setPositionX(node->getPositionX() + dx);
    };
    m_ballScroll += ballStep;
    for (auto& menu : m_ballMenus) moveX(menu.get(), ballStep);
    moveX(m_ballMarker.get(), ballStep);
    const float barStep = ballStep / 2;
    m_barScroll += barStep;
    for (auto& menu : m_barMenus) moveX(menu.get(), barStep);
    moveX(m_barMarker.get(), barStep);
}

void MenuManager::menuLeftArrowBallSelect(eng::MenuItemImage*) {
    // The row scrolls left while the scroll is above -2.5 window widths, and on
    // narrow screens (where that falls short) until the last ball reaches the middle.
    const float W = m_winSize.width;
    const float lastBall = m_layout.BallButton(BallSkinCount - 1).x;
    const float limit = std::max(2 * W + W / 2, lastBall - W / 2);
    if (m_ballScroll > -limit) ScrollRows(-BallScrollStep);
}

void MenuManager::menuRightArrowBallSelect(eng::MenuItemImage*) {
    if (m_ballScroll < RightScrollLimit) ScrollRows(BallScrollStep);
}

// ---- Paddle row and background ----

void MenuManager::menuBarSelector(eng::MenuItemImage* sender) {
    buttonSound();
    const int t = sender != nullptr ? sender->getTag() : -1;
    if (t == 0 || (inRange(t, BarSkinCount) && progress::Get(progress::BarUnlockKeys[t - progress::FirstLockedBar]))) {
        progress::Set(progress::BarSelected, t);
        UpdateBarSelected();
    } else if (inRange(t, BarSkinCount)) {
        AskToUnlockBar(false, t, BarTapPrice);
    }
}

void MenuManager::AskToUnlockBar(bool selectNow, int bar, int price) {
    if (!inRange(bar, BarSkinCount)) return;
    if (selectNow) {
        progress::Set(progress::BarSelected, bar);
        UpdateBarSelected();
        return;
    }
    // The question names the price that Yes charges.
    progress::Set(progress::BarPotentialSelected, bar, progress::Flush::Later);
    progress::Set(progress::UnlockCostNext, price, progress::Flush::Later);
    RequestDialog(
        "Are you sure you want to\n unlock this? It will cost \n" + std::to_string(price) + " extreme bounces",
        BarPurchaseCode);
}

void MenuManager::UpdateBarSelected() {
    m_barSelected = progress::Get(progress::BarSelected);
    Game* g = game();
    if (g != nullptr && g->GetPaddle() != nullptr) g->GetPaddle()->ResetColor();
    if (inRange(m_barSelected, BarSkinCount)) {
        const int i = m_barSelected;
        if (i == 0 || progress::Get(progress::BarUnlockKeys[i - progress::FirstLockedBar])) {
            if (m_barMarker) m_barMarker->setPosition(m_layout.BarButton(i).x + m_barScroll, m_layout.BarRowY());
        } else {
            // The paddle in play is one the player never bought: offer it.
            progress::Set(progress::BarPotentialSelected, i, progress::Flush::Later);
            progress::Set(progress::UnlockCostNext, BarAskedPrice(i), progress::Flush::Later);
            RequestDialog(BarAskedTexts[i], BarPurchaseCode);
        }
    }
    for (int i = progress::FirstLockedBar; i < BarSkinCount; ++i)
        if (GetBarUnlocked(i) && m_barMenus[i]) m_barMenus[i]->setOpacity(255);
    if (g != nullptr)
        if (Ball* ball = g->GetBallObject()) ball->SetBallTexture();
}

void MenuManager::menuBackgroundSelector(eng::MenuItemImage*) {
    buttonSound();
    if (Game* g = game()) g->SetBackground(true);
}

void MenuManager::menuColourAssist(eng::MenuItemImage*) {
    buttonSound();
    if (Game* g = game()) g->SetColourAssist(!g->GetColourAssist());
    ShowColourAssistState(m_colourAssistMenu.get(), m_colourAssistLabel.get(), m_assetSuffix);
}
