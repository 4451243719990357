// The runner's command line: device profiles and the runner's rows of the option table.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

#include "platform/Backend.h"
#include "platform/sdl/Application.h"
#include "platform/KeyValueStore.h"
#include "platform/sdl/OptionTable.h"
#include "platform/sdl/RunOptions.h"

namespace eng {

// Turns the command line into a RunOptions, and supplies the screenshot naming and picture sheet
// helpers that go with it. Option callbacks run during parsing and store values as they are read;
// a final check then joins settings that depend on one another, because options may come in any
// order. A pattern is validated before it is stored and again before a file name is built from it.
// The picture functions stand apart from the parsing: the sheet shrinks wide pictures first, then
// lays them out in a grid on one canvas.
const std::vector<DeviceProfile>& deviceProfiles() {
    // Built on the first call and kept until the program ends, so pointers that findProfile hands
    // out into this vector stay valid.
    static const std::vector<DeviceProfile> profiles{
        {"small", 320, 480, 160},    {"phone", 720, 1280, 320},      {"phone-hd", 1080, 1920, 420},
        {"tablet", 1200, 1600, 240}, {"tablet-xl", 1668, 2224, 264}, {"qhd", 1440, 2560, 560},
    };
    return profiles;
}

// Matches the whole name, case included. Null means there is no such profile, so callers must test
// the result before using it, as the --profile row does.
const DeviceProfile* findProfile(const std::string& name) {
    for (const DeviceProfile& p : deviceProfiles())
        if (p.name == name) return &p;
    return nullptr;
}

namespace {

// Largest width and height --size accepts; 16384 itself still passes.
constexpr int kMaxPixels = 16384;
constexpr int kMaxDpi = 2000;

// Accepts the text only when the number uses all of it: "12" passes, while "12x", " 12" and "+12"
// do not. A number too large for Int fails through ec. After a failure `out` may still have
// changed, since "12x" stores 12 before the end test refuses it.
template <class Int>
bool parseWhole(const std::string& s, Int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && p == end;
}

// Splits at the first x of either case, so "720x1280" gives 720 and 1280. A second x stays in the
// height part and makes it fail as a number. Zero and negative sides are refused here, which lets
// a width above zero mean later that a size was given; the upper limit is left to the caller.
bool parseSize(const std::string& s, long& w, long& h) {
    const size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    return parseWhole(s.substr(0, x), w) && parseWhole(s.substr(x + 1), h) && w > 0 && h > 0;
}

std::string profileList() {
    std::string names;
    for (const DeviceProfile& p : deviceProfiles()) names += (names.empty() ? "" : ", ") + p.name;
    return names;
}

// A frame number wider than this is no file name anyone wants (and a huge
// width makes every name take seconds and megabytes).
constexpr int kMaxPatternWidth = 10;

// One conversion: flags, width, length, then d/i/u. `pos` is at the '%'.
// Returns the index past it, or npos when it is not such a conversion.
// `format` gets flags and width ("%05"), `width` their width.
size_t scanIntConversion(const std::string& p, size_t pos, std::string& format, int& width, char& conv) {
    // The flag loop takes leading zeros too, so in "%05ld" the 0 is a flag and the width is 5.
    size_t i = pos + 1;
    while (i < p.size() && std::string("-+ 0").find(p[i]) != std::string::npos) ++i;
    const size_t digits = i;
    while (i < p.size() && p[i] >= '0' && p[i] <= '9') ++i;
    // At most two digits, so the number below cannot overflow.
    if (i - digits > 2) return std::string::npos;
    width = i > digits ? std::stoi(p.substr(digits, i - digits)) : 0;
    // Taken before the length letters are skipped, so `format` ends after the width and the caller
    // can append a length that matches its own argument.
    format = p.substr(pos, i - pos);
    while (i < p.size() && (p[i] == 'l' || p[i] == 'h')) ++i;
    if (i >= p.size() || std::string("diu").find(p[i]) == std::string::npos) return std::string::npos;
    conv = p[i];
    return i + 1;
}

}  // namespace

// Walks the pattern once, stepping over "%%" and counting the number conversions. `why` may be
// null; it is written only on refusal.
bool isValidScreenshotPattern(const std::string& pattern, std::string* why) {
    auto refuse = [why](const std::string& text) {
        if (why) *why = text;
        return false;
    };
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        // Both signs of "%%" are consumed together, otherwise the second one would be read as the
        // start of a conversion.
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        std::string format;
        int width = 0;
        char conv;
        const size_t next = scanIntConversion(pattern, i, format, width, conv);
        if (next == std::string::npos || width > kMaxPatternWidth)
            return refuse("the frame number takes one integer conversion such as %05ld, at most " +
                          std::to_string(kMaxPatternWidth) + " wide");
        ++conversions;
        // The loop adds one, so this resumes right after the conversion. In "shot-%05ld.png" the
        // '%' is at 5 and `next` is 10, so the walk goes on at the dot.
        i = next - 1;
    }
    if (conversions != 1)
        return refuse("the pattern needs exactly one frame number (such as %05ld), or every shot gets the same name");
    return true;
}

