#include "menus/MenuLayout.h"

#include <algorithm>

#include "game/Constants.h"

// Text lines take about 1.25 times their font size; labels stacked
// keep at least that far apart, so the larger fonts of large devices (and the
// tight offsets of small ones) do not run the lines into each other.
namespace {
constexpr float LineFactor = 1.25f;
}

MenuLayout MenuLayout::For(eng::Size win, int screenProportion) {
    MenuLayout l;
    l.W = win.width;
    l.H = win.height;
    l.S = screenProportion;

    // Normal devices first; small ones overwrite most of it, large ones only
    // the ball row, the total labels and the extra spacing.
    l.assetSuffix = ".png";
    l.rowOffset = 0;
    l.upgradeDivisor = 1;
    l.ballRowY = BALL_BUTTONS_DEFAULT_Y_OFFSET;
    l.ballRowX = BALL_BUTTONS_DEFAULT_X_OFFSET;
    l.barRowX = PADDLE_BUTTONS_DEFAULT_X_OFFSET;
    l.barRowY = PADDLE_BUTTONS_DEFAULT_Y_OFFSET;
    l.totalScoreYOffset = LABEL_TOTAL_SCORE_DEFAULT_Y_OFFSET;
    l.largeStep = 0;
    l.barSpacingExtra = 0;
    if (l.S == SCREEN_SMALL) {
        l.assetSuffix = "2s.png";
        l.rowOffset = SMALL_DEVICES_BUTTON_AND_LABEL_OFFSET;
        l.upgradeDivisor = SMALL_DEVICES_BUTTON_AND_LABEL_OFFSET2;
        l.ballRowY = SMALL_DEVICES_BUTTON_BALL_AND_BAR_Y_OFFSET;
        l.barRowX = SMALL_DEVICES_BUTTON_BAR_X_OFFSET;
        l.barRowY = SMALL_DEVICES_BUTTON_BALL_AND_BAR_Y_OFFSET;
        l.totalScoreYOffset = SMALL_DEVICES_SCORE_Y_OFFSET;
    } else if (l.S == SCREEN_LARGE) {
        l.assetSuffix = "2x.png";
        l.ballRowY = LARGE_DEVICES_BUTTON_BALL_Y_OFFSET;
        l.totalScoreYOffset = LARGE_DEVICES_SCORE_Y_OFFSET;
        l.largeStep = LARGE_DEVICES_BUTTON_Y_OFFSET;
        l.barSpacingExtra = 160.0f;
    }
    l.fontSize = static_cast<int>(FONT_SIZE_DEFAULT_MULTIPLIER * static_cast<float>(l.S + 1));
    return l;
}

eng::Vec2 MenuLayout::Title() const { return {W / 2, H / 2 + H / 3}; }
eng::Vec2 MenuLayout::HandStart() const { return {W / 2 - W / 3, H / 2}; }
eng::Vec2 MenuLayout::Play() const { return {W / 2, H / 2}; }
eng::Vec2 MenuLayout::Extreme() const { return {W / 2, H / 2 - BUTTON_UNLOCKS_Y_OFFSET / 2 + SmallRaise()}; }
eng::Vec2 MenuLayout::Classic() const { return {W / 2, H / 2 - BUTTON_UNLOCKS_Y_OFFSET + 2 * SmallRaise()}; }
eng::Vec2 MenuLayout::Unlockables() const { return {W / 2, H / 2 - 1.5f * BUTTON_UNLOCKS_Y_OFFSET + 2 * SmallRaise()}; }

eng::Vec2 MenuLayout::Pause(eng::Vec2 o, eng::Size p) const { return {o.x + W - p.width / 2, o.y + p.height / 2}; }
eng::Vec2 MenuLayout::Back(eng::Size p) const { return {p.width / 2, p.height / 2}; }
eng::Vec2 MenuLayout::Settings(eng::Size p) const { return {p.width + p.width / 1.5f, p.height / 2}; }

eng::Vec2 MenuLayout::Restart() const { return {W / 2, H / 2 - BUTTON_RESTART_Y_OFFSET}; }
// Two picture heights from Restart: room for both buttons' touch padding
// between them. Under it, but on small screens, where the space under Restart
// is the Back button's: above it there, between Restart and the score.
eng::Vec2 MenuLayout::Watch(eng::Size p) const {
    const float step = 2.2f * p.height;
    return {W / 2, S == SCREEN_SMALL ? Restart().y + step : Restart().y - step};
}
eng::Vec2 MenuLayout::ReplayMark() const { return {W / 2, H - H / 9}; }
namespace {
float arrowY(const MenuLayout& l) { return l.H - (l.ballRowY + l.ballRowY / 6 + 2 * l.rowOffset) - 8 * l.largeStep; }
}  // namespace

