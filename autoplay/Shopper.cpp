/*
 * Turns the unlock screen into a series of single taps and keeps count of what they bought. Step
 * first settles the last Yes by checking whether the total fell, then lets Press look for the next
 * button or arrow to tap. When a tap raises a question, WantsToBuy reads it, stores the price that
 * Press will consult and leaves a pending purchase for the next Step. BeginVisit has to come
 * before the first Step of a visit, because m_tried would otherwise still rule out the items of
 * the visit before.
 */
#include "autoplay/Shopper.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "autoplay/ScreenTaps.h"
#include "menus/MenuManager.h"
#include "platform/Director.h"
#include "platform/Menu.h"

namespace autoplay {

namespace {

constexpr int kUpgrades = 4;
constexpr int kBalls = 21;
constexpr int kBars = 5;
constexpr int kBallItem = 100, kBarItem = 200;
constexpr uint8_t kUnlockedOpacity = 255;  // locked skins are drawn dimmed

// "3/10" -> {3, 10}.
bool LevelShown(const eng::Label* label, long& level, long& maximum) {
    if (label == nullptr) return false;
    const std::string& text = label->getString();
    char* end = nullptr;
    level = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '/') return false;
    maximum = std::strtol(end + 1, nullptr, 10);
    return true;
}

// The first visible button of a menu, in world coordinates, wholly on screen?
enum class Reach { OnScreen, LeftOfScreen, RightOfScreen, Hidden };
// The left edge is tested first, so a button sticking out on both sides counts as LeftOfScreen. A
// button cut by an edge is not OnScreen.
Reach Where(eng::Menu* menu) {
    if (menu == nullptr || !menu->isVisibleInTree()) return Reach::Hidden;
    for (const auto& child : menu->getChildren()) {
        auto* item = dynamic_cast<eng::MenuItemImage*>(child.get());
        if (item == nullptr || !item->isVisible()) continue;
        const eng::Size size = item->getContentSize();
        const float left = item->convertToWorldSpace({0, 0}).x;
        const float right = item->convertToWorldSpace({size.width, size.height}).x;
        auto& director = eng::Director::instance();
        const float screenLeft = director.getVisibleOrigin().x;
        const float screenRight = screenLeft + director.getVisibleSize().width;
        if (left < screenLeft) return Reach::LeftOfScreen;
        if (right > screenRight) return Reach::RightOfScreen;
        return Reach::OnScreen;
    }
    return Reach::Hidden;
}

}  // namespace

std::optional<AskedPrice> PriceAsked(const std::string& question) {
    const size_t cost = question.find("cost");
    if (cost == std::string::npos) return std::nullopt;
    // The search for a digit starts at "cost", so a number earlier in the question is not taken
    // for the price.
    size_t digit = cost;
    while (digit < question.size() && !std::isdigit(static_cast<unsigned char>(question[digit]))) ++digit;
    if (digit == question.size()) return std::nullopt;
    AskedPrice asked;
    asked.price = std::strtol(question.c_str() + digit, nullptr, 10);
    const std::string rest = question.substr(digit);
    // Leaving out the first letter matches both "Extreme" and "extreme". Looking from the price
    // onwards keeps a name earlier in the question from deciding the currency.
    asked.extreme = rest.find("xtreme") != std::string::npos;
    return asked;
}

long TotalShown(const std::string& label) {
    const size_t colon = label.rfind(':');
    if (colon == std::string::npos) return -1;
    char* end = nullptr;
    // strtod also reads exponent form, so "Total: 1.5e+06" gives 1500000.
    const double value = std::strtod(label.c_str() + colon + 1, &end);
    if (end == label.c_str() + colon + 1) return -1;
    return std::lround(value);
}

void Shopper::BeginVisit() {
    m_tried.clear();
    m_lastTapped.reset();
    m_pending.reset();
    m_pendingItem.reset();
    m_boughtThisVisit.clear();
    // Starting from 2, the visits begin with kind 0, 1, 2 and then 0 again. m_prices is not
    // cleared, so prices carry over.
    m_firstKind = (m_firstKind + 1) % 3;
}

long Shopper::Shown(MenuManager& menus, bool extreme) {
    const eng::Label* label = extreme ? menus.GetTotalScoreExtremeLabel() : menus.GetTotalScoreLabel();
    return label ? TotalShown(label->getString()) : -1;
}

