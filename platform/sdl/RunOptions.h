#pragma once
// The runner's command line beyond Application.h: its rows of the option
// table and the screenshot file names.
#include <string>
#include <vector>

namespace eng {

class OptionTable;
struct RunOptions;

// The runner's own rows (device, headless, frames, screenshots, paths) and
// the checks that join them, filling `options`; the game and the player in
// code add theirs to the same table.
void addRunOptions(OptionTable& table, RunOptions& options);

// A screenshot pattern is printf-like with exactly one integer conversion for
// the frame number (%d, %i, %u with flags "-+ 0", a width of at most 10 and
// an optional l/ll/h length, e.g. "shot-%05ld.png"); "%%" is a literal '%'.
bool isValidScreenshotPattern(const std::string& pattern, std::string* why = nullptr);
struct Image;
// A picture shrunk by the smallest whole factor that makes it at most
// `maxWidth` pixels wide (each pixel the mean of the pixels it covers).
Image shrunk(const Image& picture, int maxWidth);
// The pictures in reading order, each shrunk to at most `cellWidth` pixels
// wide, in rows of `columns` on a dark ground. `labels`, when given, holds one
// picture of text for each (an empty one for none), written under its cell,
// centred and cut to the cell's width.
Image contactSheet(const std::vector<Image>& pictures, const std::vector<Image>& labels = {}, int columns = 6,
                   int cellWidth = 240);

// The file name for a frame; the pattern must be valid (else it is returned as is).
std::string screenshotFileName(const std::string& pattern, long frame);

}  // namespace eng
