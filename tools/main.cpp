// Asset generator: draws every picture, synthesises every sound and writes the
// shape files into the asset folder. With --contact-sheet it instead lays the
// generated pictures out on one review sheet.
//
//   fw_assetgen --out DIR --wav-dir DIR
//   fw_assetgen --contact-sheet FILE --out DIR
//   fw_assetgen --icons DIR        (the web page's app icons, 192 and 512 px)
//   fw_assetgen --package-list N   (what a package for screen size class N
//                                   holds: "package NAME" or "later NAME" lines)
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tools/AssetNames.h"
#include "tools/Cairo.h"
#include "tools/Paint.h"
#include "tools/Painters.h"
#include "tools/Shapes.h"
#include "tools/Sounds.h"

namespace fs = std::filesystem;
using namespace fw::gen;
namespace assets = fw::assets;

namespace {

struct Options {
    fs::path out;
    fs::path wavDir;
    fs::path contactSheet;
    fs::path icons;
    int packageClass = -1;
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key == "--out")
            o.out = argv[i + 1];
        else if (key == "--wav-dir")
            o.wavDir = argv[i + 1];
        else if (key == "--contact-sheet")
            o.contactSheet = argv[i + 1];
        else if (key == "--icons")
            o.icons = argv[i + 1];
        else if (key == "--package-list")
            o.packageClass = std::stoi(argv[i + 1]);
        else
            throw std::invalid_argument("unknown option " + key);
    }
    if (o.out.empty() && o.icons.empty() && o.packageClass < 0) throw std::invalid_argument("--out DIR is required");
    if (o.wavDir.empty()) o.wavDir = o.out;
    return o;
}

void writeFile(const fs::path& path, const void* data, size_t size) {
    std::ofstream f(path, std::ios::binary);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Streams do not throw by default, and one that failed to open also fails this test.
    if (!f) throw std::runtime_error("cannot write " + path.string());
}

// Runs on several threads at once. Each call has its own surface and context, and the shared
// painter table is only read.
void renderPicture(const PainterTable& painters, const assets::PictureFile& file, const fs::path& out) {
    auto painter = painters.find(file.base);
    if (painter == painters.end()) throw std::runtime_error("no painter for " + file.base);
    Surface surface = makeSurface(file.width, file.height);
    Context cr = makeContext(surface.get());
    // The scale comes first so the painter can work in normal-size units: a file 200 pixels wide
    // at scale 2 is painted as 100 units wide.
    cairo_scale(cr.get(), file.scale, file.scale);
    painter->second(cr.get(), file.width / file.scale, file.height / file.scale);
    // Cairo keeps the first error in the context and ignores later drawing, so one check after the
    // painter catches a failure in any of its calls on it.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(file.file + ": " + cairo_status_to_string(cairo_status(cr.get())));
    writePng(surface.get(), (out / file.file).string());
}

