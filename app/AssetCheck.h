#pragma once
// The files the game reads from its assets (pictures in every size variant,
// sounds, fonts, shape files), checked before a run starts: without them the
// game cannot be played.
#include <string>
#include <vector>

// The names among the game's asset files found in none of `folders`, in the
// asset table's order.
std::vector<std::string> MissingAssets(const std::vector<std::string>& folders);

// The same for a package of one screen size class (0 small, 1 normal, 2
// large): the pictures that class draws, less the backgrounds fetched when a
// player picks them.
std::vector<std::string> MissingScreenAssets(const std::vector<std::string>& folders, int screenClass);
