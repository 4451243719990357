#pragma once
// Every asset file the game reads, in one table: the generator draws from it and
// the asset tests check the build's asset folder against it.
//
// Pictures are designed for a 720 x 1280 phone (the "normal" size below); the
// small variant ("2s") is half that size and the large one ("2x") twice it.
#include <string>
#include <string_view>
#include <vector>

namespace fw::assets {

// Which size variants a picture exists in.
enum class Variants {
    Usual,        // "2s", "", "2x"
    UsualAndXX,   // "2s", "", "2x", "2xx" (paddle skins and the black ball)
    NormalLarge,  // "", "2x" (ball-selector buttons, markers, play arrow)
    SmallNormal,  // "2s", ""
    Single,       // one fixed file name (classic mode)
};

struct PictureKind {
    std::string base;  // file name without suffix and ".png" (the whole name for Single)
    Variants variants;
    int width;  // normal-variant size in pixels
    int height;
};

struct PictureFile {
    std::string file;
    std::string base;
    int width;
    int height;
    double scale;  // drawing scale relative to the normal variant
};

// Shared play-field geometry, in normal-variant pixels (points on a 720 x 1280 phone).
inline constexpr int kBallSize = 48;  // every ball skin; the ball shape is a circle of half this
inline constexpr int kHaloSize = 96;  // the coloured glow behind a one-picture skin
inline constexpr int kBarWidth = 42;  // one paddle segment; five of them make the paddle
inline constexpr int kBarHeight = 18;
// Where the paddle's pictures hang on the pivot (the game's anchor constants).
inline constexpr float kBarAnchorX[5] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f};
inline constexpr float kBarAnchorY[5] = {0.5f, 0.47f, 0.47f, 0.47f, 0.47f};
inline constexpr float kPaddleAngleOffset = -1.57f;
inline constexpr int kPtmRatio = 32;
// The colour assist's marks: half a ball across, and about two thirds of a wall's thickness.
inline constexpr int kAssistMarkSize = 24;
inline constexpr int kPriceIconSize = 22;  // a price tag's lock and currency, beside text of about that height

// Classic mode draws at a content scale of 2: its pictures are in pixels, twice
// their size in points.
inline constexpr int kClassicBallPx = 48;
inline constexpr int kClassicBarW = 160, kClassicBarH = 24;
inline constexpr int kClassicSpikesW = 640, kClassicSpikesH = 24;
inline constexpr float kClassicSpikesYScale = 2.0f;  // the game stretches the spike row

inline const std::vector<std::string>& colourWords() {
    static const std::vector<std::string> words{"Red", "Blue", "Green", "Purple"};
    return words;
}

// Skins that exist once per game colour.
inline const std::vector<std::string>& colourSkinStems() {
    static const std::vector<std::string> stems{"basketball", "frostball", "marbleball", "shellball",
                                                "bubbleball", "earthball", "flowerball", "lionball"};
    return stems;
}

// One-picture skins 2 to 12, in skin order.
inline const std::vector<std::string>& singleSkins() {
    static const std::vector<std::string> skins{"CowBall",     "ballCoco",  "Tire",        "skullball",
                                                "penguinBall", "mouseball", "gearball",    "checkeredball",
                                                "catball",     "Baseball",  "abstractball"};
    return skins;
}

