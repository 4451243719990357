// The unlock screen's price tags: a padlock and the price in its currency on
// each locked skin, the next level's price beside each upgrade, and the
// currency marks before the two totals.
#include <algorithm>
#include <string>

#include "game/Game.h"
#include "menus/MenuManager.h"
#include "menus/MenuManagerShared.h"
#include "menus/UnlockScreenTables.h"
#include "progress/Keys.h"
#include "progress/PurchaseRequest.h"
#include "progress/Purchases.h"

using namespace menus;

MenuManager::PriceTag MenuManager::MakePriceTag(bool lock, bool extreme, float fontSize) {
    Game* layer = game();
    PriceTag tag;
    tag.extreme = extreme;
    auto sprite = [&](const std::string& base) {
        eng::Ref<eng::Sprite> s = eng::Sprite::create(base + m_layout.assetSuffix);
        if (!s) s = eng::make<eng::Sprite>();
        if (layer) layer->addChild(s.get(), MarkerZOrder);
        s->setVisible(false);
        return s;
    };
    if (lock) tag.lock = sprite("PriceLock");
    tag.currency = sprite(extreme ? "PriceExtremeBounces" : "PriceBounces");
    tag.amount = makeLabel(fontSize, {0, 0});
    tag.amount->setAnchorPoint({0.0f, 0.5f});
    if (layer) layer->addChild(tag.amount.get(), MarkerZOrder);
    tag.amount->setVisible(false);
    return tag;
}

void MenuManager::AddPriceTags() {
    const float rowFont = m_layout.PriceFontSize();
    m_ballTags.clear();
    for (int i = 0; i < BallSkinCount; ++i) {
        m_ballTags.push_back(
            i < progress::FirstLockedBall ? PriceTag{} : MakePriceTag(true, i >= purchases::FirstExtremeBall, rowFont));
        if (m_ballTags.back().amount) m_ballTags.back().amount->setString(std::to_string(BallSkins[i].price));
    }
    for (int i = 0; i < BarSkinCount; ++i) {
        m_barTags[i] = i < progress::FirstLockedBar ? PriceTag{} : MakePriceTag(true, true, rowFont);
        if (m_barTags[i].amount) m_barTags[i].amount->setString(std::to_string(BarTapPrice));
    }
    for (PriceTag& tag : m_upgradeTags) tag = MakePriceTag(false, false, m_layout.UpgradeLabelFontSize());
    for (int i = 0; i < 2; ++i) {
        m_totalCurrency[i] = eng::Sprite::create((i ? "PriceExtremeBounces" : "PriceBounces") + m_layout.assetSuffix);
        if (!m_totalCurrency[i]) m_totalCurrency[i] = eng::make<eng::Sprite>();
        if (Game* layer = game()) layer->addChild(m_totalCurrency[i].get(), MarkerZOrder);
        m_totalCurrency[i]->setVisible(false);
    }
}

namespace {

// The box of a container's one button, in Game-layer points (its scroll included).
eng::Rect buttonBox(eng::Menu* menu) {
    if (menu == nullptr || menu->getChildren().empty()) return {};
    eng::Rect r = menu->getChildren().front()->getBoundingBox();
    r.origin = r.origin + menu->getPosition();
    return r;
}

void showTag(MenuManager::PriceTag& tag, bool shown) {
    for (eng::Node* node : {static_cast<eng::Node*>(tag.lock.get()), static_cast<eng::Node*>(tag.currency.get()),
                            static_cast<eng::Node*>(tag.amount.get())})
        setShown(node, shown);
}

// The currency mark then the amount, as one line centred on `centreX` (or
// ending at `rightX` when that is given), on the height `y`. A line the
// window's edge would cut (a row scrolled half out) is not shown: a price
// read in part is worse than none.
void placeLine(MenuManager::PriceTag& tag, float windowWidth, float y, float centreX, float rightX = -1) {
    const float iconW = tag.currency->getContentSize().width;
    const float gap = iconW * 0.15f;
    const float textW = 0.6f * tag.amount->getFontSize() * static_cast<float>(tag.amount->getString().size());
    const float width = iconW + gap + textW;
    const float left = rightX >= 0 ? rightX - width : centreX - width / 2;
    tag.currency->setPosition(left + iconW / 2, y);
    tag.amount->setPosition(left + iconW + gap, y);
    float lockRight = 0;
    if (tag.lock) lockRight = tag.lock->getPositionX() + tag.lock->getContentSize().width / 2;
    if (left < 0 || std::max(left + width, lockRight) > windowWidth) showTag(tag, false);
}

}  // namespace

