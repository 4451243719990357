#include "dialog/MenuScene.h"

#include <algorithm>
#include <optional>

#include "game/Constants.h"
#include "game/Game.h"
#include "game/GameData.h"
#include "game/GameHooks.h"
#include "platform/Accessibility.h"
#include "platform/Ads.h"
#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "progress/Keys.h"

namespace {

constexpr int ButtonZOrder = 1;
constexpr int LabelZOrder = 1;
constexpr int BackgroundZOrder = -4;
constexpr float LabelHeightDivisor = 35.0f;
constexpr float LargeBackgroundScale = 1.35f;
constexpr float LargeBackgroundMinWidth = 1668.0f;
constexpr float LargeBackgroundMinHeight = 2224.0f;

// The pictures of the OK, Restart and Title buttons exist in each size class's
// variant, like the menus' own.
std::string SizeClassSuffix(int proportion) {
    return proportion == SCREEN_SMALL ? "2s.png" : proportion == SCREEN_NORMAL ? ".png" : "2x.png";
}

// A menu at (0, 0) holding one button, so the button's position is its screen position.
eng::Ref<eng::Menu> buttonMenu(const std::string& normal, const std::string& pressed,
                               eng::MenuItemImage::Handler handler, eng::Vec2 position) {
    auto menu = eng::Menu::create();
    menu->setPosition(0, 0);
    // If the item cannot be created the menu comes back empty rather than null, so callers can
    // still add, hide and move it.
    if (auto item = eng::MenuItemImage::create(normal, pressed, std::move(handler))) {
        item->setPosition(position);
        menu->addItem(item.get());
    }
    return menu;
}

}  // namespace

eng::Ref<eng::Scene> MenuScene::scene() {
    auto scene = eng::make<eng::Scene>();
    auto layer = eng::make<MenuScene>();
    if (layer->init()) scene->addChild(layer.get());
    return scene;
}

MenuScene::~MenuScene() = default;

std::string MenuScene::ButtonSuffix(int screenProportion, float winWidth, float winHeight) {
    switch (screenProportion) {
        case SCREEN_SMALL: return "2s.png";
        case SCREEN_NORMAL: {
            const float larger = std::max(winWidth, winHeight);
            return larger > MIN_SCREEN_WIDTH_NORMAL && larger <= 800.0f ? "2s.png" : ".png";
        }
        // Large screens have pictures of their own, as every other button does.
        default: return "2x.png";
    }
}