// Follows the same walk as the validation, copying plain characters and replacing the one
// conversion. Frame 42 with "shot-%05ld.png" gives "shot-00042.png".
std::string screenshotFileName(const std::string& pattern, long frame) {
    // The code below relies on this test: it guarantees that a character follows each '%' and that
    // the scan cannot return npos.
    if (!isValidScreenshotPattern(pattern)) return pattern;
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        if (pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::string format;
        int width = 0;
        char conv;
        const size_t next = scanIntConversion(pattern, i, format, width, conv);
        // Rebuilt with the length the argument really has, written into a
        // string sized by a first call.
        format += conv == 'u' ? "lu" : "ld";
        const auto print = [&](char* to, size_t room) {
            return conv == 'u' ? std::snprintf(to, room, format.c_str(), static_cast<unsigned long>(frame))
                               : std::snprintf(to, room, format.c_str(), frame);
        };
        // With no buffer and no room, snprintf only reports the length, not counting the
        // terminating zero. The string is therefore made one longer for the real call and then cut
        // back.
        const int length = print(nullptr, 0);
        if (length > 0) {
            std::string number(static_cast<size_t>(length) + 1, '\0');
            print(number.data(), number.size());
            number.resize(static_cast<size_t>(length));
            out += number;
        }
        i = next - 1;
    }
    return out;
}

std::string runEpilogue() {
    std::ostringstream u;
    u << "Profiles:\n";
    // The padding is an unsigned subtraction, so a profile name must not be longer than 12
    // characters. "tablet-xl" has 9 and gets 3 spaces.
    for (const DeviceProfile& p : deviceProfiles())
        u << "  " << p.name << std::string(12 - p.name.size(), ' ') << p.width << " x " << p.height << " at " << p.dpi
          << " dpi\n";
    u << "\nKeys (window and browser):\n"
      << "  Escape      back: pauses a game, answers No or closes a dialog (the consent\n"
      << "              prompt waits for an answer), leaves the unlock screen, game over\n"
      << "              and classic mode for the title (a paused classic game plays on\n"
      << "              first); on the title it quits\n"
      << "  P, Space    pause and resume, in both modes\n"
      << "  M           sound off and on\n"
      << "  F11, Alt+Enter  full screen and back\n"
      << "\nWindow: closing it quits; minimising it, or another window taking the focus, pauses a game\n"
      << "(minimised, the game is in the background and its frames stop).\n"
      << "Ctrl-C (SIGINT) or SIGTERM ends any run, its progress kept.\n";
    return u.str();
}

