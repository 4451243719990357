// The unlock screen: the four upgrades, the ball row, the paddle row, the
// background and colour-assist buttons and the two totals. A tap on a locked
// item asks the prompt dialog to confirm the purchase (progress::PurchaseRequest);
// the dialog's Yes buys it and calls back here to show it.
#include <algorithm>
#include <sstream>

#include "game/Disadvantage.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "menus/MenuManager.h"
#include "menus/MenuManagerShared.h"
#include "menus/UnlockScreenTables.h"
#include "objects/Ball.h"
#include "objects/Paddle.h"
#include "objects/Wall.h"
#include "progress/Keys.h"
#include "progress/PurchaseRequest.h"
#include "progress/Purchases.h"

using namespace menus;

namespace {

// A float as a text stream writes it by default (six significant digits).
std::string streamFloat(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

// ---------------------------------------------------------------------------
// Building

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

void MenuManager::AddSkinRows() {
    // A second Start (a new Game layer) builds everything afresh.
    m_ballMenus.clear();
    for (const BallSkin& skin : BallSkins) AddBallButtonUnlock(skin.picture, skin.picture);

    // Paddle skins: the file names carry their own size variant.
    const char* barSuffix = m_screenProportion == SCREEN_SMALL    ? ".png"
                            : m_screenProportion == SCREEN_NORMAL ? "2x.png"
                                                                  : "2xx.png";
    for (int i = 0; i < BarSkinCount; ++i) {
        const std::string file = std::string(BarButtonPictures[i]) + barSuffix;
        addMenuButton(file, file, 12, m_layout.BarButton(i), m_barMenus[i], false, false, i);
    }
}

void MenuManager::AddUpgrades() {
    // Each button followed by its level label.
    for (int i = 0; i < 4; ++i) {
        const Upgrade& u = Upgrades[i];
        addMenuButton(u.normal, u.selected, u.kind, m_layout.UpgradeButton(i), m_upgradeMenus[i], false, true, -1);
        AddUnlocksLabel(i, "0/" + std::to_string(progress::UpgradeLevelKeys[i]->max), m_layout.fontSize,
                        m_layout.UpgradeLabel(i));
    }
}

void MenuManager::ShowTotalsAndLevels() {
    SetTotalScoreLabel(static_cast<float>(progress::Get(progress::TotalScore)));
    SetTotalScoreExtremeLabel(static_cast<float>(progress::Get(progress::TotalScoreExtreme)));

    // Upgrade levels; a saved value no text matches keeps the initial text.
    for (int i = 0; i < 4; ++i) {
        const progress::IntKey& key = *progress::UpgradeLevelKeys[i];
        const int level = progress::Get(key);
        if (level >= Upgrades[i].minShown && level <= key.max)
            m_upgradeLevelLabels[i]->setString(std::to_string(level) + "/" + std::to_string(key.max));
    }
}

void MenuManager::AddMarkers() {
    const char* marker = m_screenProportion == SCREEN_LARGE ? "BallSelect2x.png" : "BallSelect.png";
    for (eng::Ref<eng::Sprite>* slot : {&m_ballMarker, &m_barMarker}) {
        *slot = eng::Sprite::create(marker);
        if (!*slot) *slot = eng::make<eng::Sprite>();
        (*slot)->setPosition(m_winSize.width / 2, m_winSize.height / 2);
        if (Game* layer = game()) layer->addChild(slot->get(), MarkerZOrder);
        (*slot)->setVisible(false);
    }
    m_ballSelected = progress::Get(progress::BallSelected);
    m_ballScroll = 0;
    m_barSelected = progress::Get(progress::BarSelected);
}

void MenuManager::ReadUnlocks() {
    // Ball skins 0 to 2 and paddle 0 are free; the rest follow their unlock flags.
    m_ballUnlocked.assign(BallSkinCount, true);
    for (int i = progress::FirstLockedBall; i < BallSkinCount; ++i) {
        m_ballUnlocked[i] = progress::Get(progress::BallUnlockKeys[i - progress::FirstLockedBall]);
        if (!m_ballUnlocked[i]) m_ballMenus[i]->setOpacity(LockedOpacity);
    }

    m_barUnlocked.assign(BarSkinCount, true);
    for (int i = progress::FirstLockedBar; i < BarSkinCount; ++i) {
        m_barUnlocked[i] = progress::Get(progress::BarUnlockKeys[i - progress::FirstLockedBar]);
        if (!m_barUnlocked[i]) m_barMenus[i]->setOpacity(LockedOpacity);
    }
}

void MenuManager::ShowColourAssistState() {
    eng::Menu* menu = m_colourAssistMenu.get();
    eng::Label* label = m_colourAssistLabel.get();
    const std::string& suffix = m_layout.assetSuffix;
    const Game* g = game();
    const bool on = g != nullptr && g->GetColourAssist();
    if (label != nullptr) {
        const MenuLayout::TextPlace place = m_layout.ColourAssistLabel(
            GetConentSizeOfTexture("ButtonRightArrow", true), GetConentSizeOfTexture("ColourAssistOff_Default", true));
        label->setString(std::string(place.twoLines ? "Shapes:\n" : "Shapes: ") + (on ? "on" : "off"));
        label->setAnchorPoint({place.leftAligned ? 0.0f : 0.5f, 0.5f});
        label->setPosition(place.at);
    }
    if (menu == nullptr || menu->getChildren().empty()) return;
    auto* item = dynamic_cast<eng::MenuItemImage*>(menu->getChildren().front().get());
    if (item == nullptr) return;
    const std::string state = on ? "ColourAssistOn" : "ColourAssistOff";
    item->setNormalImage(state + "_Default" + suffix);
    item->setPressedImage(state + "_Selected" + suffix);
}

void MenuManager::FlashBrickPaddle() {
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
// Opening and closing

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
    m_unlockScreenShown = show;
    ShowPriceTags();
    if (show) {
        ShowArrowLimits();
        UpdateBallSelected();
        UpdateBarSelected();
        // A run's --colour-assist may have switched it since Start.
        ShowColourAssistState();
    }
    setShown(m_scoreLabel.get(), false);
    setShown(m_gameOverLabel.get(), false);
    setShown(m_restartMenu.get(), false);
    setShown(m_titleSprite.get(), !show);
    setShown(m_soundMenu.get(), !show);
    setShown(m_soundLabel.get(), !show);
}

void MenuManager::SetTotalScoreLabel(float total) {
    if (m_totalScoreLabel) m_totalScoreLabel->setString("Total Bounces: " + streamFloat(total));
    PlaceTotalCurrencies();
}

void MenuManager::SetTotalScoreExtremeLabel(float total) {
    if (m_totalScoreExtremeLabel) m_totalScoreExtremeLabel->setString("Total Extreme Bounces: " + streamFloat(total));
    PlaceTotalCurrencies();
}

void MenuManager::menuUnlocks(eng::MenuItemImage*) {
    if (Game* g = game()) g->SetOnTitleScreen(true);
    m_onUnlockScreen = true;
    buttonSound();
    ToggleUnlocksMenuVisibility(true);
    setShown(m_creditsLabel.get(), false);
}

// ---------------------------------------------------------------------------
// Upgrades

void MenuManager::menuUnlockPaddleLength(eng::MenuItemImage*) { AskForUpgrade(0); }
void MenuManager::menuUnlockBallColorLessFreq(eng::MenuItemImage*) { AskForUpgrade(1); }
void MenuManager::menuUnlockWallsShrinkSlower(eng::MenuItemImage*) { AskForUpgrade(2); }
void MenuManager::menuUnlockDisadvantageLessOften(eng::MenuItemImage*) { AskForUpgrade(3); }

void MenuManager::AskForUpgrade(int index) {
    buttonSound();
    const int level = progress::Get(*progress::UpgradeLevelKeys[index]);
    if (level >= 0 && level < progress::UpgradeLevelKeys[index]->max) {
        const auto next = progress::PurchaseRequest::UpgradeLevel(index, level + 1);
        PrompMessageUnlockUnlock(next.price, next.Code());
    }
}

void MenuManager::PrompMessageUnlockUnlock(int cost, int code) {
    // The price travels in the code; "UnlockCostNext" is left alone.
    RequestDialog("Are you sure you want to\n unlock this? It will\n cost " + std::to_string(cost) + " bounces.", code);
}

bool MenuManager::UnlocksUpdate(int labelIndex, const std::string&, const std::string& levelText, int cost,
                                const std::string& key, int newLevel) {
    const progress::IntKey* upgrade = nullptr;
    for (const progress::IntKey* k : progress::UpgradeLevelKeys)
        if (k->name == key) upgrade = k;
    if (upgrade == nullptr) return false;
    const purchases::Receipt receipt = purchases::BuyUpgradeLevel(*upgrade, newLevel, cost);
    if (receipt.outcome != purchases::Outcome::Bought) return false;

    if (inRange(labelIndex, 4) && m_upgradeLevelLabels[labelIndex])
        m_upgradeLevelLabels[labelIndex]->setString(levelText);
    SetTotalScoreLabel(static_cast<float>(receipt.balance));
    ShowPriceTags();  // the next level's price, or none
    // The walls' new start speed applies from now on, not only from the next game.
    if (upgrade == &progress::WallsShrinkingSpeedUnlockLevel && newLevel >= 1 && newLevel <= 3) {
        static const float Speeds[] = {0.8f, 0.6f, 0.4f};
        Disadvantage::Instance()->SetWallStartShrinkSpeed(Speeds[newLevel - 1]);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Ball row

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
    const std::string text =
        index < purchases::FirstExtremeBall
            ? "Are you sure you want to\n unlock this? It will\n cost " + amount + " bounces."
            : "Are you sure you want to\n unlock this? It will cost\n " + amount + " Extreme bounces.";
    // A key that is no ball's flag asks for nothing the dialog can buy.
    RequestPurchase(text, progress::PurchaseRequest::Ball(index, price, progress::FindBoolKey(key)));
    const std::optional<progress::PurchaseRequest> pending = progress::PurchaseRequest::Read();
    return pending && pending->item == progress::PurchaseRequest::Item::Ball && progress::Get(*pending->flag);
}

void MenuManager::UpdateBallSelected() {
    m_ballSelected = progress::Get(progress::BallSelected);
    if (inRange(m_ballSelected, BallSkinCount) && m_ballNameLabel)
        m_ballNameLabel->setString(BallSkins[m_ballSelected].name);
    for (int i = progress::FirstLockedBall; i < static_cast<int>(m_ballMenus.size()); ++i)
        if (GetBallUnlocked(i)) m_ballMenus[i]->setOpacity(255);
    ShowPriceTags();  // a ball just bought loses its tag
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
    // The paddle row follows at half the pace, but never further left than
    // keeps its last paddle on the screen.
    const float barStep = std::max(m_ballScroll / 2, BarScrollLimit()) - m_barScroll;
    m_barScroll += barStep;
    for (auto& menu : m_barMenus) moveX(menu.get(), barStep);
    moveX(m_barMarker.get(), barStep);
    ShowArrowLimits();
    ShowPriceTags();
}

float MenuManager::BallScrollLimit() const {
    // Left: until the last ball stands where the first one starts from the
    // other edge, so the row never scrolls to empty.
    const float W = m_winSize.width;
    const float lastBall = m_layout.BallButton(BallSkinCount - 1).x;
    return std::min(0.0f, (W - m_layout.ballRowX) - lastBall);
}

float MenuManager::BarScrollLimit() const {
    const float W = m_winSize.width;
    const float lastBar = m_layout.BarButton(BarSkinCount - 1).x;
    return std::min(0.0f, (W - m_layout.barRowX) - lastBar);
}

void MenuManager::ShowArrowLimits() {
    // An arrow that cannot move the row any further is drawn dimmed.
    if (m_leftArrowMenu) m_leftArrowMenu->setOpacity(m_ballScroll > BallScrollLimit() ? 255 : LockedOpacity);
    if (m_rightArrowMenu) m_rightArrowMenu->setOpacity(m_ballScroll < RightScrollLimit ? 255 : LockedOpacity);
}

void MenuManager::menuLeftArrowBallSelect(eng::MenuItemImage*) {
    if (m_ballScroll > BallScrollLimit()) ScrollRows(-std::min(BallScrollStep, m_ballScroll - BallScrollLimit()));
}

void MenuManager::menuRightArrowBallSelect(eng::MenuItemImage*) {
    if (m_ballScroll < RightScrollLimit) ScrollRows(BallScrollStep);
}

// ---------------------------------------------------------------------------
// Paddle row, background and colour assist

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
    RequestPurchase(
        "Are you sure you want to\n unlock this? It will cost \n" + std::to_string(price) + " extreme bounces",
        progress::PurchaseRequest::Bar(bar, price));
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
            RequestPurchase(BarAskedTexts[i], progress::PurchaseRequest::Bar(i, BarAskedPrice(i)));
        }
    }
    for (int i = progress::FirstLockedBar; i < BarSkinCount; ++i)
        if (GetBarUnlocked(i) && m_barMenus[i]) m_barMenus[i]->setOpacity(255);
    ShowPriceTags();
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
    ShowColourAssistState();
}
