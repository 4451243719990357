#pragma once
// Tuning constants and the small conventions every module shares.
//
// Units: engine points (equal to device pixels, no design resolution is set)
// with the origin bottom-left; physics in Box2D metres = points / PTM_RATIO.
// Body angles are radians counter-clockwise; node rotations are degrees
// clockwise, so a body angle becomes a rotation through RADIANS_TO_NODE_DEGREES.
// Each constant is defined once (Constants.cpp) so every module reads the same value.
#include <string>

#include <box2d/b2_draw.h>  // b2Color

// Physics, geometry and time.
extern const float PTM_RATIO;
extern const float POSITION_OUTSIDE_SCREEN;
extern const float TIME_PASSED_INCREMENT;
extern const float WALL_WIDTH;
extern const int AMOUNT_OF_WALLS;
extern const float WALL_MOVE_BODY_X_OFFSET;
extern const float WALL_MOVE_BODY_Y_OFFSET;
// Body angle (radians, counter-clockwise) to node rotation (degrees, clockwise).
extern const float RADIANS_TO_NODE_DEGREES;

// Ball.
extern const int STUCK_TIMER_MAX;
extern const float BALL_CONSTANT_ROTATION_SPEED;
extern const float BALL_ROTATION_SPEED_WHEN_SUCKEDIN;
extern const float BALL_REDUCE_SPEED_IF_THIS_DPI;
extern const float BALL_REDUCE_SPEED_IF_SCREEN_SIZE;
extern const float BALL_INCREASE_SPEED_IF_THIS_DPI;
extern const float METEOR_EMISSIONRATE;
// A constant expression: it sizes the balls' arrays of splash systems.
inline constexpr int AMOUNT_OF_PARTICLE_SYSTEM_FOR_BALL = 2;
extern const float BALL_PARTICLES_SPLASH_LIFE;
extern const float BALL_PARTICLES_SPLASH_START_SIZE;
extern const float BALL_PARTICLES_SPLASH_DURATION;
extern const float BALL_PARTICLES_SPLASH_EMISSIONRATE;

// Dark hole.
extern const float DARK_HOLE_SUCKING_SPEED;
extern const float DARK_HOLE_TIME_TO_TELEPORT;
extern const float DARK_HOLE_DEFAULT_LIFE_SPAN;

// Power-downs and power-up.
extern const int DISADVANTAGE_OCCUR_WHEN_MODULUS;
extern const int HOW_MANY_TIMES_DISADVANTAGE_CAN_OCCUR;
extern const float TIME_TO_CREATE_BAD_OBJECT;
extern const float WALL_CHANGE_SPEED_IF_THIS_DPI;
extern const float WALL_CHANGE_SPEED_IF_SCREEN_SIZE;
extern const float WALL_DECREASE_SPEED_IF_SCREEN_SIZE;
extern const float TIME_TO_CREATE_POWERUP;
extern const float TIME_TO_DESTROY_POWERUP;

// Paddle.
extern const int AMOUNT_OF_BARS_FOR_PADDLE;
extern const float PADDLE_ANGLE_OFFSET;
extern const float PADDLE_FIRST_FIXTURE_LENGTH;
extern const float PADDLE_SECOND_FIXTURE_LENGTH;
extern const float PADDLE_THIRD_FIXTURE_LENGTH;
extern const float PADDLE_FORTH_FIXTURE_LENGTH;
extern const float PADDLE_FIFTH_FIXTURE_LENGTH;
extern const float PADDLE_LENGTH_MODIFIER_SMALL_SCREEN;
extern const float PADDLE_LENGTH_MODIFIER_NORMAL_SCREEN;
extern const float PADDLE_LENGTH_MODIFIER_LARGE_SCREEN;
extern const float PADDLE_Y_OFFSET;
extern const float PADDLE_X_FIRST_ANCHOR_OFFSET;
extern const float PADDLE_X_SECOND_ANCHOR_OFFSET;
extern const float PADDLE_X_THIRD_ANCHOR_OFFSET;
extern const float PADDLE_X_FORTH_ANCHOR_OFFSET;
extern const float PADDLE_TIME_TO_DESTROY;

// Screen size classes.
extern const float MAX_SCREEN_HEIGHT_SMALL;
extern const float MIN_SCREEN_WIDTH_NORMAL;
extern const float MAX_SCREEN_HEIGHT_NORMAL;

// Menu layout (points).
extern const float BUTTON_UNLOCKS_Y_OFFSET;
extern const float BUTTON_RESTART_Y_OFFSET;
extern const float BUTTON_UNLOCK_PADDLE_LENGTH_Y_OFFSET;
extern const float LABEL_UNLOCK_COST_PADDLE_LENGTH_Y_OFFSET;
extern const float LABEL_UNLOCK_COST_COLOR_BALL_Y_OFFSET;
extern const float LABEL_UNLOCK_COST_WALL_SHRINK_Y_OFFSET;
extern const float LABEL_UNLOCK_COST_DISADVANTAGE_FREQ_Y_OFFSET;
extern const float BALL_BUTTONS_DEFAULT_X_OFFSET;
extern const float BALL_BUTTONS_DEFAULT_Y_OFFSET;
extern const float PADDLE_BUTTONS_DEFAULT_X_OFFSET;
extern const float PADDLE_BUTTONS_DEFAULT_Y_OFFSET;
extern const float FONT_SIZE_DEFAULT_MULTIPLIER;
extern const float LABEL_TOTAL_SCORE_DEFAULT_Y_OFFSET;
extern const float TITLE_AND_HAND_SPRITE_ZORDER;
extern const float SMALL_DEVICES_BUTTON_AND_LABEL_OFFSET;
extern const float SMALL_DEVICES_BUTTON_AND_LABEL_OFFSET2;
extern const float SMALL_DEVICES_BUTTON_BALL_AND_BAR_Y_OFFSET;
extern const float SMALL_DEVICES_BUTTON_BAR_X_OFFSET;
extern const float SMALL_DEVICES_SCORE_Y_OFFSET;
extern const float LARGE_DEVICES_BUTTON_Y_OFFSET;
extern const float LARGE_DEVICES_SCORE_Y_OFFSET;
extern const float LARGE_DEVICES_BUTTON_BALL_Y_OFFSET;

// The four game colours. A random colour index picks them in the order
// 0 purple, 1 blue, 2 green, 3 red.
extern const int AMOUNT_OF_DIFF_COLORS;
extern const b2Color COLOR_PURPLE;
extern const b2Color COLOR_BLUE;
extern const b2Color COLOR_GREEN;
extern const b2Color COLOR_RED;

// Device size classes (GameData::GetScreenProportion()).
enum ScreenProportion : int { SCREEN_SMALL = 0, SCREEN_NORMAL = 1, SCREEN_LARGE = 2 };

// Exact comparison of red, green and blue; alpha is not compared.
bool SameColor(const b2Color& a, const b2Color& b);

// Picture file name for a size class: base + "2s" (small), "" (normal) or
// "2x" (large), then ".png". "ball" becomes "ball2s.png", "ball.png", "ball2x.png".
std::string PictureName(const std::string& baseName, int screenProportion);
// The same for the current device's size class.
std::string PictureName(const std::string& baseName);
