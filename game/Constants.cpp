/*
 * Gives the shared tuning values their one definition and builds the size-dependent picture names.
 * Including the header matters: it declares the constants extern, and without that a
 * namespace-level const would be local to this file and other modules would fail to link. Modules
 * see only the declarations, so a value can change here without recompiling them, but they cannot
 * use it to size an array. Only the one-argument PictureName needs running game state; it asks
 * GameData for the size class and hands over to the two-argument form.
 */
#include "game/Constants.h"

#include "game/GameData.h"

// Points per metre: a body at 20 m stands at 640 points.
const float PTM_RATIO = 32.0f;
const float POSITION_OUTSIDE_SCREEN = -500000.0f;
const float TIME_PASSED_INCREMENT = 0.001f;
const float WALL_WIDTH = 20.0f;
const int AMOUNT_OF_WALLS = 4;
// Metres a wall body moves per frame for each unit of shrink speed: 0.031 * 32 is about 1 point.
// The Y value is twice as large, in step with ShrinkWalls(), which also shortens vertical walls
// twice as fast.
const float WALL_MOVE_BODY_X_OFFSET = 0.031f;
const float WALL_MOVE_BODY_Y_OFFSET = 0.062f;
const float RADIANS_TO_NODE_DEGREES = -57.29578f;

const int STUCK_TIMER_MAX = 25;
const float BALL_CONSTANT_ROTATION_SPEED = 25.5f;
const float BALL_ROTATION_SPEED_WHEN_SUCKEDIN = 525.5f;
const float BALL_REDUCE_SPEED_IF_THIS_DPI = 264.0f;
const float BALL_REDUCE_SPEED_IF_SCREEN_SIZE = 1024.0f;
const float BALL_INCREASE_SPEED_IF_THIS_DPI = 401.0f;
const float METEOR_EMISSIONRATE = 50.0f;
const float BALL_PARTICLES_SPLASH_LIFE = 0.2f;
const float BALL_PARTICLES_SPLASH_START_SIZE = 5.5f;
const float BALL_PARTICLES_SPLASH_DURATION = 0.1f;
const float BALL_PARTICLES_SPLASH_EMISSIONRATE = 2000.0f;

const float DARK_HOLE_SUCKING_SPEED = 0.01f;
const float DARK_HOLE_TIME_TO_TELEPORT = 0.5f;
const float DARK_HOLE_DEFAULT_LIFE_SPAN = 500.0f;

// With the next constant this sets the score from which a failed power-down draw is not repeated:
// (5 + upgrade level) * 17 + 3, so 88 without upgrades.
const int DISADVANTAGE_OCCUR_WHEN_MODULUS = 5;
const int HOW_MANY_TIMES_DISADVANTAGE_CAN_OCCUR = 17;
// Counted in frames, not seconds. Disadvantage::Tick() takes 1 off per frame and tests for exactly
// 0, so this must stay a whole number.
const float TIME_TO_CREATE_BAD_OBJECT = 1000.0f;
const float WALL_CHANGE_SPEED_IF_THIS_DPI = 264.0f;
const float WALL_CHANGE_SPEED_IF_SCREEN_SIZE = 1024.0f;
const float WALL_DECREASE_SPEED_IF_SCREEN_SIZE = 800.0f;
const float TIME_TO_CREATE_POWERUP = 40.0f;
const float TIME_TO_DESTROY_POWERUP = 60.0f;