eng::Vec2 MenuLayout::BackgroundButton() const {
    // On small screens H / 2 - 1.25 x 125 is the arrows' height, and the
    // button would cover them: it goes halfway between them and the bottom
    // edge, above the Back button.
    if (S == SCREEN_SMALL) return {W / 2, arrowY(*this) / 2};
    return {W / 2, H / 2 - BUTTON_RESTART_Y_OFFSET * 2.75f};
}

eng::Vec2 MenuLayout::ColourAssistButton(eng::Size arrow) const {
    return {RightArrow().x + arrow.width * 1.25f, arrowY(*this)};
}

MenuLayout::TextPlace MenuLayout::ColourAssistLabel(eng::Size arrow, eng::Size assist) const {
    const eng::Vec2 button = ColourAssistButton(arrow);
    const float font = ColourAssistFontSize();
    const float advance = 0.6f * font;  // the label font is monospaced
    const float wall = W / 20;
    const float left = button.x + assist.width / 2 + 0.4f * font;
    const float room = W - wall - 2 - left;                            // 2: the outline
    if (advance * 11 <= room) return {{left, button.y}, true, false};  // "Shapes: off"
    if (advance * 7 <= room) return {{left, button.y}, true, true};    // "Shapes:" over "off"
    // Above the switch, in the gap below the ball row; pulled in from the right wall.
    const float halfWidth = advance * 11 / 2;
    return {{std::min(button.x, W - wall - halfWidth - 2), button.y + arrow.height / 2 + font * 0.75f}, false, false};
}

float MenuLayout::ColourAssistFontSize() const { return static_cast<float>(fontSize) / 2.5f; }

namespace {
// Whether the sound switch goes to the bottom-right corner: small screens
// have no room above the title, and on some the top corner would overlap it.
bool soundAtBottom(int sizeClass, float W, float H, eng::Size p, const eng::Rect& title) {
    const float margin = p.width * 0.15f;
    const bool below = H - margin - p.height < title.origin.y + title.size.height;
    const bool beside = W - margin - p.width > title.origin.x + title.size.width;
    return sizeClass == 0 || (below && !beside);
}
}  // namespace

eng::Vec2 MenuLayout::SoundButton(eng::Size p, const eng::Rect& title) const {
    const float margin = p.width * 0.15f;
    if (soundAtBottom(S, W, H, p, title)) return {W - margin - p.width / 2, margin + p.height / 2};
    return {W - margin - p.width / 2, H - margin - p.height / 2};
}

eng::Vec2 MenuLayout::SoundLabel(eng::Size p, const eng::Rect& title) const {
    const eng::Vec2 button = SoundButton(p, title);
    const float font = ColourAssistFontSize();
    const float halfWidth = font * 0.6f * 10 / 2;  // "Sound: off" in the label font
    if (soundAtBottom(S, W, H, p, title))
        return {std::min(button.x, W - halfWidth - 2), button.y + p.height / 2 + font * 0.75f};
    return {button.x - p.width / 2 - p.width * 0.15f - halfWidth, button.y};
}

eng::Vec2 MenuLayout::LeftArrow() const { return {W / 2 - ballRowX / 2 - 2 * largeStep, arrowY(*this)}; }
eng::Vec2 MenuLayout::RightArrow() const { return {W / 2 + ballRowX / 2 + 2 * largeStep, arrowY(*this)}; }

float MenuLayout::BallRowY() const { return H - ballRowY - 2 * rowOffset - 4 * largeStep; }
eng::Vec2 MenuLayout::BallButton(int n) const {
    return {ballRowX + static_cast<float>(n) * (ballRowX * 0.5f + 4 * largeStep), BallRowY()};
}

float MenuLayout::BarRowY() const { return H - barRowY / 1.25f - 2 * rowOffset - 4 * largeStep; }
eng::Vec2 MenuLayout::BarButton(int i) const {
    const float fi = static_cast<float>(i);
    return {barRowX + fi * (barRowX / 0.75f) + (fi + 1) * barSpacingExtra, BarRowY()};
}