bool MenuScene::init() {
    if (!eng::Layer::init()) return false;

    eng::Director& director = eng::Director::instance();
    const eng::Size visible = director.getVisibleSize();
    const eng::Vec2 origin = director.getVisibleOrigin();
    const eng::Size win = director.getWinSize();
    const float W = win.width, H = win.height;
    const int proportion = GameData::Instance()->GetScreenProportion();
    const std::string suffix = ButtonSuffix(proportion, W, H);

    // 1. The play arrow, in the bottom-right corner of the visible area.
    const bool large = proportion == SCREEN_LARGE;
    auto arrow = buttonMenu(large ? "PlayArrow_Default2x.png" : "PlayArrow_Default.png",
                            large ? "PlayArrow_Selected2x.png" : "PlayArrow_Selected.png",
                            [this](eng::MenuItemImage* b) { menuCloseCallback(b); }, {});
    if (!arrow->getChildren().empty()) {
        eng::Node* item = arrow->getChildren().front().get();
        const eng::Size s = item->getContentSize();
        item->setPosition(origin.x + visible.width - s.width / 2, origin.y + s.height / 2);
    }
    addChild(arrow.get(), ButtonZOrder, PlayArrowTag);

    // 2 to 4. Yes, No and Privacy.
    m_yesMenu = buttonMenu("ButtonYes" + suffix, "ButtonYes_Selected" + suffix,
                           [this](eng::MenuItemImage* b) { menuButtonYes(b); }, {0.5f * W - W / 5, 0.5f * H - H / 5});
    addChild(m_yesMenu.get(), ButtonZOrder);
    m_noMenu = buttonMenu("ButtonNo" + suffix, "ButtonNo_Selected" + suffix,
                          [this](eng::MenuItemImage* b) { menuButtonNo(b); }, {0.5f * W + W / 5, 0.5f * H - H / 5});
    addChild(m_noMenu.get(), ButtonZOrder);
    m_privacyMenu = buttonMenu("ButtonPrivacy" + suffix, "ButtonPrivacy_Selected" + suffix,
                               [this](eng::MenuItemImage* b) { menuButtonPrivacy(b); }, {0.5f * W, 0.5f * H - H / 3});
    addChild(m_privacyMenu.get(), ButtonZOrder);
    const int code = progress::Get(progress::WhatToUnlock);
    // The player may read the policy whenever asked about consent.
    if (progress::Get(progress::FirstGDPRPrompt) != 0 && code != ConsentRequest) m_privacyMenu->setVisible(false);

    // The notices' OK in the middle; the pause dialog's Restart and Title where
    // Yes and No stand on the other dialogs. Shown below as the dialog needs them.
    const std::string own = SizeClassSuffix(proportion);
    m_okMenu = buttonMenu("ButtonOK" + own, "ButtonOK_Selected" + own,
                          [this](eng::MenuItemImage* b) { menuButtonOK(b); }, {0.5f * W, 0.5f * H - H / 5});
    m_restartMenu =
        buttonMenu("ButtonRestartGame" + own, "ButtonRestartGame_Selected" + own,
                   [this](eng::MenuItemImage* b) { menuButtonRestart(b); }, {0.5f * W - W / 5, 0.5f * H - H / 5});
    m_titleMenu =
        buttonMenu("ButtonTitle" + own, "ButtonTitle_Selected" + own,
                   [this](eng::MenuItemImage* b) { menuButtonTitle(b); }, {0.5f * W + W / 5, 0.5f * H - H / 5});
    for (eng::Menu* menu : {m_okMenu.get(), m_restartMenu.get(), m_titleMenu.get()}) {
        addChild(menu, ButtonZOrder);
        menu->setVisible(false);
    }

    // 5. The text.
    const std::string text = GameHooks::Installed().GetMenuSceneMainText();
    m_mainLabel = eng::Label::createWithTTF(PauseText, "fonts/arial.ttf", visible.height / LabelHeightDivisor);
    if (m_mainLabel) {
        m_mainLabel->setPosition(visible.width / 2, visible.height / 2);
        addChild(m_mainLabel.get(), LabelZOrder);
        m_mainLabel->setString(text);
    }

    // 6. The pause screen has only the play arrow; every other dialog hides it.
    m_isPause = text == PauseText;
    if (m_isPause) {
        m_yesMenu->setVisible(false);
        m_noMenu->setVisible(false);
        m_restartMenu->setVisible(true);
        m_titleMenu->setVisible(true);
        // Clear of the play arrow in its corner, which on small screens
        // reaches up to where they stand.
        if (!arrow->getChildren().empty()) {
            const float arrowTop = origin.y + arrow->getChildren().front()->getContentSize().height;
            const float gap = eng::access::MinTargetGapDp * 2 * static_cast<float>(eng::Device::getDPI()) / 160.0f;
            for (eng::Menu* menu : {m_restartMenu.get(), m_titleMenu.get()}) {
                if (menu->getChildren().empty()) continue;
                eng::Node* item = menu->getChildren().front().get();
                const float lowest = arrowTop + gap + item->getContentSize().height / 2;
                if (item->getPositionY() < lowest) item->setPositionY(lowest);
            }
        }
    } else {
        arrow->setVisible(false);
    }

    // 7. The notices.
    if (code == ExtremeNoticeRequest) {
        m_noMenu->setVisible(false);
        m_yesMenu->setPositionX(m_yesMenu->getPositionX() + W / 5);
    } else if (code == RestartNoticeRequest) {
        m_noMenu->setVisible(false);
        m_yesMenu->setVisible(false);
        // A notice the player can close; a stale code under the pause changes nothing.
        if (!m_isPause) m_okMenu->setVisible(true);
    }

    // 8. The background picture over the whole visible area.
    m_backgroundFile = proportion == SCREEN_SMALL ? "bg32s.png" : proportion == SCREEN_NORMAL ? "bg3.png" : "bg32x.png";
    if (auto background = eng::Sprite::create(m_backgroundFile)) {
        background->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
        addChild(background.get(), BackgroundZOrder, BackgroundTag);
        if (W >= LargeBackgroundMinWidth && H >= LargeBackgroundMinHeight) background->setScale(LargeBackgroundScale);
    }
    // 9. The shown buttons' tappable areas: 48 dp where they have the room.
    const float pointsPerDp = static_cast<float>(eng::Device::getDPI()) / 160.0f;
    eng::FitTouchPadding(this, eng::access::MinTargetDp * pointsPerDp, eng::access::MinTargetGapDp * pointsPerDp,
                         eng::Rect{origin, visible});
    return true;
}