// Runs `job(i)` for i in [0, count) on every core; the first error wins.
template <typename Job>
void parallelFor(size_t count, const Job& job) {
    // Shared by all workers; the atomic increment hands each index to exactly one of them, in
    // rising order.
    std::atomic<size_t> next{0};
    std::mutex errorLock;
    std::string error;
    auto worker = [&] {
        for (size_t i; (i = next++) < count;) {
            try {
                job(i);
            } catch (const std::exception& e) {
                // An exception leaving a thread function would end the program, so its message is
                // stored under the lock instead. The other jobs still run to the end.
                std::lock_guard<std::mutex> lock(errorLock);
                if (error.empty()) error = e.what();
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, so 0 gives 1 thread, 8 gives 8
    // and 32 gives 16.
    unsigned n = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
    // The workers use this function's locals by reference, so all must be joined before it returns
    // or throws; after that, error can be read without the lock.
    for (auto& t : threads) t.join();
    if (!error.empty()) throw std::runtime_error(error);
}

void generate(const Options& o) {
    fs::create_directories(o.out);
    fs::create_directories(o.wavDir);
    const PainterTable painters = allPainters();

    // The biggest pictures first, so no thread is left with a large one at the end.
    auto files = assets::pictureFiles();
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& a, const auto& b) { return a.width * a.height > b.width * b.height; });
    {
        // Let fontconfig and cairo's font cache settle before the threads share them.
        Surface s = makeSurface(8, 8);
        Context cr = makeContext(s.get());
        centredText(cr.get(), "A", Font::Sans, true, 4, 4, 4, kWhite);
        centredText(cr.get(), "A", Font::Mono, true, 4, 4, 4, kWhite);
    }
    parallelFor(files.size(), [&](size_t i) { renderPicture(painters, files[i], o.out); });

    const auto& mp3 = assets::mp3Sounds();
    for (const auto& sound : allSounds()) {
        bool encodedLater =
            std::any_of(mp3.begin(), mp3.end(), [&](const std::string& m) { return m == sound.stem + ".mp3"; });
        auto bytes = wavBytes(sound.samples);
        writeFile((encodedLater ? o.wavDir : o.out) / (sound.stem + ".wav"), bytes.data(), bytes.size());
    }

    const std::string main = mainShapes(), classic = classicShapes();
    writeFile(o.out / "shapedefs.plist", main.data(), main.size());
    writeFile(o.out / "shapedefs2.plist", classic.data(), classic.size());
}

// --- app icons ----------------------------------------------------------------

// The installed game's icon: the play-field in small, four glowing walls
// around a dark field and a red ball lit from the upper left. Drawn on a
// 100-unit square at each size, with the wall band and ball kept inside the
// middle 80 % that launchers may mask to a circle.
void icon(cairo_t* cr, double size) {
    cairo_scale(cr, size / 100, size / 100);
    setColour(cr, {0.07, 0.07, 0.1});
    cairo_paint(cr);
    const double in = 14, band = 7, span = 100 - 2 * in;
    const Rgb sides[4] = {kRed, kBlue, kGreen, kPurple};
    const double bands[4][4] = {{in, in, span, band},
                                {100 - in - band, in, band, span},
                                {in, 100 - in - band, span, band},
                                {in, in, band, span}};
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, bands[i][0], bands[i][1], bands[i][2], bands[i][3]);
        setColour(cr, sides[i]);
        cairo_fill(cr);
    }
    glow(cr, 50, 50, 6, 24, kRed, 0.45);
    shadedBall(cr, 50, 50, 13, kRed);
}

void writeIcons(const fs::path& dir) {
    fs::create_directories(dir);
    for (int size : {192, 512}) {
        Surface surface = makeSurface(size, size);
        Context cr = makeContext(surface.get());
        icon(cr.get(), size);
        writePng(surface.get(), (dir / ("icon-" + std::to_string(size) + ".png")).string());
    }
}

// --- one density's package ----------------------------------------------------

// Every file a screen of one size class reads, with the backgrounds it
// fetches when a player picks them marked "later".
void packageList(int screenClass) {
    if (screenClass < 0 || screenClass > 2) throw std::invalid_argument("--package-list takes 0, 1 or 2");
    for (const auto& picture : assets::pictureFiles())
        if (assets::drawnOnScreen(picture, screenClass))
            std::cout << (assets::pickedBackground(picture) ? "later " : "package ") << picture.file << "\n";
    for (const auto& sound : assets::wavSounds()) std::cout << "package " << sound << "\n";
    for (const auto& sound : assets::mp3Sounds()) std::cout << "package " << sound << "\n";
    for (const auto& font : assets::fontFiles()) std::cout << "package " << font.file << "\n";
    for (const auto& shapes : assets::shapeFiles()) std::cout << "package " << shapes.file << "\n";
}

// --- contact sheet ---------------------------------------------------------

std::string variantList(const assets::PictureKind& kind) {
    // The lone dash stands for the normal variant, which has no suffix.
    switch (kind.variants) {
        case assets::Variants::Usual: return "2s  -  2x";
        case assets::Variants::UsualAndXX: return "2s  -  2x  2xx";
        case assets::Variants::NormalLarge: return "-  2x";
        case assets::Variants::SmallNormal: return "2s  -";
        case assets::Variants::Single: return "single";
    }
    return "";
}

Surface loadPicture(const fs::path& dir, const std::string& name) {
    Surface picture(cairo_image_surface_create_from_png((dir / name).string().c_str()));
    // Cairo reports a missing or broken file through the status of the surface it returns, not
    // through a null pointer.
    if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot read " + name);
    return picture;
}

