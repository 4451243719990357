/*
 * Turns a confirmed purchase into one store transaction and reports it as a Receipt. Each Buy
 * function reads the balance, returns early with it when the price is not covered, then stages the
 * unlock or level together with the reduced balance. Keep ends every such transaction, so a
 * receipt carries the reduced balance only after a successful commit.
 */
#include "progress/Purchases.h"

namespace purchases {

namespace {

// A balance equal to the price is enough, so no purchase leaves a negative one.
bool CanPay(int balance, int price) { return price >= 0 && balance >= price; }

// Takes both balances because a failed commit is rolled back, and the receipt must then show
// `before`, the amount the store still holds.
Receipt Keep(progress::Transaction& purchase, int balance, int before) {
    if (purchase.Commit()) return {Outcome::Bought, balance};
    purchase.Rollback();
    return {Outcome::NotSaved, before};
}

}  // namespace

const progress::IntKey& BallCurrency(int ballIndex) {
    return ballIndex >= FirstExtremeBall ? progress::TotalScoreExtreme : progress::TotalScore;
}

Receipt BuyBall(int index, int price, const progress::BoolKey& flag) {
    const progress::IntKey& currency = BallCurrency(index);
    const int balance = progress::Get(currency);
    if (!CanPay(balance, price)) return {Outcome::NotEnough, balance};
    progress::Transaction purchase;
    purchase.Set(progress::BallSelected, index);
    purchase.Set(flag, true);
    purchase.Set(progress::AmountOfBallsUnlocked,
                 progress::AddSaturating(progress::Get(progress::AmountOfBallsUnlocked), 1));
    purchase.Set(currency, balance - price);
    return Keep(purchase, balance - price, balance);
}

Receipt BuyBar(int index, int price) {
    const int balance = progress::Get(progress::TotalScoreExtreme);
    // Paddles are numbered from FirstLockedBar but their flags from 0, so with 1 to 4 for sale
    // paddle 4 uses flag 3. The range check has to precede the indexing of BarUnlockKeys.
    const int flagIndex = index - progress::FirstLockedBar;
    if (flagIndex < 0 || flagIndex >= static_cast<int>(progress::BarUnlockKeys.size()))
        return {Outcome::NothingToBuy, balance};
    if (!CanPay(balance, price)) return {Outcome::NotEnough, balance};
    progress::Transaction purchase;
    purchase.Set(progress::BarSelected, index);
    purchase.Set(progress::BarUnlockKeys[flagIndex], true);
    purchase.Set(progress::TotalScoreExtreme, balance - price);
    return Keep(purchase, balance - price, balance);
}

Receipt BuyUpgradeLevel(const progress::IntKey& level, int newLevel, int price) {
    const int balance = progress::Get(progress::TotalScore);
    if (!CanPay(balance, price)) return {Outcome::NotEnough, balance};
    progress::Transaction purchase;
    purchase.Set(level, newLevel);
    purchase.Set(progress::TotalScore, balance - price);
    return Keep(purchase, balance - price, balance);
}

}  // namespace purchases