const int AMOUNT_OF_BARS_FOR_PADDLE = 5;
const float PADDLE_ANGLE_OFFSET = -1.57f;
const float PADDLE_FIRST_FIXTURE_LENGTH = 27.0f;
const float PADDLE_SECOND_FIXTURE_LENGTH = 69.0f;
const float PADDLE_THIRD_FIXTURE_LENGTH = 111.0f;
const float PADDLE_FORTH_FIXTURE_LENGTH = 162.0f;
const float PADDLE_FIFTH_FIXTURE_LENGTH = 189.0f;
const float PADDLE_LENGTH_MODIFIER_SMALL_SCREEN = 2.0f;
const float PADDLE_LENGTH_MODIFIER_NORMAL_SCREEN = 1.0f;
const float PADDLE_LENGTH_MODIFIER_LARGE_SCREEN = 0.5f;
const float PADDLE_Y_OFFSET = 0.47f;
const float PADDLE_X_FIRST_ANCHOR_OFFSET = 1.5f;
const float PADDLE_X_SECOND_ANCHOR_OFFSET = 2.5f;
const float PADDLE_X_THIRD_ANCHOR_OFFSET = 3.5f;
const float PADDLE_X_FORTH_ANCHOR_OFFSET = 4.5f;
const float PADDLE_TIME_TO_DESTROY = 0.05f;

const float MAX_SCREEN_HEIGHT_SMALL = 480.0f;
const float MIN_SCREEN_WIDTH_NORMAL = 480.0f;
const float MAX_SCREEN_HEIGHT_NORMAL = 1920.0f;

const float BUTTON_UNLOCKS_Y_OFFSET = 200.0f;
const float BUTTON_RESTART_Y_OFFSET = 125.0f;
const float BUTTON_UNLOCK_PADDLE_LENGTH_Y_OFFSET = 200.0f;
const float LABEL_UNLOCK_COST_PADDLE_LENGTH_Y_OFFSET = 200.0f;
const float LABEL_UNLOCK_COST_COLOR_BALL_Y_OFFSET = 275.0f;
const float LABEL_UNLOCK_COST_WALL_SHRINK_Y_OFFSET = 350.0f;
const float LABEL_UNLOCK_COST_DISADVANTAGE_FREQ_Y_OFFSET = 425.0f;
const float BALL_BUTTONS_DEFAULT_X_OFFSET = 150.0f;
const float BALL_BUTTONS_DEFAULT_Y_OFFSET = 650.0f;
const float PADDLE_BUTTONS_DEFAULT_X_OFFSET = 75.0f;
const float PADDLE_BUTTONS_DEFAULT_Y_OFFSET = 650.0f;
const float FONT_SIZE_DEFAULT_MULTIPLIER = 30.0f;
const float LABEL_TOTAL_SCORE_DEFAULT_Y_OFFSET = 50.0f;
const float TITLE_AND_HAND_SPRITE_ZORDER = 100.0f;
const float SMALL_DEVICES_BUTTON_AND_LABEL_OFFSET = -50.0f;
const float SMALL_DEVICES_BUTTON_AND_LABEL_OFFSET2 = 2.0f;
const float SMALL_DEVICES_BUTTON_BALL_AND_BAR_Y_OFFSET = 425.0f;
const float SMALL_DEVICES_BUTTON_BAR_X_OFFSET = 75.0f;
const float SMALL_DEVICES_SCORE_Y_OFFSET = 20.0f;
const float LARGE_DEVICES_BUTTON_Y_OFFSET = 25.0f;
const float LARGE_DEVICES_SCORE_Y_OFFSET = 75.0f;
const float LARGE_DEVICES_BUTTON_BALL_Y_OFFSET = 850.0f;

const int AMOUNT_OF_DIFF_COLORS = 4;
const b2Color COLOR_PURPLE(0.5f, 0.0f, 0.5f, 1.0f);
const b2Color COLOR_BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const b2Color COLOR_GREEN(0.0f, 1.0f, 0.0f, 1.0f);
const b2Color COLOR_RED(1.0f, 0.0f, 0.0f, 1.0f);

// Exact equality suits colours copied from the constants above; a blended or computed colour can
// miss by a rounding error.
bool SameColor(const b2Color& a, const b2Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

std::string PictureName(const std::string& baseName, int screenProportion) {
    switch (screenProportion) {
        case SCREEN_SMALL: return baseName + "2s.png";
        // A value outside the enum falls through to the plain name, the same as SCREEN_NORMAL.
        case SCREEN_LARGE: return baseName + "2x.png";
        default: return baseName + ".png";
    }
}

std::string PictureName(const std::string& baseName) {
    return PictureName(baseName, GameData::Instance()->GetScreenProportion());
}