inline std::vector<PictureKind> pictureKinds() {
    using V = Variants;
    std::vector<PictureKind> s;
    auto add = [&](std::string base, V v, int w, int h) { s.push_back({std::move(base), v, w, h}); };

    add("tessaly_logo", V::Usual, 480, 160);
    for (const char* bg : {"bg3", "bg4", "bg5", "bg6"}) add(bg, V::Usual, 720, 1280);

    // Balls.
    for (const char* b : {"ball", "ball_blue", "ball_green", "ball_purple", "ball_white"})
        add(b, V::Usual, kBallSize, kBallSize);
    add("ball_black", V::UsualAndXX, kBallSize, kBallSize);
    for (const auto& stem : colourSkinStems())
        for (const auto& c : colourWords()) add(stem + c, V::Usual, kBallSize, kBallSize);
    for (const auto& skin : singleSkins()) add(skin, V::Usual, kBallSize, kBallSize);
    for (const auto& c : colourWords()) add(c + "BallHueBig", V::Usual, kHaloSize, kHaloSize);
    for (const char* b : {"DarkHoleUnlock", "SkullBallUnlock", "AbstractBallUnlock"})
        add(b, V::NormalLarge, kBallSize, kBallSize);
    add("BallSelect", V::NormalLarge, 72, 72);

    // Paddle skins: in play and, one size up, on the selector.
    for (const char* p : {"bar", "barCandyCane", "Wood_Paddle", "Brick_Paddle", "barBlazzer"})
        add(p, V::UsualAndXX, kBarWidth, kBarHeight);

    // Menu pictures.
    add("Title", V::Usual, 520, 180);
    add("Hand", V::Usual, 96, 120);
    for (const char* b : {"Play", "ExtremeMode", "Classic", "Unlockables", "Restart", "Watch"}) {
        add(std::string(b) + "_Default", V::Usual, 320, 48);
        add(std::string(b) + "_Selected", V::Usual, 320, 48);
    }
    add("RestartNormal", V::Usual, 320, 48);                       // the background switch
    for (const char* b : {"ColourAssistOff", "ColourAssistOn"}) {  // the colour assist's switch
        add(std::string(b) + "_Default", V::Usual, 56, 56);
        add(std::string(b) + "_Selected", V::Usual, 56, 56);
    }
    // The sound switch of the title screen, one pair per state; a thumb's size
    // (48 dp on every profile's variant).
    for (const char* b : {"SoundOn", "SoundOff"}) {
        add(std::string(b) + "_Default", V::Usual, 96, 96);
        add(std::string(b) + "_Selected", V::Usual, 96, 96);
    }
    add("RestartSelected", V::Usual, 320, 48);
    for (const char* b : {"Back", "ParticlesButton"}) {
        add(std::string(b) + "_Default", V::Usual, 160, 48);
        add(std::string(b) + "_Selected", V::Usual, 160, 48);
    }
    add("Pause_Default", V::Usual, 80, 80);
    add("Pause_Selected", V::Usual, 80, 80);
    for (const char* b : {"ButtonLeftArrow", "ButtonRightArrow"}) {
        add(b, V::Usual, 64, 64);
        add(std::string(b) + "_Selected", V::Usual, 64, 64);
    }
    for (const char* b : {"LessPaddleShrinking", "LessBallColourChanges", "LessWallShrinking", "LessPowerDowns"}) {
        add(std::string(b) + "_Default", V::Usual, 360, 48);
        add(std::string(b) + "_Selected", V::Usual, 360, 48);
    }

    // The unlock screen's price tags: the lock on a locked skin and the two
    // currencies beside a price (and beside the totals they are paid from).
    add("PriceLock", V::Usual, kPriceIconSize, kPriceIconSize);
    for (const char* c : {"PriceBounces", "PriceExtremeBounces"}) add(c, V::Usual, kPriceIconSize, kPriceIconSize);

    // Prompt dialog.
    add("PlayArrow_Default", V::NormalLarge, 120, 120);
    add("PlayArrow_Selected", V::NormalLarge, 120, 120);
    for (const char* b : {"ButtonYes", "ButtonNo", "ButtonPrivacy"}) {
        add(b, V::Usual, 200, 80);
        add(std::string(b) + "_Selected", V::Usual, 200, 80);
    }
    // The notices' OK and the pause dialog's Restart and Title: in every size
    // class's variant, so they stay a thumb's size on dense screens too.
    for (const char* b : {"ButtonOK", "ButtonRestartGame", "ButtonTitle"}) {
        add(b, V::Usual, 200, 96);
        add(std::string(b) + "_Selected", V::Usual, 200, 96);
    }

    // The colour assist's marks, one per game colour and a star for the white ball.
    for (const char* m : {"AssistTriangle", "AssistCircle", "AssistSquare", "AssistDiamond", "AssistStar"})
        add(m, V::Usual, kAssistMarkSize, kAssistMarkSize);

    // Classic mode, fixed names, sizes in pixels.
    add("ballOld@2x.png", V::Single, kClassicBallPx, kClassicBallPx);
    add("barOld@2x.png", V::Single, kClassicBarW, kClassicBarH);
    add("realspikes1.png", V::Single, kClassicSpikesW, kClassicSpikesH);
    add("gameover.png", V::Single, 560, 200);
    add("tittle.png", V::Single, 560, 240);
    add("how.png", V::Single, 560, 320);
    add("Button_Leaderboard.png", V::Single, 120, 100);
    // Classic mode's way back to the title, in its bottom-left corner.
    add("BackClassic_Default.png", V::Single, 96, 96);
    add("BackClassic_Selected.png", V::Single, 96, 96);
    return s;
}

inline std::vector<PictureFile> expand(const PictureKind& p) {
    struct Suffix {
        const char* text;
        double scale;
    };
    std::vector<Suffix> suffixes;
    switch (p.variants) {
        case Variants::Usual: suffixes = {{"2s", 0.5}, {"", 1}, {"2x", 2}}; break;
        case Variants::UsualAndXX: suffixes = {{"2s", 0.5}, {"", 1}, {"2x", 2}, {"2xx", 4}}; break;
        case Variants::NormalLarge: suffixes = {{"", 1}, {"2x", 2}}; break;
        case Variants::SmallNormal: suffixes = {{"2s", 0.5}, {"", 1}}; break;
        case Variants::Single: return {{p.base, p.base, p.width, p.height, 1}};
    }
    std::vector<PictureFile> files;
    for (const auto& s : suffixes) {
        // Odd sizes round up so that a half-size picture never loses its last pixel.
        int w = static_cast<int>(p.width * s.scale + 0.5);
        int h = static_cast<int>(p.height * s.scale + 0.5);
        files.push_back({p.base + s.text + ".png", p.base, w, h, s.scale});
    }
    return files;
}