bool Shopper::Step(MenuManager& menus) {
    // The last Yes bought something if the total it was paid from fell.
    if (m_pending) {
        // The comparison uses the currency of the question, so a change in the other total settles
        // nothing.
        if (Shown(menus, m_pending->extreme) < m_pendingBefore) {
            ++m_bought;
            m_spent[m_pending->extreme ? 1 : 0] += m_pending->price;
            if (m_pendingItem) m_boughtThisVisit.insert(*m_pendingItem);
        }
        m_pending.reset();
        m_pendingItem.reset();
    }
    if (Press(menus)) return true;
    // An upgrade bought on this pass may have a next level: another round,
    // one level of each upgrade at a time.
    if (m_boughtThisVisit.empty()) return false;
    // Just the bought items get another try. The set is emptied before Press runs, so without a
    // further purchase the next fruitless Press ends the visit.
    for (const Item item : m_boughtThisVisit) m_tried.erase(item);
    m_boughtThisVisit.clear();
    return Press(menus);
}

bool Shopper::Press(MenuManager& menus) {
    const long totals[2] = {Shown(menus, false), Shown(menus, true)};
    for (int k = 0; k < 3; ++k) {
        const int kind = (m_firstKind + k) % 3;
        const int count = kind == 0 ? kUpgrades : kind == 1 ? kBalls : kBars;
        for (int i = 0; i < count; ++i) {
            // Ball 3 becomes 103 and bar 2 becomes 202, so the three kinds can share one set and
            // one map without clashing.
            const Item item = kind == 0 ? i : (kind == 1 ? kBallItem : kBarItem) + i;
            if (m_tried.count(item)) continue;
            eng::Menu* button =
                kind == 0 ? menus.GetUpgradeButton(i)
                : kind == 1
                    ? (i < static_cast<int>(menus.GetBallButtons().size()) ? menus.GetBallButtons()[i].get() : nullptr)
                    : menus.GetBarButton(i);
            if (button == nullptr) continue;
            // Owned: a full level label, or a skin drawn at full opacity.
            if (kind == 0) {
                long level = 0, maximum = 0;
                // "3/10" goes on, "10/10" is passed over, and so is a label that cannot be read.
                if (!LevelShown(menus.GetUpgradeLevelLabel(i), level, maximum) || level >= maximum) continue;
            } else if (button->getOpacity() == kUnlockedOpacity) {
                continue;
            }
            // Too dear for now. The item stays out of m_tried, so it can still be tapped on this
            // visit if the total grows to cover it.
            if (auto known = m_prices.find(item);
                known != m_prices.end() && known->second.price > totals[known->second.extreme ? 1 : 0])
                continue;
            const Reach reach = Where(button);
            if (reach == Reach::Hidden) {
                m_tried.insert(item);
                continue;
            }
            if (reach == Reach::OnScreen) {
                // Marked before the tap, so a tap that fails is not repeated on every Step.
                m_tried.insert(item);
                if (!TapButton(button)) continue;
                m_lastTapped = item;
                return true;
            }
            // A skin beyond an edge: the arrows scroll both rows. One that an
            // arrow cannot bring on screen is out of reach on this visit.
            const float before = kind == 1 ? menus.GetBallScroll() : menus.GetBarScroll();
            eng::Menu* arrow = reach == Reach::RightOfScreen ? menus.GetLeftArrowButton() : menus.GetRightArrowButton();
            if (!TapButton(arrow) || (kind == 1 ? menus.GetBallScroll() : menus.GetBarScroll()) == before) {
                m_tried.insert(item);
                continue;
            }
            // The row moved but the item is not marked, so the next Step can come back to it and
            // either scroll further or tap it.
            return true;
        }
    }
    return false;
}

bool Shopper::WantsToBuy(MenuManager& menus, const std::string& question) {
    const std::optional<AskedPrice> asked = PriceAsked(question);
    if (!asked) return false;  // "Not enough Points!", "Could not save": no
    // Stored whatever the answer will be: after a No, Press skips the item until the total reaches
    // this price.
    if (m_lastTapped) m_prices[*m_lastTapped] = *asked;
    m_lastAsked = m_lastTapped;
    m_lastTapped.reset();
    const long total = Shown(menus, asked->extreme);
    // A total equal to the price is enough. An unreadable total is -1 and therefore gives No.
    if (total < asked->price) return false;
    m_pending = *asked;
    m_pendingItem = m_lastAsked;
    m_pendingBefore = total;
    return true;
}

}  // namespace autoplay
