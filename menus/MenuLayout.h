#pragma once
// Where every menu node goes, from the window size and the device size class
// alone. MenuManager::Start places its nodes from this; keeping the arithmetic
// apart lets the layout of any device be checked without building one.
//
// Positions are in Game-layer points (origin bottom-left) and are the centres
// of the nodes.
#include <string>

#include "platform/Types.h"

struct MenuLayout {
    static MenuLayout For(eng::Size win, int screenProportion);

    float W = 0, H = 0;
    int S = 1;  // ScreenProportion: 0 small, 1 normal, 2 large

    // The layout values by size class, which the menu manager reads from here.
    std::string assetSuffix;      // "2s.png", ".png", "2x.png"
    float rowOffset = 0;          // R
    float upgradeDivisor = 1;     // D
    float ballRowY = 0;           // by
    float ballRowX = 0;           // bx
    float barRowX = 0;            // px
    float barRowY = 0;            // py
    float totalScoreYOffset = 0;  // T
    float largeStep = 0;          // L
    float barSpacingExtra = 0;    // G
    int fontSize = 30;            // F: 30, 60 or 90

    // Title screen. k raises Classic, Extreme and Unlockables on small devices.
    eng::Vec2 Title() const;
    eng::Vec2 HandStart() const;
    eng::Vec2 Play() const;
    eng::Vec2 Extreme() const;
    eng::Vec2 Classic() const;
    eng::Vec2 Unlockables() const;

    // Corner buttons, from the size of their picture.
    eng::Vec2 Pause(eng::Vec2 visibleOrigin, eng::Size picture) const;
    eng::Vec2 Back(eng::Size picture) const;
    eng::Vec2 Settings(eng::Size picture) const;

    // Game over and the unlock screen.
    eng::Vec2 Restart() const;
    // Game over's Watch, under Restart (above it on small screens), from a
    // picture of Restart's size.
    eng::Vec2 Watch(eng::Size picture) const;
    // The replay's mark, at the top of the field.
    eng::Vec2 ReplayMark() const;
    eng::Vec2 BackgroundButton() const;
    // The colour assist's switch: a round button right of the ball row's
    // arrows, from the size of the arrow's picture.
    eng::Vec2 ColourAssistButton(eng::Size arrowPicture) const;
    // Its name and state in words, "Shapes: off": the pictures alone tell on
    // from off mostly by colour, which is what the assist is for. To the
    // switch's right, on one line or two, where that fits; else above it.
    struct TextPlace {
        eng::Vec2 at;  // the left end's middle when leftAligned, else the centre
        bool leftAligned = false;
        bool twoLines = false;
    };
    TextPlace ColourAssistLabel(eng::Size arrowPicture, eng::Size switchPicture) const;
    float ColourAssistFontSize() const;
    // The title's sound switch in the top-right corner, its state in words to
    // its left, from the size of its picture; in the bottom-right corner, its
    // state above it, where the corner above would cover the title picture
    // (`title`, its box on the screen).
    eng::Vec2 SoundButton(eng::Size picture, const eng::Rect& title) const;
    eng::Vec2 SoundLabel(eng::Size picture, const eng::Rect& title) const;
    eng::Vec2 LeftArrow() const;
    eng::Vec2 RightArrow() const;
    eng::Vec2 BallButton(int index) const;
    float BallRowY() const;
    eng::Vec2 BarButton(int index) const;
    float BarRowY() const;
    eng::Vec2 UpgradeButton(int index) const;
    eng::Vec2 UpgradeLabel(int index) const;

    // Labels and their font sizes.
    eng::Vec2 ScoreLabel() const;
    // The totals at game over (clear of the top wall) and on the unlock screen
    // (no walls there; clear of the first upgrade button).
    eng::Vec2 TotalScoreLabel() const;
    eng::Vec2 TotalScoreExtremeLabel() const;
    eng::Vec2 UnlockTotalScoreLabel() const;
    eng::Vec2 UnlockTotalScoreExtremeLabel() const;
    eng::Vec2 CreditsLabel() const;
    // Just above the ball row, clear of its marker (`marker`, the marker
    // picture's size), so the name reads as the row's and not the paddles'.
    eng::Vec2 BallNameLabel(eng::Size marker) const;
    eng::Vec2 GameOverLabel() const;
    eng::Vec2 TutorialLabel() const;
    eng::Vec2 HighScoreLabel() const;
    float ScoreFontSize() const;
    float TotalFontSize() const;
    float CreditsFontSize() const;
    float BallNameFontSize() const;
    float GameOverFontSize() const;
    float TutorialFontSize() const;
    float HighScoreFontSize() const;
    float UpgradeLabelFontSize() const;
    // The price tags under the balls and on the paddles: narrow enough that
    // a tag and a currency mark stay within a ball's spacing.
    float PriceFontSize() const;

private:
    float SmallRaise() const { return S == 0 ? 50.0f : 0.0f; }  // k
    // Windows from 481 to 854 points high get a smaller, lower tutorial text.
    bool MidHeight() const { return H > 480.0f && H <= 854.0f; }
};