// Draws a picture as the engine would: centred on an anchor at (x, y) in the
// game's y-up points, turned clockwise by `degrees`.
void place(cairo_t* cr, const fs::path& dir, const std::string& name, double screenH, double x, double y,
           double degrees = 0, double ax = 0.5, double ay = 0.5) {
    // Read from disk on each call, so a paddle of five segments loads its picture five times.
    Surface p = loadPicture(dir, name);
    double w = cairo_image_surface_get_width(p.get()), h = cairo_image_surface_get_height(p.get());
    Saved s(cr);
    // Cairo's y axis points down, so the height is flipped here. The order of the three transforms
    // matters: move to the point, turn about it, then shift the picture so that its anchor lies on
    // it.
    cairo_translate(cr, x, screenH - y);
    cairo_rotate(cr, degrees * M_PI / 180);
    // ay counts from the bottom edge, hence 1 - ay: with ay = 0 the picture moves up by its full
    // height and its bottom edge rests on the point.
    cairo_translate(cr, -ax * w, -(1 - ay) * h);
    cairo_set_source_surface(cr, p.get(), 0, 0);
    cairo_paint(cr);
}

// Two phone screens put together from the pictures: a game in play and the
// title screen, to judge contrast and proportions as a player sees them.
void mockScreens(cairo_t* cr, const fs::path& dir, double x0, double y0) {
    const double W = 720, H = 1280, wall = W / 20;
    for (int screen = 0; screen < 2; ++screen) {
        Saved s(cr);
        cairo_translate(cr, x0 + screen * (W + 40), y0);
        cairo_rectangle(cr, 0, 0, W, H);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        place(cr, dir, screen == 0 ? "bg3.png" : "bg5.png", H, W / 2, H / 2);
        if (screen == 0) {
            const Rgb sides[4] = {kRed, kBlue, kGreen, kPurple};
            const double rects[4][4] = {
                {0, 0, W, wall}, {W - wall, 0, wall, H}, {0, H - wall, W, wall}, {0, 0, wall, H}};
            for (int i = 0; i < 4; ++i) {
                cairo_rectangle(cr, rects[i][0], rects[i][1], rects[i][2], rects[i][3]);
                setColour(cr, sides[i]);
                cairo_fill(cr);
            }
            place(cr, dir, "PurpleBallHueBig.png", H, 200, 900);
            place(cr, dir, "CowBall.png", H, 200, 900, 30);
            place(cr, dir, "ball_white.png", H, 520, 300);
            place(cr, dir, "BlueBallHueBig.png", H, 480, 700);
            place(cr, dir, "ball_black.png", H, 480, 700);
            place(cr, dir, "lionballGreen.png", H, 300, 560);
            // A paddle swiped up and to the right from (250, 380), as the game hangs its bars.
            double first[2] = {250, 380}, last[2] = {410, 480};
            double rot = (std::atan2(first[0] - last[0], first[1] - last[1]) - 1.57) * 57.29578;
            for (int k = 0; k < 5; ++k)
                place(cr, dir, "Wood_Paddle.png", H, first[0], first[1], rot, assets::kBarAnchorX[k],
                      assets::kBarAnchorY[k]);
            for (int k = 0; k < 5; ++k)
                place(cr, dir, "barCandyCane.png", H, 180, 1050, 90 + 25, assets::kBarAnchorX[k],
                      assets::kBarAnchorY[k]);
            centredText(cr, "12", Font::Mono, false, 30, W / 2, H / 2, kWhite);
            place(cr, dir, "Pause_Default.png", H, W - 40, 40);
        } else {
            place(cr, dir, "Title.png", H, W / 2, H / 2 + H / 3);
            place(cr, dir, "Play_Default.png", H, W / 2, H / 2);
            place(cr, dir, "ExtremeMode_Selected.png", H, W / 2, H / 2 - 100);
            place(cr, dir, "Classic_Default.png", H, W / 2, H / 2 - 200);
            place(cr, dir, "Unlockables_Default.png", H, W / 2, H / 2 - 300);
            place(cr, dir, "Hand.png", H, W / 2 - W / 3 + 60, H / 2 - 60);
            place(cr, dir, "ball.png", H, 150, 180);
            place(cr, dir, "BallSelect.png", H, 150, 180);
            place(cr, dir, "DarkHoleUnlock.png", H, 225, 180);
            place(cr, dir, "Tire.png", H, 300, 180);
            place(cr, dir, "bar2x.png", H, 75 + 300, 100);
            place(cr, dir, "Brick_Paddle2x.png", H, 175 + 300, 100);
            place(cr, dir, "Back_Default.png", H, 80, 24);
            place(cr, dir, "ParticlesButton_Default.png", H, 160 + 160 / 1.5, 24);
        }
    }
}