// The callbacks keep a reference to `o`, so it must outlive any use of the table's parsing and
// checks.
void addRunOptions(OptionTable& table, RunOptions& o) {
    // A free size and dpi win over the profile, in whatever order they came,
    // so they wait here until every option is read.
    struct Free {
        long width = 0, height = 0;
        int dpi = 0;
    };
    // Shared by the callbacks and the final check, which run after this function has returned;
    // each holds its own copy of the pointer.
    auto free = std::make_shared<Free>();
    table.add({"--profile", "NAME", "device the game sees: " + profileList() + " (default phone)", false, false,
               [&o](const std::string& v) {
                   const DeviceProfile* p = findProfile(v);
                   if (!p) return "unknown profile \"" + v + "\" (profiles: " + profileList() + ")";
                   o.device = *p;
                   return std::string();
               }});
    table.add({"--size", "WxH",
               "a free device size in pixels instead of a profile (at most " + std::to_string(kMaxPixels) + " x " +
                   std::to_string(kMaxPixels) + ")",
               false, false, [free](const std::string& v) {
                   if (!parseSize(v, free->width, free->height))
                       return "--size wants WIDTHxHEIGHT in pixels, e.g. 720x1280, not \"" + v + "\"";
                   if (free->width > kMaxPixels || free->height > kMaxPixels)
                       return "--size " + v + " is larger than the renderer can hold: at most " +
                              std::to_string(kMaxPixels) + " x " + std::to_string(kMaxPixels) + " pixels";
                   return std::string();
               }});
    table.add(
        {"--dpi", "N", "the device's dots per inch (1 to " + std::to_string(kMaxDpi) + ")", false, false,
         [free](const std::string& v) { return OptionTable::parseWholeNumber("--dpi", v, free->dpi, 1, kMaxDpi); }});
    table.flag("--headless",
               "no window and no sound; fixed frame time 1/60 s, deterministic;\n"
               "needs an end (--frames N, or --autoplay --games N)",
               o.headless);
    table.whole("--frames", "N", "stop after N frames (headless or window)", o.frames, 0L);
    table.add({"--screenshot", "N[,N...]", "write a PNG after these frames (1 = the first frame, at most --frames)",
               false, false, [&o](const std::string& v) {
                   const std::string bad =
                       "--screenshot wants frame numbers >= 1 separated by commas, not \"" + v + "\"";
                   std::istringstream list(v);
                   std::string item;
                   bool any = false;
                   while (std::getline(list, item, ',')) {
                       long frame = 0;
                       // An empty item, as in "1,,2", fails here as well, because parseWhole
                       // refuses empty text.
                       if (!parseWhole(item, frame) || frame < 1) return bad;
                       o.screenshotFrames.push_back(frame);
                       any = true;
                   }
                   // getline yields no last empty item for "10,20,", so the trailing comma is
                   // tested separately. `any` is tested first, which keeps back() from being
                   // called on empty text.
                   return !any || v.back() == ',' ? bad : std::string();
               }});
    table.add({"--screenshot-pattern", "PAT", "file names, printf-style with the frame number (default shot-%05ld.png)",
               false, false, [&o](const std::string& v) {
                   std::string why;
                   if (!isValidScreenshotPattern(v, &why)) return "bad --screenshot-pattern \"" + v + "\": " + why;
                   o.screenshotPattern = v;
                   return std::string();
               }});
    table.text("--touch-script", "FILE",
               "replay timed touch events: lines \"FRAME began|moved|ended|cancelled ID X Y\",\n"
               "X Y in profile pixels from the top-left corner, '#' comments",
               o.touchScript);
    table.text("--final-shot", "FILE", "at the end, a PNG of the last frame (its folder must exist)", o.finalShot);
    table.text("--store", "PATH", "the progress store file (default " + defaultStorePath() + ")", o.storePath);
    table.text("--assets", "DIR", "the asset folder (default: the build's assets)", o.assetDir);
    table.text("--ad-config", "FILE", "configuration of the simulated ad network", o.adConfig);
    table.text("--contact-sheet", "FILE", "at the end, the run's screenshots small on one PNG", o.contactSheet);
    table.epilogue = runEpilogue();

    table.addCheck([&o, free](const OptionTable& given) {
        // Zero means --size was not given. The values were limited to kMaxPixels when read, so the
        // casts to int lose nothing.
        if (free->width > 0) {
            o.device.name = "custom";
            o.device.width = static_cast<int>(free->width);
            o.device.height = static_cast<int>(free->height);
        }
        // A dpi on its own changes only the density and keeps the profile's name and size.
        if (free->dpi > 0) o.device.dpi = free->dpi;
        // Sorting must come before unique, which drops only neighbouring duplicates, and before
        // the range check below, which takes back() as the largest frame. "3,1,3" becomes 1, 3.
        std::sort(o.screenshotFrames.begin(), o.screenshotFrames.end());
        o.screenshotFrames.erase(std::unique(o.screenshotFrames.begin(), o.screenshotFrames.end()),
                                 o.screenshotFrames.end());
        // A headless run has nobody to close it.
        if (o.headless && o.frames < 0 && !given.anyGivenEndsRun())
            return std::string("a headless run needs an end: --frames N, or --autoplay --games N");
        // The last frame itself may be shot: with --frames 100, frame 100 passes and 101 is
        // refused. A negative frame count sets no limit.
        if (o.frames >= 0 && !o.screenshotFrames.empty() && o.screenshotFrames.back() > o.frames)
            return "--screenshot " + std::to_string(o.screenshotFrames.back()) + " is past the last frame (--frames " +
                   std::to_string(o.frames) + ")";
        if (!o.contactSheet.empty() && o.screenshotFrames.empty())
            return std::string("--contact-sheet lays out the run's screenshots: it needs --screenshot");
        // Only the default store's folder is made; a folder named by hand that
        // is not there is more likely a typing slip.
        if (given.given("--store"))
            if (std::string why = OptionTable::folderMissing("--store", o.storePath); !why.empty()) return why;
        if (given.given("--final-shot"))
            if (std::string why = OptionTable::folderMissing("--final-shot", o.finalShot); !why.empty()) return why;
        // The pattern is expanded for frame 1 to get a concrete path whose folder can be checked.
        if (given.given("--screenshot-pattern"))
            if (std::string why =
                    OptionTable::folderMissing("--screenshot-pattern", screenshotFileName(o.screenshotPattern, 1));
                !why.empty())
                return why;
        return std::string();
    });
}