eng::Menu* MenuScene::GetPlayArrowMenu() const { return static_cast<eng::Menu*>(getChildByTag(PlayArrowTag)); }

// The tag lookup doubles as the guard: once the sprite is removed, a second call finds nothing and
// leaves the texture cache alone.
void MenuScene::deleteBackground() {
    eng::Node* background = getChildByTag(BackgroundTag);
    if (background == nullptr) return;
    removeChild(background, true);
    eng::TextureCache::instance().removeTextureForKey(m_backgroundFile);
}

const char* const MenuScene::ColourAssistQuestion = "Play with shapes as well as colours?";

void MenuScene::close() {
    // Held: popping releases the scene that holds this layer.
    eng::Ref<MenuScene> hold(this);
    deleteBackground();
    eng::Director::instance().popScene();
}

void MenuScene::menuCloseCallback(eng::MenuItemImage*) { close(); }

namespace {
// The consent prompt of the first start is followed by the colour assist's
// question, asked once; the answer is the setting the unlock screen's switch
// shows.
void askColourAssist() {
    GameHooks& menus = GameHooks::Installed();
    menus.SetMenuSceneMainText(MenuScene::ColourAssistQuestion);
    progress::Set(progress::WhatToUnlock, MenuScene::ColourAssistRequest);
    menus.PushPromptDialog();
}

void answerColourAssist(bool on) {
    if (Game* g = GameData::Instance()->getGamePointer())
        g->SetColourAssist(on);
    else
        progress::Set(progress::ColourAssist, on);
}
}  // namespace

void MenuScene::AnswerConsent(bool agreed) {
    // Stored first, always the player's last answer.
    progress::Set(progress::FirstGDPRPrompt, agreed ? 1 : 2);
    eng::AdPlugin& ads = eng::AdPlugin::instance();
    if (!ads.isInitialised()) {
        // The flag always before the initialisation.
        ads.setGDPR(!agreed);
        ads.init();
        close();
        askColourAssist();
        return;
    }
    // The plugin runs with the answer it was started with until the next start.
    close();
    if (ads.initialisedWithRefusal() == !agreed) return;
    GameHooks& hooks = GameHooks::Installed();
    hooks.SetMenuSceneMainText(RestartNoticeText);
    progress::Set(progress::WhatToUnlock, RestartNoticeRequest);
    hooks.PushPromptDialog();
}

bool MenuScene::Refused(purchases::Outcome outcome) {
    switch (outcome) {
        case purchases::Outcome::NotEnough: SetText(NotEnoughText); return true;
        case purchases::Outcome::NotSaved: SetText(NotSavedText); return true;
        default: return false;
    }
}

void MenuScene::SetText(const std::string& text) {
    if (m_mainLabel) m_mainLabel->setString(text);
}