eng::Vec2 MenuLayout::UpgradeButton(int i) const {
    static const float Offsets[4] = {BUTTON_UNLOCK_PADDLE_LENGTH_Y_OFFSET, LABEL_UNLOCK_COST_COLOR_BALL_Y_OFFSET,
                                     LABEL_UNLOCK_COST_WALL_SHRINK_Y_OFFSET,
                                     LABEL_UNLOCK_COST_DISADVANTAGE_FREQ_Y_OFFSET};
    const int k = i < 0 ? 0 : (i > 3 ? 3 : i);
    return {W / 2, H - Offsets[k] / upgradeDivisor - rowOffset - static_cast<float>(k) * largeStep};
}
// The x follows the window height, so the levels sit further out on tall screens.
// On small devices a little further out, so "10/10" clears its button.
eng::Vec2 MenuLayout::UpgradeLabel(int i) const {
    return {W / 2 + H / 4.5f + (S == SCREEN_SMALL ? 6.0f : 0.0f), UpgradeButton(i).y};
}

eng::Vec2 MenuLayout::ScoreLabel() const { return {W / 2, H / 2}; }
// At game over the walls show: the totals stand clear of the top one.
eng::Vec2 MenuLayout::TotalScoreLabel() const {
    const float y = H - totalScoreYOffset + 5;
    const float wall = W / WALL_WIDTH;
    return {W / 2, std::min(y, H - wall - LineFactor * TotalFontSize() / 2)};
}
namespace {
float totalsGap(const MenuLayout& l) {
    return std::max(l.S == SCREEN_SMALL ? 9.0f : 40.0f, LineFactor * l.TotalFontSize());
}
}  // namespace
eng::Vec2 MenuLayout::TotalScoreExtremeLabel() const { return {W / 2, TotalScoreLabel().y - totalsGap(*this)}; }
// The unlock screen hides the walls, so the totals keep their own height
// there; on small devices they go up to the screen's top edge, which lets the
// extreme total clear the first upgrade button.
eng::Vec2 MenuLayout::UnlockTotalScoreLabel() const {
    if (S == SCREEN_SMALL) return {W / 2, H - LineFactor * TotalFontSize() / 2 - 1};
    return {W / 2, H - totalScoreYOffset + 5};
}
eng::Vec2 MenuLayout::UnlockTotalScoreExtremeLabel() const {
    return {W / 2, UnlockTotalScoreLabel().y - totalsGap(*this)};
}
// The credits stand clear of the bottom wall, which shows behind the title
// once a game has been played. Small devices have no room for them under the
// Unlockables button they raise, so there the credits take the gap above it.
eng::Vec2 MenuLayout::CreditsLabel() const {
    if (S == SCREEN_SMALL) return {W / 2, (Classic().y + Unlockables().y) / 2};
    const float wall = W / WALL_WIDTH;
    // Two lines: their middle a line and a half above the wall leaves half a line clear.
    return {W / 2, std::max(totalScoreYOffset + 7, wall + 1.5f * LineFactor * CreditsFontSize())};
}
eng::Vec2 MenuLayout::BallNameLabel(eng::Size marker) const {
    return {W / 2, BallRowY() + marker.height / 2 + LineFactor * BallNameFontSize() / 2};
}
eng::Vec2 MenuLayout::GameOverLabel() const {
    return {W / 2, H / 2 + std::max(75.0f, LineFactor * ScoreFontSize())};  // above the score
}
eng::Vec2 MenuLayout::TutorialLabel() const { return {W / 2, H / 2 + H / 3 - (MidHeight() ? 40.0f : 0.0f)}; }
eng::Vec2 MenuLayout::HighScoreLabel() const { return {W / 2, H / 2 + H / 3}; }

float MenuLayout::ScoreFontSize() const { return static_cast<float>(fontSize); }
float MenuLayout::TotalFontSize() const { return static_cast<float>(fontSize) / 2.25f; }
float MenuLayout::CreditsFontSize() const { return static_cast<float>(fontSize) / 2.5f; }
float MenuLayout::BallNameFontSize() const { return S < SCREEN_LARGE ? 25.0f : 50.0f; }
float MenuLayout::GameOverFontSize() const { return static_cast<float>(fontSize); }
float MenuLayout::TutorialFontSize() const {
    return MidHeight() ? static_cast<float>(fontSize / 2) : static_cast<float>(fontSize) / 1.5f;
}
float MenuLayout::HighScoreFontSize() const { return static_cast<float>(fontSize) / 1.5f; }
float MenuLayout::UpgradeLabelFontSize() const { return static_cast<float>(fontSize / 2); }
float MenuLayout::PriceFontSize() const { return static_cast<float>(fontSize) / 2.5f; }