void MenuManager::ShowPriceTags() {
    const bool screen = m_unlockScreenShown;
    // Balls: the lock on the ball's upper right, the price under it.
    for (int i = 0; i < static_cast<int>(m_ballTags.size()) && i < static_cast<int>(m_ballMenus.size()); ++i) {
        PriceTag& tag = m_ballTags[i];
        if (!tag.amount) continue;
        const bool shown = screen && !GetBallUnlocked(i);
        showTag(tag, shown);
        if (!shown) continue;
        const eng::Rect r = buttonBox(m_ballMenus[i].get());
        const float cx = r.origin.x + r.size.width / 2, cy = r.origin.y + r.size.height / 2;
        const float lineH = std::max(tag.currency->getContentSize().height, 1.2f * tag.amount->getFontSize());
        tag.lock->setPosition(cx + r.size.width * 0.36f, cy + r.size.height * 0.36f);
        placeLine(tag, m_winSize.width, r.origin.y - lineH / 2 - 1, cx);
    }
    // Paddles are wide and flat: the price on the paddle, the lock on its end.
    for (int i = 0; i < BarSkinCount; ++i) {
        PriceTag& tag = m_barTags[i];
        if (!tag.amount) continue;
        const bool shown = screen && !GetBarUnlocked(i);
        showTag(tag, shown);
        if (!shown) continue;
        const eng::Rect r = buttonBox(m_barMenus[i].get());
        const float cx = r.origin.x + r.size.width / 2, cy = r.origin.y + r.size.height / 2;
        tag.lock->setPosition(r.origin.x + r.size.width, r.origin.y + r.size.height);
        placeLine(tag, m_winSize.width, cy, cx);
    }
    // Upgrades: the next level's price left of the button; a full one has none.
    for (int i = 0; i < 4; ++i) {
        PriceTag& tag = m_upgradeTags[i];
        if (!tag.amount) continue;
        const int level = progress::Get(*progress::UpgradeLevelKeys[i]);
        const bool shown = screen && level >= 0 && level < progress::UpgradeLevelKeys[i]->max;
        showTag(tag, shown);
        if (!shown) continue;
        tag.amount->setString(std::to_string(progress::PurchaseRequest::UpgradeLevel(i, level + 1).price));
        const eng::Rect r = buttonBox(m_upgradeMenus[i].get());
        placeLine(tag, m_winSize.width, r.origin.y + r.size.height / 2, 0,
                  r.origin.x - tag.amount->getFontSize() * 0.4f);
    }
    PlaceTotalCurrencies();
}

void MenuManager::PlaceTotalCurrencies() {
    eng::Label* totals[2] = {m_totalScoreLabel.get(), m_totalScoreExtremeLabel.get()};
    for (int i = 0; i < 2; ++i) {
        eng::Sprite* mark = m_totalCurrency[i].get();
        if (mark == nullptr || totals[i] == nullptr) continue;
        mark->setVisible(m_unlockScreenShown);
        const float textW = 0.6f * totals[i]->getFontSize() * static_cast<float>(totals[i]->getString().size());
        const float iconW = mark->getContentSize().width;
        mark->setPosition(totals[i]->getPositionX() - textW / 2 - iconW * 0.65f, totals[i]->getPositionY());
    }
}
