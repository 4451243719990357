// The unlock screen on a running Game, tapped as a player taps it: the four
// upgrades, the ball and paddle rows with their arrows and markers, the
// background button, and the purchases the confirmation dialog completes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialog/MenuScene.h"
#include "game/Disadvantage.h"
#include "game/Game.h"
#include "menus/MenuManager.h"
#include "platform/Director.h"
#include "platform/KeyValueStore.h"
#include "progress/Keys.h"
#include "tests/dialog/DialogTestSupport.h"
#include "tests/support/GameFixture.h"

namespace {

using dialogtest::ButtonCentre;
using dialogtest::RunningDialog;

// Fixture whose tests begin with the unlock screen already open on a running game. The helpers
// press real button positions through touches, so a test covers hit testing, the menu handler, the
// dialog and the saved progress together. Results are read from two sides: stored() for what was
// saved, and the labels, markers and opacities for what the player sees.
class UnlockScreenTest : public fwtest::GameFixture {
protected:
    // Prepare comes last, so a derived fixture can overwrite the two answers set here as well as
    // add its own values. With the consent already answered, no prompt lies over the title to
    // catch the tap that SetUp makes.
    void BeforeGame() override {
        GameHooks::Install(menus());
        progress::Set(progress::FirstGDPRPrompt, 2);
        progress::Set(progress::ShownTutorial, true);
        Prepare();
    }
    // Fill the store here: it runs before Start reads it.
    virtual void Prepare() {}
    // The base SetUp has to run first, because step and tap act on the game it brings up. The
    // splash frames must then pass before the title's unlockables button can be tapped. The final
    // ASSERT makes a screen that failed to open show up here rather than as a string of odd
    // failures in the test body.
    void SetUp() override {
        GameFixture::SetUp();
        step(Game::SplashFrameCount);
        tap(menus()->GetUnlockablesButton());
        ASSERT_TRUE(menus()->GetIsOnUnlockScreen());
    }
    // The store is a singleton that outlives the test. A test that arms a commit failure and then
    // leaves early through an ASSERT would hand that failure to the next test, so the count is set
    // back to zero before the base class tears down.
    void TearDown() override {
        eng::KeyValueStore::instance().failNextCommitsForTesting(0);
        GameFixture::TearDown();
    }
    static MenuManager* menus() { return MenuManager::Instance(); }

    void back() { tap(static_cast<eng::Menu*>(menus()->GetBackButton())); }
    // Presses and releases at the button's current centre, so it follows a row that has been
    // scrolled. The frame stepped afterwards lets a dialog that was opened or dismissed take
    // effect before the caller looks. A failed ASSERT here returns from tap alone; the calling
    // test carries on.
    void tap(eng::Menu* menu) {
        ASSERT_NE(menu, nullptr);
        const eng::Vec2 p = ButtonCentre(menu);
        touchBegan(p.x, p.y);
        touchEnded(p.x, p.y);
        step(1);
    }
    // Does not scroll first: the touch goes wherever the button stands now. Index 0 is the normal
    // ball and 20 the last one.
    void tapBall(int i) { tap(menus()->GetBallButtons()[i].get()); }
    void tapBar(int i) { tap(menus()->GetBarButton(i)); }
    void tapUpgrade(int i) { tap(menus()->GetUpgradeButton(i)); }
    bool dialogOpen() const { return RunningDialog() != nullptr; }
    // The placeholder text turns a missing dialog into a readable mismatch in the test output
    // instead of a null dereference.
    std::string dialogText() const {
        MenuScene* d = RunningDialog();
        return d != nullptr && d->GetMainLabel() != nullptr ? d->GetMainLabel()->getString() : "(no dialog)";
    }
    // Needs an open dialog, because the pointer is used unchecked. Tests whose dialog might be
    // missing assert dialogOpen() first.
    void yes() { tap(RunningDialog()->GetYesMenu()); }
    void no() { tap(RunningDialog()->GetNoMenu()); }

