#pragma once
// The files the game reads from its assets (pictures in every size variant,
// sounds, fonts, shape files), checked before a run starts: without them the
// game cannot be played.
#include <string>
#include <vector>

// The names among the game's asset files found in none of `folders`, in the
// asset table's order.
std::vector<std::string> MissingAssets(const std::vector<std::string>& folders);
