#pragma once
// Helpers of the runner's command line beyond Application.h: the usage text
// and the screenshot file names.
#include <string>
#include <vector>

namespace eng {

struct PassOption;

// The --help text, with the options passed on to the game.
std::string runUsage(const std::string& program, const std::vector<PassOption>& passOn = {});

// A screenshot pattern is printf-like with exactly one integer conversion for
// the frame number (%d, %i, %u with flags, width and an optional l/ll/h
// length, e.g. "shot-%05ld.png"), or none at all; "%%" is a literal '%'.
bool isValidScreenshotPattern(const std::string& pattern, std::string* why = nullptr);
// The file name for a frame; the pattern must be valid (else it is returned as is).
std::string screenshotFileName(const std::string& pattern, long frame);

}  // namespace eng
