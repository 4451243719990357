#pragma once
// The options the runner passes on to the game and to the autoplay player, with
// their help lines: the runner accepts these besides its own, and nothing else.
#include <vector>

#include "platform/sdl/Application.h"

std::vector<eng::PassOption> GameOptionsPassedOn();