inline std::vector<PictureFile> pictureFiles() {
    std::vector<PictureFile> all;
    for (const auto& kind : pictureKinds())
        for (auto& f : expand(kind)) all.push_back(std::move(f));
    return all;
}

// What one screen size class draws (0 small, 1 normal, 2 large, as the game's
// ScreenProportion): a package for a single density, the browser's. A class
// uses its own variant of each picture, and one size up where the game asks
// for it: paddle skins and the black ball on the selector and the pickup,
// the dialog's buttons (normal screens up to 800 pixels take the small ones,
// large screens the normal ones) and the ball-selector pictures, which have
// no small variant.
inline bool drawnOnScreen(const PictureFile& file, int screenClass) {
    const std::string& name = file.file;
    auto endsWith = [&](const std::string& tail) {
        return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
    };
    const std::string suffix = endsWith("2xx.png") ? "2xx" : endsWith("2x.png") ? "2x" : endsWith("2s.png") ? "2s" : "";
    for (const auto& kind : pictureKinds()) {
        if (kind.base != file.base) continue;
        switch (kind.variants) {
            case Variants::Single: return true;
            case Variants::Usual:
                return suffix == (screenClass == 0   ? "2s"
                                  : screenClass == 1 ? ""
                                                     : "2x") ||
                       (screenClass == 0 && suffix.empty());  // small screens' ball buttons
            case Variants::UsualAndXX:
                return screenClass == 0   ? suffix == "2s" || suffix.empty()
                       : screenClass == 1 ? suffix.empty() || suffix == "2x"
                                          : suffix == "2x" || suffix == "2xx";
            case Variants::NormalLarge: return screenClass == 2 ? suffix == "2x" : suffix.empty();
            case Variants::SmallNormal: return screenClass == 0 ? suffix == "2s" : screenClass == 1 || suffix.empty();
        }
    }
    return false;
}

// The play-field backgrounds a player picks on the unlock screen; a package
// for one density may leave them out and fetch them when picked. The first,
// bg3, is also the prompt dialog's and always comes with the pictures.
inline bool pickedBackground(const PictureFile& file) {
    return file.base == "bg4" || file.base == "bg5" || file.base == "bg6";
}

// Sounds the game plays. The classic mode's point sounds are mp3 (synthesised
// as WAV under the same stem and encoded at build time).
inline const std::vector<std::string>& wavSounds() {
    static const std::vector<std::string> names{"HitWallSound1.wav", "HitWallSound2.wav", "HitWallSound3.wav",
                                                "explosion1.wav",    "explosion2.wav",    "explosion3.wav",
                                                "ButtonPressed.wav", "PausedSound.wav",   "HitPaddleSound.wav",
                                                "DarkHoleSound.wav", "boom.wav"};
    return names;
}
inline const std::vector<std::string>& mp3Sounds() {
    static const std::vector<std::string> names{"points1.mp3", "points2.mp3", "points4.mp3"};
    return names;
}

// Font file the game asks for, and the Liberation face copied under that name.
struct FontFile {
    std::string file;
    std::string source;
};
inline const std::vector<FontFile>& fontFiles() {
    // Bold labels are drawn from the bold faces ("NAME Bold.ttf"), so the
    // same text gives the same pixels wherever the game runs.
    static const std::vector<FontFile> fonts{{"fonts/Courier New.ttf", "LiberationMono-Regular.ttf"},
                                             {"fonts/arial.ttf", "LiberationSans-Regular.ttf"},
                                             {"fonts/Courier New Bold.ttf", "LiberationMono-Bold.ttf"},
                                             {"fonts/arial Bold.ttf", "LiberationSans-Bold.ttf"}};
    return fonts;
}

// Shape files and the bodies each must define.
struct ShapeFile {
    std::string file;
    std::vector<std::string> bodies;
};
inline const std::vector<ShapeFile>& shapeFiles() {
    static const std::vector<ShapeFile> files{
        {"shapedefs.plist",
         {"ball2s", "ball", "ball2x", "ball_sensor2s", "ball_sensor", "ball_sensor2x", "PowerUp2s", "PowerUp",
          "PowerUp2x", "bar2s", "bar_5", "bar2x"}},
        {"shapedefs2.plist", {"ballOG", "barOG2x", "realspikes12s"}}};
    return files;
}

}  // namespace fw::assets