bool MenuScene::Buy(const progress::PurchaseRequest& request) {
    GameHooks& menus = GameHooks::Installed();
    switch (request.item) {
        case progress::PurchaseRequest::Item::Ball: {
            const purchases::Receipt receipt = purchases::BuyBall(request.index, request.price, *request.flag);
            if (Refused(receipt.outcome)) return false;
            menus.SetBallUnlock(request.index, true);
            menus.UpdateBallSelected();
            if (&purchases::BallCurrency(request.index) == &progress::TotalScoreExtreme)
                menus.SetTotalScoreExtremeLabel(static_cast<float>(receipt.balance));
            else
                menus.SetTotalScoreLabel(static_cast<float>(receipt.balance));
            return true;
        }
        case progress::PurchaseRequest::Item::Bar: {
            const purchases::Receipt receipt = purchases::BuyBar(request.index, request.price);
            if (Refused(receipt.outcome)) return false;
            if (receipt.outcome != purchases::Outcome::Bought) return true;  // nothing it could buy
            menus.SetBarUnlock(request.index, true);
            menus.UpdateBarSelected();
            menus.SetTotalScoreExtremeLabel(static_cast<float>(receipt.balance));
            return true;
        }
        case progress::PurchaseRequest::Item::UpgradeLevel: {
            // The price of a level is fixed: a price left under "UnlockCostNext" by
            // an earlier question plays no part.
            if (progress::Get(progress::TotalScore) < request.price) {
                SetText(NotEnoughText);
                return false;
            }
            const int top = request.LevelKey().max;
            const std::string levelText = std::to_string(request.level) + "/" + std::to_string(top);
            const std::string priceText = request.level == top ? "" : std::to_string(request.price);
            // Enough bounces were checked above, so a refusal here is the store's.
            if (!menus.UnlocksUpdate(request.index, priceText, levelText, request.price,
                                     std::string(request.LevelKey().name), request.level)) {
                SetText(NotSavedText);
                return false;
            }
            return true;
        }
    }
    return true;
}

void MenuScene::menuButtonYes(eng::MenuItemImage*) {
    GameHooks& menus = GameHooks::Installed();
    switch (progress::Get(progress::WhatToUnlock)) {
        case ConsentRequest: AnswerConsent(true); return;
        case ColourAssistRequest: answerColourAssist(true); break;
        case TutorialRequest:
            menus.SetShowTutorial(true);
            progress::Set(progress::ShownTutorial, true, progress::Flush::Later);
            menus.Tutorial(0);
            break;
        case ExtremeNoticeRequest: break;
        default:
            // A request that names nothing to buy just closes.
            if (const std::optional<progress::PurchaseRequest> request = progress::PurchaseRequest::Read())
                if (!Buy(*request)) return;  // the dialog stays: Yes checks again, No closes
            break;
    }
    close();
}

void MenuScene::menuButtonNo(eng::MenuItemImage*) {
    switch (progress::Get(progress::WhatToUnlock)) {
        case TutorialRequest: progress::Set(progress::ShownTutorial, true); break;
        case ConsentRequest: AnswerConsent(false); return;
        case ColourAssistRequest: answerColourAssist(false); break;
        default: break;
    }
    close();
}

void MenuScene::menuButtonPrivacy(eng::MenuItemImage*) {
    // The dialog stays open: the player still has to answer.
    eng::Device::openPage(eng::AdPlugin::instance().config().privacyPage);
}

void MenuScene::menuButtonOK(eng::MenuItemImage*) { close(); }

void MenuScene::menuButtonRestart(eng::MenuItemImage*) {
    close();
    GameHooks::Installed().RestartFromPause();
}

void MenuScene::menuButtonTitle(eng::MenuItemImage*) {
    close();
    GameHooks::Installed().TitleFromPause();
}

bool MenuScene::Back() {
    auto shown = [](eng::Menu* m) { return m != nullptr && m->isVisible() && !m->getChildren().empty(); };
    if (!m_isPause && progress::Get(progress::WhatToUnlock) == ConsentRequest) return false;
    if (shown(m_noMenu.get()))
        menuButtonNo(nullptr);
    else if (m_isPause)
        menuCloseCallback(nullptr);
    else
        close();  // a notice: its one button (OK, or the extreme notice's Yes) only closes it
    return true;
}