    // The key's type picks the overload. Reading through progress::Get checks the saved value,
    // independent of what the menu holds in its own members.
    static int stored(const progress::IntKey& key) { return progress::Get(key); }
    static bool stored(const progress::BoolKey& key) { return progress::Get(key); }
    static std::string stored(const progress::StringKey& key) { return progress::Get(key); }
    static std::string totalText() { return menus()->GetTotalScoreLabel()->getString(); }
    static std::string extremeText() { return menus()->GetTotalScoreExtremeLabel()->getString(); }
};

// 4000 bounces pay for exactly the 20 upgrade levels at 200 each. The extreme total is a different
// number, so a purchase charged to the wrong currency shows up in the checks.
class Seeded : public UnlockScreenTest {
protected:
    void Prepare() override {
        progress::Set(progress::TotalScore, 4000);
        progress::Set(progress::TotalScoreExtreme, 8000);
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Opening and closing

TEST_F(UnlockScreenTest, OpensOverTheTitleAndBackReturnsToIt) {
    MenuManager* m = menus();
    EXPECT_FALSE(m->GetPlayButton()->isVisible());
    EXPECT_FALSE(m->GetTitleSprite()->isVisible());
    EXPECT_FALSE(m->GetCreditsLabel()->isVisible());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(m->GetUpgradeButton(i)->isVisible()) << i;
    for (const auto& ball : m->GetBallButtons()) EXPECT_TRUE(ball->isVisible());
    EXPECT_TRUE(m->GetBallNameLabel()->isVisible());
    // Nothing was stored for the selection, so it falls back to ball 0, whose name this is.
    EXPECT_EQ(m->GetBallNameLabel()->getString(), "Normal Ball");
    EXPECT_TRUE(m->GetBallMarker()->isVisible());
    EXPECT_TRUE(m->GetBarMarker()->isVisible());
    // The unlock screen lies over the title and does not replace it as a game state: the game
    // still counts as being on the title while the title's own widgets are hidden.
    EXPECT_TRUE(game().GetOnTitleScreen());
    EXPECT_FALSE(dialogOpen());

    back();
    EXPECT_FALSE(m->GetIsOnUnlockScreen());
    EXPECT_TRUE(m->GetPlayButton()->isVisible());
    EXPECT_TRUE(m->GetTitleSprite()->isVisible());
    EXPECT_FALSE(m->GetBallMarker()->isVisible());
    EXPECT_FALSE(m->GetBarButton(3)->isVisible());
}

namespace {
// A 320-point-wide screen, against the 720 points behind the scroll sums in the arrow test further
// down.
class SmallScreen : public UnlockScreenTest {
    fwtest::FixtureOptions Options() const override { return fwtest::ScreenOptions(320, 480, 160); }
};
}  // namespace

// Hiding the name must not take the marker with it: the player still has to see which ball is
// selected.
TEST_F(SmallScreen, HasNoRoomForTheBallName) {
    EXPECT_FALSE(menus()->GetBallNameLabel()->isVisible());
    EXPECT_TRUE(menus()->GetBallMarker()->isVisible());
}

// 2.5 widths of a 320-point screen would leave the last balls off it: the row
// goes on until the last one reaches the middle.
TEST_F(SmallScreen, TheLeftArrowReachesTheLastBall) {
    MenuManager* m = menus();
    // Far more presses than the row needs, so this checks that the scroll stops at its limit as
    // well as that it gets there.
    for (int press = 0; press < 100; ++press) tap(m->GetLeftArrowButton());
    // At the limit the last ball stands at 1650 - 1480 = 170, inside the window and within the
    // bound of 224 checked below.
    const float last = ButtonCentre(m->GetBallButtons()[20].get()).x;
    EXPECT_GT(last, 0);
    EXPECT_LE(last, 160 + 64);
    EXPECT_FLOAT_EQ(m->GetBallScroll(), -1480);  // the last ball (1650) stops at 320 - 150
}

// ---------------------------------------------------------------------------
// Upgrades

TEST_F(Seeded, EachUpgradeClimbsToItsTopLevelAndThenOpensNothing) {
    // firstCode is the value WhatToUnlock holds while level 1 is being asked for; later levels
    // count up from it. The ranges follow each other without overlap: 2 to 3, 4 to 8, 9 to 11 and
    // 12 to 21.
    struct Case {
        int index;
        const progress::IntKey* key;
        int maximum;
        int firstCode;
    };
    const Case cases[] = {{0, &progress::PaddleUnlockLevel, 2, 2},
                          {1, &progress::BallColorFreqUnlockLevel, 5, 4},
                          {2, &progress::WallsShrinkingSpeedUnlockLevel, 3, 9},
                          {3, &progress::DisadvantageLessOftenUnlockLevel, 10, 12}};
    // Kept by hand alongside the game's own total and lowered by 200 per level, so each purchase
    // is checked against an independent sum.
    int total = 4000;
    for (const Case& c : cases) {
        for (int level = 1; level <= c.maximum; ++level) {
            tapUpgrade(c.index);
            ASSERT_TRUE(dialogOpen()) << "upgrade " << c.index << " level " << level;
            EXPECT_EQ(dialogText(), "Are you sure you want to\n unlock this? It will\n cost 200 bounces.");
            // The code is stored while the question is open, before Yes. For upgrade 1 at level 3
            // it is 4 + 3 - 1 = 6.
            EXPECT_EQ(stored(progress::WhatToUnlock), c.firstCode + level - 1);
            yes();
            // Fatal on purpose: a dialog left open would cover the buttons that the next rounds
            // tap.
            ASSERT_FALSE(dialogOpen());
            total -= 200;
            EXPECT_EQ(stored(*c.key), level);
            EXPECT_EQ(stored(progress::TotalScore), total);
            EXPECT_EQ(totalText(), "Total Bounces: " + std::to_string(total));
            EXPECT_EQ(menus()->GetUpgradeLevelLabel(c.index)->getString(),
                      std::to_string(level) + "/" + std::to_string(c.maximum));
        }
        // One tap past the top level. For the last upgrade the total is already 0, yet the missing
        // dialog comes from the full level and not from the empty purse: too few bounces still
        // open the question, as the 199 test shows.
        tapUpgrade(c.index);
        EXPECT_FALSE(dialogOpen()) << "a fully bought upgrade " << c.index << " opened a dialog";
    }
    // Checks the table itself: 2 + 5 + 3 + 10 = 20 levels, which uses up the seeded 4000 exactly.
    EXPECT_EQ(total, 4000 - 20 * 200);
}

namespace {
// One bounce short of an upgrade level, the largest total that must still be refused.
class Bounces199 : public UnlockScreenTest {
    void Prepare() override { progress::Set(progress::TotalScore, 199); }
};
// Exactly the price of one level, the smallest total that must be accepted.
class Bounces200 : public UnlockScreenTest {
    void Prepare() override {
        progress::Set(progress::TotalScore, 200);
        // Left by an earlier ball question; an upgrade has its own price.
        progress::Set(progress::UnlockCostNext, 5000);
    }
};
}  // namespace

// A refused Yes swaps the text in the open dialog and leaves it up. Pressing Yes again runs the
// same check and gets the same answer, and No is what closes it, with total and level untouched.
TEST_F(Bounces199, AreNotEnoughForALevelAndYesKeepsAskingUntilNo) {
    tapUpgrade(1);
    yes();
    ASSERT_TRUE(dialogOpen());
    EXPECT_EQ(dialogText(), "Not enough Points!");
    yes();
    EXPECT_EQ(dialogText(), "Not enough Points!");
    no();
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(stored(progress::TotalScore), 199);
    EXPECT_EQ(stored(progress::BallColorFreqUnlockLevel), 0);
    EXPECT_EQ(menus()->GetUpgradeLevelLabel(1)->getString(), "0/5");
}

// Had the leftover 5000 been used as the price, 200 bounces would be refused. The purchase going
// through and leaving 0 shows both that the upgrade charges its own 200 and that a total equal to
// the price is enough.
TEST_F(Bounces200, BuyALevelLeavingNothingWhateverPriceAnEarlierQuestionLeft) {
    tapUpgrade(3);
    yes();
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(stored(progress::DisadvantageLessOftenUnlockLevel), 1);
    EXPECT_EQ(stored(progress::TotalScore), 0);
    EXPECT_EQ(totalText(), "Total Bounces: 0");
}

TEST_F(Seeded, OnlyTheWallUpgradeSetsTheWallsStartShrinkSpeedAtOnce) {
    Disadvantage* d = Disadvantage::Instance();
    // Disadvantage is a singleton, so a known starting speed is set here instead of relying on
    // what earlier code left in it.
    d->SetWallStartShrinkSpeed(1.0f);
    for (int upgrade : {0, 1, 3}) {
        tapUpgrade(upgrade);
        yes();
    }
    EXPECT_FLOAT_EQ(d->GetWallStartShrinkSpeed(), 1.0f);
    // Each level takes 0.2 off the speed, from 1.0 down to 0.4 at level 3. The value is read right
    // after Yes, with no new game started, which is what makes it take effect at once.
    for (float expected : {0.8f, 0.6f, 0.4f}) {
        tapUpgrade(2);
        yes();
        EXPECT_FLOAT_EQ(d->GetWallStartShrinkSpeed(), expected);
    }
}

// ---------------------------------------------------------------------------
// Balls

TEST_F(UnlockScreenTest, FreeBallsAreSelectedAtOnce) {
    // Balls 0 to 2 are free, so this works with no bounces in the store: one tap saves the
    // selection and moves both the name and the marker.
    tapBall(2);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(stored(progress::BallSelected), 2);
    EXPECT_EQ(menus()->GetBallNameLabel()->getString(), "Cow Ball");
    EXPECT_FLOAT_EQ(menus()->GetBallMarker()->getPositionX(), ButtonCentre(menus()->GetBallButtons()[2].get()).x);
}

namespace {
// Both totals cover one 200 purchase and no more. After each purchase one total is 0 and the other
// is unchanged, which tells which currency was charged.
class Exactly200Each : public UnlockScreenTest {
    void Prepare() override {
        progress::Set(progress::TotalScore, 200);
        progress::Set(progress::TotalScoreExtreme, 200);
    }
};
}  // namespace

// Balls 11 and 12 are the two sides of the currency change. Each costs 200, so they differ in the
// total that pays and in the wording of the question.
TEST_F(Exactly200Each, BallsBelowTwelvePayNormalBouncesAndFromTwelveExtremeOnes) {
    tapBall(11);
    EXPECT_EQ(dialogText(), "Are you sure you want to\n unlock this? It will\n cost 200 bounces.");
    // The key to be unlocked is stored by name while the question is open.
    EXPECT_EQ(stored(progress::WhichKeyString), "BaseBallUnlocked");
    yes();
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(stored(progress::TotalScore), 0);
    EXPECT_EQ(stored(progress::TotalScoreExtreme), 200);
    EXPECT_TRUE(stored(progress::BaseBallUnlocked));
    EXPECT_EQ(stored(progress::BallSelected), 11);
    // Counts purchases, so the three free balls are not in it.
    EXPECT_EQ(stored(progress::AmountOfBallsUnlocked), 1);
    EXPECT_EQ(totalText(), "Total Bounces: 0");
    // Full opacity marks a ball as owned; a locked one is drawn at 100.
    EXPECT_EQ(menus()->GetBallButtons()[11]->getOpacity(), 255);
    EXPECT_EQ(menus()->GetBallNameLabel()->getString(), "Baseball");

    // The normal total is 0 by now, so this purchase can go through on extreme bounces alone.
    tapBall(12);
    EXPECT_EQ(dialogText(), "Are you sure you want to\n unlock this? It will cost\n 200 Extreme bounces.");
    yes();
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(stored(progress::TotalScoreExtreme), 0);
    EXPECT_TRUE(stored(progress::AbstractBallUnlocked));
    EXPECT_EQ(stored(progress::AmountOfBallsUnlocked), 2);
    EXPECT_EQ(extremeText(), "Total Extreme Bounces: 0");
    EXPECT_TRUE(menus()->GetBallUnlocked(12));

    // Bought balls are selected from then on without a question.
    tapBall(11);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(stored(progress::BallSelected), 11);

    tapBall(13);  // 350 extreme bounces
    yes();
    EXPECT_EQ(dialogText(), "Not enough Points!");
    no();
    EXPECT_FALSE(stored(progress::BasketBallUnlocked));
    // A refused purchase leaves the selection on the ball chosen before the question.
    EXPECT_EQ(stored(progress::BallSelected), 11);
}

namespace {
// One value above the last ball and one below the first paddle, written under the raw key names
// straight into the store and not through the typed progress keys.
class StoredOutOfRange : public UnlockScreenTest {
    void Prepare() override {
        eng::KeyValueStore::instance().setIntegerForKey("ballSelected", 57);
        eng::KeyValueStore::instance().setIntegerForKey("barSelected", -3);
    }
};
}  // namespace

// A selection the game could not have written reads as the free skin, as the
// ball and paddle in play read it, so the markers show what is played.
TEST_F(StoredOutOfRange, SelectionsShowTheFreeSkins) {
    MenuManager* m = menus();
    // A stored paddle that is locked gets offered for sale on opening, so no dialog here means the
    // bad value was read as a free skin and not as a locked one.
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(m->GetBallSelected(), 0);
    EXPECT_EQ(m->GetBallNameLabel()->getString(), "Normal Ball");
    EXPECT_FLOAT_EQ(m->GetBallMarker()->getPositionX(), ButtonCentre(m->GetBallButtons()[0].get()).x);
    EXPECT_EQ(m->GetBarSelected(), 0);
    EXPECT_FLOAT_EQ(m->GetBarMarker()->getPositionX(), ButtonCentre(m->GetBarButton(0)).x);
}

// ---------------------------------------------------------------------------
// Arrows and markers

TEST_F(UnlockScreenTest, ArrowsScrollBothRowsToTheirLimitsAndTheMarkersFollow) {
    MenuManager* m = menus();
    // Positions before any scrolling, so that the buttons' movement can be compared with the
    // scroll values the menu reports.
    const float ball5 = ButtonCentre(m->GetBallButtons()[5].get()).x;
    const float bar2 = ButtonCentre(m->GetBarButton(2)).x;
    for (int press = 0; press < 5; ++press) tap(m->GetRightArrowButton());
    EXPECT_FLOAT_EQ(m->GetBallScroll(), 192);  // 64, 128, 192, then nothing
    // One press moves both rows, but each stops at its own limit: 192 for the balls and 96 for the
    // paddles.
    EXPECT_FLOAT_EQ(m->GetBarScroll(), 96);
    EXPECT_FLOAT_EQ(ButtonCentre(m->GetBallButtons()[5].get()).x, ball5 + 192);
    EXPECT_FLOAT_EQ(ButtonCentre(m->GetBarButton(2)).x, bar2 + 96);

    // Left until the last ball (1650) stands at 720 - 150: the last step is
    // the 56 points left over. The paddle row (75 to 475) fits the screen, so
    // it goes no further left than where it started.
    EXPECT_EQ(m->GetLeftArrowButton()->getOpacity(), 255);
    EXPECT_LT(m->GetRightArrowButton()->getOpacity(), 255);  // at its limit: dimmed
    int presses = 0;
    // The cap of 100 presses ends the loop if the scroll never gets to its limit; the count below
    // then reports the failure.
    while (m->GetBallScroll() > -1080 && presses < 100) {
        tap(m->GetLeftArrowButton());
        ++presses;
    }
    // From 192 down to -1080 is 1272 points: 19 full steps of 64 make 1216, and the twentieth
    // covers the last 56.
    EXPECT_EQ(presses, 20);
    EXPECT_FLOAT_EQ(m->GetBallScroll(), -1080);
    tap(m->GetLeftArrowButton());
    EXPECT_FLOAT_EQ(m->GetBallScroll(), -1080);
    EXPECT_FLOAT_EQ(m->GetBarScroll(), 0);
    EXPECT_FLOAT_EQ(ButtonCentre(m->GetBallButtons()[20].get()).x, 720 - 150);
    EXPECT_LT(m->GetLeftArrowButton()->getOpacity(), 255);
    EXPECT_EQ(m->GetRightArrowButton()->getOpacity(), 255);

    // Selecting after the scroll puts each marker on the moved button.
    m->menuRightArrowBallSelect(nullptr);
    // The handlers are called directly with the button as sender, so no touch has to land on a
    // button that the scroll has moved.
    m->menuBallSelector(dialogtest::ButtonOf(m->GetBallButtons()[1].get()));
    EXPECT_FLOAT_EQ(m->GetBallMarker()->getPositionX(), ButtonCentre(m->GetBallButtons()[1].get()).x);
    EXPECT_FLOAT_EQ(m->GetBallMarker()->getPositionY(), ButtonCentre(m->GetBallButtons()[1].get()).y);
    m->menuBarSelector(dialogtest::ButtonOf(m->GetBarButton(0)));
    EXPECT_FLOAT_EQ(m->GetBarMarker()->getPositionX(), ButtonCentre(m->GetBarButton(0)).x);
    EXPECT_FLOAT_EQ(m->GetBarMarker()->getPositionY(), ButtonCentre(m->GetBarButton(0)).y);

    // The scroll is kept when the screen is left and opened again.
    back();
    tap(m->GetUnlockablesButton());
    // -1016 is the left limit of -1080 plus the single step of 64 to the right made above.
    EXPECT_FLOAT_EQ(m->GetBallScroll(), -1016);
    EXPECT_FLOAT_EQ(m->GetBallMarker()->getPositionX(), ButtonCentre(m->GetBallButtons()[1].get()).x);
}

// ---------------------------------------------------------------------------
// Paddles and background

TEST_F(Seeded, APaddleFromTheRowCostsTheFiveHundredItsQuestionNames) {
    // The first and the last of the paddles that cost something; paddle 0 is free.
    for (int bar : {1, 4}) {
        tapBar(bar);
        EXPECT_EQ(dialogText(), "Are you sure you want to\n unlock this? It will cost \n500 extreme bounces");
        EXPECT_EQ(stored(progress::UnlockCostNext), 500);
        // Paddle questions use code 1, just below the upgrade codes, which start at 2.
        EXPECT_EQ(stored(progress::WhatToUnlock), 1);
        yes();
        EXPECT_FALSE(dialogOpen());
        // Paddle 0 has no unlock key, so the key array is shifted by one: paddle 4 uses entry 3.
        EXPECT_TRUE(stored(progress::BarUnlockKeys[bar - 1]));
        EXPECT_EQ(stored(progress::BarSelected), bar);
        EXPECT_EQ(menus()->GetBarButton(bar)->getOpacity(), 255);
        EXPECT_FLOAT_EQ(menus()->GetBarMarker()->getPositionX(), ButtonCentre(menus()->GetBarButton(bar)).x);
    }
    EXPECT_EQ(stored(progress::TotalScoreExtreme), 8000 - 1000);
    EXPECT_EQ(extremeText(), "Total Extreme Bounces: 7000");
    EXPECT_EQ(stored(progress::TotalScore), 4000);
    tapBar(0);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(stored(progress::BarSelected), 0);
    tapBar(4);  // bought: selected without a question
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(stored(progress::BarSelected), 4);
}

namespace {
// A stored paddle that was never bought is offered at its own price on opening.
class StoredLockedPaddle : public UnlockScreenTest {
protected:
    // Runs before the screen opens, so the tap in SetUp already brings up the offer and each test
    // starts with the dialog on screen. Bar() gives the index of the locked paddle, and 5000
    // extreme bounces cover even the dearest offer of 4000.
    void Prepare() override {
        progress::Set(progress::TotalScoreExtreme, 5000);
        progress::Set(progress::BarSelected, Bar());
    }
    virtual int Bar() const = 0;
};
class StoredWood : public StoredLockedPaddle {
    int Bar() const override { return 2; }
};
class StoredBrick : public StoredLockedPaddle {
    int Bar() const override { return 3; }
};
class StoredBlazzer : public StoredLockedPaddle {
    int Bar() const override { return 4; }
};
}  // namespace

// The same paddle tapped in the row would cost 500; the higher price belongs to the offer made on
// opening. 5000 - 2000 leaves 3000.
TEST_F(StoredWood, IsOfferedAtTheTwoThousandItsQuestionNames) {
    EXPECT_EQ(dialogText(), "Are you sure you want to\n unlock this? It will cost \n2000 extreme bounces.");
    EXPECT_EQ(stored(progress::UnlockCostNext), 2000);
    yes();
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(stored(progress::TotalScoreExtreme), 3000);
    EXPECT_TRUE(stored(progress::WoodBarUnlocked));
}

// No neither charges nor clears the stored selection. The paddle therefore still counts as
// selected but locked, and reopening the screen asks again.
TEST_F(StoredBrick, IsOfferedAtTwoThousandAndAskedAgainUntilBought) {
    EXPECT_EQ(dialogText(), "Are you sure you want to\n unlock this? It will cost \n2000 extreme bounces");
    no();
    back();
    tap(menus()->GetUnlockablesButton());
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(stored(progress::TotalScoreExtreme), 5000);
}

TEST_F(StoredBlazzer, IsOfferedAtFourThousand) {
    EXPECT_EQ(dialogText(), "Are you sure you want to\n unlock this? It will cost \n4000 extreme bounces");
    yes();
    EXPECT_EQ(stored(progress::TotalScoreExtreme), 1000);
    EXPECT_TRUE(stored(progress::BlazzerBarUnlocked));
}

// One frame is enough to change the colour while the paddle is shown. The back() helper steps a
// frame of its own, so the hidden colour is read after the screen has closed, and five further
// frames must leave it alone.
TEST_F(UnlockScreenTest, TheBrickPaddleFlashesWhileShownAndKeepsItsLastColourHidden) {
    eng::Menu* brick = menus()->GetBarButton(3);
    const eng::Color3B first = brick->getColor();
    step(1);
    const eng::Color3B second = brick->getColor();
    EXPECT_FALSE(first.r == second.r && first.g == second.g && first.b == second.b);
    back();
    const eng::Color3B hidden = brick->getColor();
    step(5);
    EXPECT_EQ(brick->getColor().r, hidden.r);
    EXPECT_EQ(brick->getColor().g, hidden.g);
    EXPECT_EQ(brick->getColor().b, hidden.b);
}

TEST_F(UnlockScreenTest, TheBackgroundButtonCyclesOnEveryPress) {
    // Five backgrounds numbered 0 to 4, starting from 0. The press after 4 wraps to 0, and the
    // last one shows that the cycle goes on from there.
    for (int expected : {1, 2, 3, 4, 0, 1}) {
        tap(menus()->GetBackgroundButton());
        EXPECT_EQ(stored(progress::BackgroundSelected), expected);
    }
}

// ---------------------------------------------------------------------------
// A store that cannot save

TEST_F(Seeded, APurchaseTheStoreCannotSaveChangesNothingAndSaysSo) {
    auto& store = eng::KeyValueStore::instance();
    MenuManager* m = menus();
    // One attempt for each kind of purchase: a ball for normal bounces, a ball for extreme ones, a
    // paddle and an upgrade level. The tap is held as a function so that all four run through the
    // same checks.
    struct Attempt {
        const char* what;
        std::function<void()> ask;
    };
    const Attempt attempts[] = {
        {"ball", [&] { tapBall(5); }},
        {"extreme ball", [&] { tapBall(14); }},
        {"paddle", [&] { tapBar(2); }},
        {"upgrade", [&] { tapUpgrade(0); }},
    };
    for (const Attempt& a : attempts) {
        a.ask();
        ASSERT_TRUE(dialogOpen()) << a.what;
        // Taken with the question open but before Yes, so that a marker moved by the failed
        // purchase would be noticed.
        const float ballMarker = m->GetBallMarker()->getPositionX();
        const float barMarker = m->GetBarMarker()->getPositionX();
        // Armed after the question is up, so the single failure falls to the commit that Yes
        // makes.
        store.failNextCommitsForTesting(1);
        yes();
        ASSERT_TRUE(dialogOpen()) << a.what;
        EXPECT_EQ(dialogText(), "Could not save. Try again.") << a.what;
        // Every value any of the four could change is checked after each attempt. The expected
        // numbers stay the same throughout because no earlier attempt bought anything either.
        EXPECT_EQ(stored(progress::TotalScore), 4000) << a.what;
        EXPECT_EQ(stored(progress::TotalScoreExtreme), 8000) << a.what;
        EXPECT_FALSE(stored(progress::SkullBallUnlocked)) << a.what;
        EXPECT_FALSE(stored(progress::FrostBallUnlocked)) << a.what;
        EXPECT_FALSE(stored(progress::WoodBarUnlocked)) << a.what;
        EXPECT_EQ(stored(progress::PaddleUnlockLevel), 0) << a.what;
        EXPECT_EQ(stored(progress::BallSelected), 0) << a.what;
        EXPECT_EQ(stored(progress::BarSelected), 0) << a.what;
        EXPECT_EQ(stored(progress::AmountOfBallsUnlocked), 0) << a.what;
        EXPECT_EQ(totalText(), "Total Bounces: 4000") << a.what;
        EXPECT_EQ(extremeText(), "Total Extreme Bounces: 8000") << a.what;
        EXPECT_EQ(m->GetUpgradeLevelLabel(0)->getString(), "0/2") << a.what;
        // The menu's own record of what is owned must agree with the store; otherwise a skin could
        // be used in this run and be locked again in the next.
        EXPECT_FALSE(m->GetBallUnlocked(5) || m->GetBallUnlocked(14) || m->GetBarUnlocked(2)) << a.what;
        EXPECT_EQ(m->GetBallButtons()[5]->getOpacity(), 100) << a.what;
        EXPECT_EQ(m->GetBarButton(2)->getOpacity(), 100) << a.what;
        EXPECT_FLOAT_EQ(m->GetBallMarker()->getPositionX(), ballMarker) << a.what;
        EXPECT_FLOAT_EQ(m->GetBarMarker()->getPositionX(), barMarker) << a.what;
        // Closes the dialog so that the next attempt's tap reaches the screen beneath it.
        no();
    }

    // Once the store saves again, Yes buys.
    tapBall(5);
    // Only one commit fails, so the second Yes in the same dialog repeats the purchase and
    // succeeds. A total of 3800 and a count of 1 show that the failed try was not charged as well.
    store.failNextCommitsForTesting(1);
    yes();
    EXPECT_EQ(dialogText(), "Could not save. Try again.");
    yes();
    EXPECT_FALSE(dialogOpen());
    EXPECT_TRUE(stored(progress::SkullBallUnlocked));
    EXPECT_EQ(stored(progress::TotalScore), 3800);
    EXPECT_EQ(stored(progress::AmountOfBallsUnlocked), 1);
    EXPECT_TRUE(m->GetBallUnlocked(5));
}

// ---------------------------------------------------------------------------
// Price tags

namespace {
float right(const eng::Node* node) {
    const eng::Rect r = node->getBoundingBox();
    return r.origin.x + r.size.width;
}
// Any missing link, be it the tag, its icon or the icon's texture, gives a readable placeholder,
// so the comparison fails with a message and not with a crash.
std::string currencyOf(const MenuManager::PriceTag* tag) {
    if (tag == nullptr || !tag->currency || !tag->currency->getTexture()) return "(none)";
    return tag->currency->getTexture()->name();
}
}  // namespace

TEST_F(UnlockScreenTest, EveryLockedSkinShowsALockAndItsPriceInItsCurrency) {
    struct Case {
        int ball;
        const char* amount;
        const char* currency;
    };
    // Both ends of each currency's run, and the one odd price.
    const Case balls[] = {{3, "200", "PriceBounces.png"},         {11, "200", "PriceBounces.png"},
                          {12, "200", "PriceExtremeBounces.png"}, {13, "350", "PriceExtremeBounces.png"},
                          {14, "400", "PriceExtremeBounces.png"}, {20, "400", "PriceExtremeBounces.png"}};
    // The row scrolls; a tag shows with its ball in the window.
    for (const Case& c : balls) {
        const MenuManager::PriceTag* tag = menus()->GetBallPriceTag(c.ball);
        ASSERT_NE(tag, nullptr);
        // Scrolls left until the ball is at x 600 or less. The cases run in rising order, so the
        // row needs to move in one direction only. The loop also ends when a press no longer
        // changes the scroll, which means the limit is reached; ball 20 gets as far as 570.
        while (ButtonCentre(menus()->GetBallButtons()[c.ball].get()).x > 600 && menus()->GetBallScroll() > -3000) {
            const float before = menus()->GetBallScroll();
            tap(menus()->GetLeftArrowButton());
            if (menus()->GetBallScroll() == before) break;
        }
        ASSERT_TRUE(tag->shown()) << "ball " << c.ball;
        EXPECT_TRUE(tag->lock->isVisible()) << "ball " << c.ball;
        EXPECT_EQ(tag->amount->getString(), c.amount) << "ball " << c.ball;
        EXPECT_EQ(currencyOf(tag), c.currency) << "ball " << c.ball;
        // Under its own ball, whichever way the row has moved.
        const eng::Vec2 ball = ButtonCentre(menus()->GetBallButtons()[c.ball].get());
        EXPECT_LT(tag->amount->getPositionY(), ball.y);
        // The currency mark stands left of the number, so halfway between the mark's position and
        // the number's right edge is roughly the middle of the tag. One font size of tolerance
        // allows for that estimate.
        EXPECT_NEAR((tag->currency->getPositionX() + right(tag->amount.get())) / 2, ball.x, tag->amount->getFontSize());
    }
    for (int free = 0; free < 3; ++free) EXPECT_FALSE(menus()->GetBallPriceTag(free)->shown());
    EXPECT_FALSE(menus()->GetBarPriceTag(0)->shown());
    for (int bar = 1; bar < 5; ++bar) {
        const MenuManager::PriceTag* tag = menus()->GetBarPriceTag(bar);
        EXPECT_TRUE(tag->shown()) << "paddle " << bar;
        EXPECT_EQ(tag->amount->getString(), "500") << "the price a tap on the row asks";
        EXPECT_EQ(currencyOf(tag), "PriceExtremeBounces.png");
    }
    // The totals carry the same marks, so the tags say which total pays.
    EXPECT_EQ(menus()->GetTotalCurrency(false)->getTexture()->name(), "PriceBounces.png");
    EXPECT_EQ(menus()->GetTotalCurrency(true)->getTexture()->name(), "PriceExtremeBounces.png");
    EXPECT_TRUE(menus()->GetTotalCurrency(true)->isVisible());

    back();
    // Leaving the screen must hide the tags of all locked skins, 3 to 20 in the ball row, or they
    // would be left standing over the title.
    for (int i = 3; i < 21; ++i) EXPECT_FALSE(menus()->GetBallPriceTag(i)->shown()) << "ball " << i;
    for (int bar = 1; bar < 5; ++bar) EXPECT_FALSE(menus()->GetBarPriceTag(bar)->shown());
    for (int u = 0; u < 4; ++u) EXPECT_FALSE(menus()->GetUpgradePriceTag(u)->shown());
    EXPECT_FALSE(menus()->GetTotalCurrency(false)->isVisible());
}

TEST_F(Seeded, ABoughtSkinLosesItsTagAndAFullUpgradeItsPrice) {
    ASSERT_TRUE(menus()->GetBallPriceTag(3)->shown());
    tapBall(3);
    yes();
    EXPECT_FALSE(menus()->GetBallPriceTag(3)->shown());
    // The neighbouring ball keeps its tag, so the purchase hid one tag and not the whole row's.
    EXPECT_TRUE(menus()->GetBallPriceTag(4)->shown());

    tapBar(4);
    yes();
    EXPECT_FALSE(menus()->GetBarPriceTag(4)->shown());
    EXPECT_TRUE(menus()->GetBarPriceTag(3)->shown());

    // This pointer is used again after two purchases and a reopening, so the test relies on the
    // menu keeping the same tag object and merely showing or hiding it.
    const MenuManager::PriceTag* paddle = menus()->GetUpgradePriceTag(0);
    ASSERT_TRUE(paddle->shown());
    EXPECT_EQ(paddle->amount->getString(), "200");
    EXPECT_EQ(currencyOf(paddle), "PriceBounces.png");
    EXPECT_FALSE(paddle->lock) << "upgrades are bought level by level, not unlocked";
    // Left of its button.
    const eng::Node* button = menus()->GetUpgradeButton(0)->getChildren().front().get();
    EXPECT_LT(right(paddle->amount.get()), button->getBoundingBox().origin.x);
    tapUpgrade(0);
    yes();
    EXPECT_TRUE(paddle->shown()) << "1/2: the second level still has a price";
    tapUpgrade(0);
    yes();
    EXPECT_EQ(menus()->GetUpgradeLevelLabel(0)->getString(), "2/2");
    EXPECT_FALSE(paddle->shown()) << "a full upgrade has nothing left to sell";

    // Reopened, the screen shows the same.
    back();
    tap(menus()->GetUnlockablesButton());
    EXPECT_FALSE(menus()->GetBallPriceTag(3)->shown());
    EXPECT_FALSE(paddle->shown());
    EXPECT_TRUE(menus()->GetUpgradePriceTag(1)->shown());
}

namespace {
// Sets each level to its key's own maximum before the game starts, so the tags have to be right
// from stored levels alone, with no purchase on this screen to update them.
class FullUpgrades : public UnlockScreenTest {
    void Prepare() override {
        for (const progress::IntKey* key : progress::UpgradeLevelKeys) progress::Set(*key, key->max);
    }
};
}  // namespace

TEST_F(FullUpgrades, ShowNoPriceFromTheStart) {
    for (int u = 0; u < 4; ++u) EXPECT_FALSE(menus()->GetUpgradePriceTag(u)->shown()) << "upgrade " << u;
    EXPECT_EQ(menus()->GetUpgradeLevelLabel(3)->getString(), "10/10");
}