// Draws nothing of the game's art itself: it reads finished PNG files from the output folder, so a
// generating run must have filled that folder first. A single unreadable picture stops the whole
// sheet.
void contactSheet(const Options& o) {
    const auto kinds = assets::pictureKinds();
    const int cellW = 240, cellH = 200, boxW = 220, boxH = 150, columns = 10;
    // Rounds up, so a part-filled last row still gets its space: 23 kinds take 3 rows.
    const int rows = static_cast<int>((kinds.size() + columns - 1) / columns);
    const int mockTop = rows * cellH + 20;
    Surface sheet = makeSurface(columns * cellW, mockTop + 1280 + 20);
    Context cr = makeContext(sheet.get());
    cairo_set_source_rgb(cr.get(), 0.11, 0.11, 0.13);
    cairo_paint(cr.get());
    for (size_t i = 0; i < kinds.size(); ++i) {
        const auto& kind = kinds[i];
        double x0 = static_cast<double>(i % columns) * cellW + (cellW - boxW) / 2.0;
        double y0 = static_cast<double>(i / columns) * cellH + 8;
        // Black like the play-field, with a faint checker to show transparency.
        cairo_rectangle(cr.get(), x0, y0, boxW, boxH);
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        cairo_fill(cr.get());
        // The loop only adds squares to one path; the single fill after it paints them all,
        // leaving every other square black.
        for (int cx = 0; cx < boxW; cx += 10)
            for (int cy = 0; cy < boxH; cy += 10)
                if ((cx / 10 + cy / 10) % 2) cairo_rectangle(cr.get(), x0 + cx, y0 + cy, 10, 10);
        cairo_set_source_rgb(cr.get(), 0.05, 0.05, 0.06);
        cairo_fill(cr.get());
        // The largest variant, shown at most at twice its normal size.
        auto files = assets::expand(kind);
        // The result is dereferenced at once, so expand must give at least one file; the reference
        // points into files, which has to outlive it.
        const auto& big = *std::max_element(files.begin(), files.end(),
                                            [](const auto& a, const auto& b) { return a.scale < b.scale; });
        Surface picture = loadPicture(o.out, big.file);
        double w = cairo_image_surface_get_width(picture.get()), h = cairo_image_surface_get_height(picture.get());
        // The tightest of three limits. A 400x100 file at scale 2 gets min(0.55, 1.5, 1) = 0.55,
        // while a 40x40 one stays at 1, twice its normal 20 pixels.
        double fit = std::min({boxW / w, boxH / h, 2.0 / big.scale});
        {
            // Limits the clip and the scaling to this block; the captions below are placed in
            // plain sheet pixels.
            Saved s(cr.get());
            cairo_rectangle(cr.get(), x0, y0, boxW, boxH);
            cairo_clip(cr.get());
            cairo_translate(cr.get(), x0 + (boxW - w * fit) / 2, y0 + (boxH - h * fit) / 2);
            cairo_scale(cr.get(), fit, fit);
            cairo_set_source_surface(cr.get(), picture.get(), 0, 0);
            cairo_paint(cr.get());
        }
        double tx = x0 + boxW / 2.0;
        centredText(cr.get(), kind.base, Font::Sans, true, 14, tx, y0 + boxH + 16, kWhite, 1, boxW);
        // snprintf cuts a longer caption to fit, and the text is then shrunk to the box width.
        char size[64];
        std::snprintf(size, sizeof size, "%dx%d   %s", kind.width, kind.height, variantList(kind).c_str());
        centredText(cr.get(), size, Font::Mono, false, 11, tx, y0 + boxH + 33, {0.65, 0.68, 0.75}, 1, boxW);
    }
    // Uses the strip below the last row that the sheet's height set aside; both screens with their
    // gap take 1480 of the 2400 pixels across.
    mockScreens(cr.get(), o.out, 20, mockTop);
    writePng(sheet.get(), o.contactSheet.string());
    // The screens once more on their own, at full size, for a close look.
    Surface screens = makeSurface(2 * 720 + 40, 1280);
    Context sc = makeContext(screens.get());
    mockScreens(sc.get(), o.out, 0, 0);
    fs::path screensFile = o.contactSheet;
    // Only the file name changes, so sheet.png gets sheet_screens.png beside it.
    screensFile.replace_filename(o.contactSheet.stem().string() + "_screens.png");
    writePng(screens.get(), screensFile.string());
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Options o = parse(argc, argv);
        if (o.packageClass >= 0)
            packageList(o.packageClass);
        else if (!o.icons.empty())
            writeIcons(o.icons);
        else if (!o.contactSheet.empty())
            contactSheet(o);
        else
            generate(o);
    } catch (const std::exception& e) {
        std::cerr << "fw_assetgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