bool parseRunOptions(int argc, char** argv, RunOptions& out, int& exitCode) {
    // Declared before the table so that it is destroyed after it, as the table's callbacks refer
    // to it. Parsing fills this local, so the caller's `out` is left untouched when parsing
    // returns false.
    RunOptions o;
    OptionTable table;
    addRunOptions(table, o);
    if (!table.parse(argc, argv, exitCode)) return false;
    out = std::move(o);
    return true;
}

Image shrunk(const Image& picture, int maxWidth) {
    // Division rounded up: 1000 pixels into 240 gives 1239 / 240 = 5, a result 200 wide. A picture
    // that already fits gets factor 1 and keeps its size.
    const int factor = std::max(1, (picture.width + maxWidth - 1) / std::max(1, maxWidth));
    Image out;
    // Rounding down drops the columns and rows that do not fill a whole box, so the filter never
    // reads past the source's edge. At factor 5, a width of 1003 gives 200 and the last 3 columns
    // are left out.
    out.width = picture.width / factor;
    out.height = picture.height / factor;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    // A box filter over factor x factor source pixels.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const size_t from = (static_cast<size_t>(y * factor + dy) * picture.width + x * factor + dx) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += picture.rgba[from + c];
                }
            uint8_t* to = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
            for (int c = 0; c < 4; ++c) to[c] = static_cast<uint8_t>(sum[c] / (factor * factor));
        }
    return out;
}

