#pragma once
// The physics shape files, as XML property lists.
#include <string>

namespace fw::gen {

// Bodies of the main game: balls, dark hole, power-up and the three paddles.
std::string mainShapes();
// Bodies of the classic mode, in the @2x pixel units its content scale expects.
std::string classicShapes();

}  // namespace fw::gen
