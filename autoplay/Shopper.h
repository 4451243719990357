#pragma once
// The player in code on the unlock screen: it buys what it can afford by
// taps on the real buttons, as a person would. It sees what the screen shows
// (the two totals, the upgrades' level labels, locked skins drawn dimmed),
// scrolls the rows with the arrows until a skin is on screen, taps it, reads
// the price and currency in the question and answers Yes when the total
// covers it, No when it does not. Prices it has read are remembered, so later
// visits tap only what has become affordable.
#include <map>
#include <optional>
#include <set>
#include <string>

class MenuManager;

namespace autoplay {

// The price a purchase question names, and whether it is in extreme bounces.
struct AskedPrice {
    long price = 0;
    bool extreme = false;
};
// Reads "... cost 200 bounces." or "... cost \n500 extreme bounces" (null when
// the text names no price).
std::optional<AskedPrice> PriceAsked(const std::string& question);
// The number a total label shows ("Total Bounces: 1234"), or -1.
long TotalShown(const std::string& label);

class Shopper {
public:
    // A new visit: every locked item may be tapped once again.
    void BeginVisit();
    // One press on the unlock screen: an arrow towards the next item worth
    // tapping, or that item. False when nothing is left to try on this visit.
    bool Step(MenuManager& menus);
    // The answer to a purchase question on screen: true for Yes (the shown
    // total covers the price), false for No. Learns the price of the item
    // last tapped.
    bool WantsToBuy(MenuManager& menus, const std::string& question);

    long bought() const { return m_bought; }
    long spent(bool extreme) const { return m_spent[extreme ? 1 : 0]; }

private:
    // Upgrades 0-3, balls 100 + index, paddles 200 + index.
    using Item = int;
    static long Shown(MenuManager& menus, bool extreme);
    // One pass over the items not yet tried on this visit.
    bool Press(MenuManager& menus);
    std::map<Item, AskedPrice> m_prices;  // read in earlier questions
    std::set<Item> m_tried;               // tapped (or found out of reach) on this visit
    std::optional<Item> m_lastTapped;     // its question not yet read
    std::optional<Item> m_lastAsked;      // the item of the question on screen
    std::set<Item> m_boughtThisVisit;     // since the last pass began
    std::optional<Item> m_pendingItem;
    std::optional<AskedPrice> m_pending;  // answered Yes; bought once the total shown falls
    long m_pendingBefore = 0;
    long m_bought = 0;
    long m_spent[2] = {0, 0};
    int m_firstKind = 2;  // which kind comes first on a visit, in turn: upgrades on the first
};

}  // namespace autoplay