Image contactSheet(const std::vector<Image>& pictures, const std::vector<Image>& labels, int columns, int cellWidth) {
    Image sheet;
    // With nothing to lay out, or a column count or cell width below 1, the default image is
    // returned; this also keeps the divisions below from dividing by zero.
    if (pictures.empty() || columns < 1 || cellWidth < 1) return sheet;
    constexpr int kGap = 8;
    std::vector<Image> cells;
    int cellW = 0, cellH = 0, labelH = 0;
    for (const Image& p : pictures) {
        cells.push_back(p.width > cellWidth ? shrunk(p, cellWidth) : p);
        // All cells share the largest width and height found, so the grid stays regular; a smaller
        // picture sits in its cell's top-left corner.
        cellW = std::max(cellW, cells.back().width);
        cellH = std::max(cellH, cells.back().height);
    }
    for (size_t n = 0; n < labels.size() && n < cells.size(); ++n) labelH = std::max(labelH, labels[n].height);
    const int strip = labelH > 0 ? labelH + kGap / 2 : 0;  // room for the names under the pictures
    const int count = static_cast<int>(cells.size());
    // Columns never exceed the number of pictures, so a short list makes a narrower sheet. Rows
    // are rounded up: 7 pictures in 6 columns take (7 + 5) / 6 = 2.
    const int cols = std::min(columns, count), rows = (count + cols - 1) / cols;
    // One gap follows each column and one more precedes the first: 6 cells of 240 give 6 * 248 + 8
    // = 1496.
    sheet.width = cols * (cellW + kGap) + kGap;
    sheet.height = rows * (cellH + strip + kGap) + kGap;
    // Filling with 255 makes every pixel opaque; the loop below then sets only the colour bytes.
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 255);
    for (size_t i = 0; i < sheet.rgba.size(); i += 4)
        sheet.rgba[i] = 34, sheet.rgba[i + 1] = 36, sheet.rgba[i + 2] = 42;
    for (int n = 0; n < count; ++n) {
        const Image& c = cells[n];
        const int ox = kGap + (n % cols) * (cellW + kGap), oy = kGap + (n / cols) * (cellH + strip + kGap);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint8_t* from = &c.rgba[(static_cast<size_t>(y) * c.width + x) * 4];
                uint8_t* to = &sheet.rgba[(static_cast<size_t>(oy + y) * sheet.width + ox + x) * 4];
                // Colour is copied without blending, and the sheet keeps its own alpha of 255
                // whatever the picture's alpha is.
                to[0] = from[0], to[1] = from[1], to[2] = from[2];
            }
        if (static_cast<size_t>(n) >= labels.size()) continue;
        const Image& text = labels[n];
        // A label 100 wide in a cell of 240 starts 70 in. One wider than the cell starts at its
        // left edge, and the loop condition cuts it at the right so it cannot run into the next
        // cell.
        const int tx = ox + std::max(0, (cellW - text.width) / 2), ty = oy + cellH + kGap / 2;
        for (int y = 0; y < text.height; ++y)
            for (int x = 0; x < text.width && tx + x < ox + cellW; ++x) {
                const uint8_t* from = &text.rgba[(static_cast<size_t>(y) * text.width + x) * 4];
                uint8_t* to = &sheet.rgba[(static_cast<size_t>(ty + y) * sheet.width + tx + x) * 4];
                const int a = from[3];
                // Blends the text over the ground by its alpha: 255 replaces the pixel and 0
                // leaves it. White at alpha 128 over 34 gives (255 * 128 + 34 * 127) / 255 = 144.
                for (int k = 0; k < 3; ++k) to[k] = static_cast<uint8_t>((from[k] * a + to[k] * (255 - a)) / 255);
            }
    }
    return sheet;
}

}  // namespace eng
