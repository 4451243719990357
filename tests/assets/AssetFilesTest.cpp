// Every picture, sound and font the game names is in the build's asset folder
// and readable by the libraries the engine uses.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tools/AssetNames.h"

namespace fs = std::filesystem;
namespace assets = fw::assets;

namespace {

const fs::path kAssetDir = FW_TEST_ASSET_DIR;

// Lets a unique_ptr own an SDL surface, so a failing ASSERT that leaves a test early still frees
// it. unique_ptr does not call the deleter for a null pointer.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// A file that cannot be opened gives an empty vector instead of an error, so callers notice it
// through their size or content checks. Binary mode keeps line-end bytes unchanged.
std::vector<unsigned char> readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Reads four bytes, lowest first, whatever the byte order of the machine: 44 AC 00 00 in hex gives
// 0xAC44, which is 44100. The top byte is widened to unsigned before the shift because a value of
// 0x80 or more would not fit a signed int. The caller makes sure that `at + 3` is inside the
// vector.
uint32_t le32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<unsigned char>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

class AssetFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // No sound device is needed to decode; keep any real one out of it.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The driver name has to be in the environment before this call, which is where SDL picks
        // its audio driver. The 0 given to SDL_setenv keeps a driver already chosen from outside.
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        IMG_Init(IMG_INIT_PNG);
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    // Closes in the reverse order of the set-up, with SDL itself last because the other two
    // libraries build on it.
    static void TearDownTestSuite() {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
};

TEST_F(AssetFiles, EveryPictureDecodesAtTheSizeOfItsVariant) {
    for (const auto& file : assets::pictureFiles()) {
        SurfacePtr s(IMG_Load((kAssetDir / file.file).c_str()));
        if (!s) {
            ADD_FAILURE() << file.file << ": " << IMG_GetError();
            // Moves on to the next picture instead of ending the test, so one run lists every file
            // that fails to decode.
            continue;
        }
        EXPECT_EQ(s->w, file.width) << file.file;
        EXPECT_EQ(s->h, file.height) << file.file;
    }
}

// A background must never hold a colour that could pass for a wall or a ball:
// saturation times value (which is max - min of the channels) stays under 0.35
// on every pixel of every variant. It must also be opaque and show something.
TEST_F(AssetFiles, BackgroundsAreDarkAndNearlyGreyEverywhere) {
    int checked = 0;
    for (const auto& file : assets::pictureFiles()) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: names that merely contain "bg" further on are skipped too.
        if (file.base.rfind("bg", 0) != 0) continue;
        SurfacePtr loaded(IMG_Load((kAssetDir / file.file).c_str()));
        ASSERT_TRUE(loaded) << file.file << ": " << IMG_GetError();
        // RGBA32 puts the bytes in the order red, green, blue, alpha on every platform, so the
        // loop can index p[0] to p[3] whatever format the file was stored in.
        SurfacePtr s(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_TRUE(s) << SDL_GetError();
        double worst = 0, brightest = 0;
        int transparent = 0;
        for (int y = 0; y < s->h; ++y) {
            // Rows are stepped by pitch, not by 4 * w, since SDL may pad the end of a row.
            const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                const uint8_t* p = row + 4 * x;
                const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                // Black has no saturation, and testing `hi` also avoids a division by zero. For a
                // pixel of 100, 60, 40 the saturation is 0.6 and the value 0.392, so the product
                // is 60 / 255 = 0.235 and passes. The limit of 0.35 lets channels lie 89 apart
                // (0.349) but not 90 (0.353).
                const double value = hi / 255.0, saturation = hi ? (hi - lo) / static_cast<double>(hi) : 0;
                worst = std::max(worst, saturation * value);
                brightest = std::max(brightest, value);
                transparent += p[3] != 255;
            }
        }
        EXPECT_LT(worst, 0.35) << file.file;
        EXPECT_EQ(transparent, 0) << file.file;
        // One pixel with a channel of 26 or more is enough, as 26 / 255 is 0.102.
        EXPECT_GT(brightest, 0.1) << file.file << " is plain black";
        ++checked;
    }
    EXPECT_EQ(checked, 12);  // four backgrounds in three sizes each
}

// How much each pixel differs from the mean of its 2x2 block: fine structure
// that a picture scaled up from half its size does not have.
template <class Pixel>
double blockDetail(int w, int h, const Pixel& at) {
    // `at(x, y, c)` supplies the channel value, so the same measure runs on a real surface and on
    // a picture computed on the fly. In one channel a block of 10, 20, 10, 20 has the mean 15 and
    // adds 4 * 5 = 20, while a flat block adds nothing.
    double detail = 0;
    // The blocks do not overlap, and the bounds keep x + 1 and y + 1 inside the picture, so an odd
    // last row or column belongs to no block.
    for (int y = 0; y + 1 < h; y += 2)
        for (int x = 0; x + 1 < w; x += 2)
            for (int c = 0; c < 3; ++c) {
                const double a = at(x, y, c), b = at(x + 1, y, c), d = at(x, y + 1, c), e = at(x + 1, y + 1, c);
                const double mean = (a + b + d + e) / 4;
                detail += std::fabs(a - mean) + std::fabs(b - mean) + std::fabs(d - mean) + std::fabs(e - mean);
            }
    // Dividing by the area gives a figure per pixel, summed over the three colour channels.
    return detail / (static_cast<double>(w) * h);
}

// The variants of one background are drawn, not resampled: the large one has
// clearly more fine detail than the normal one scaled up to its size.
TEST_F(AssetFiles, BackgroundVariantsAreDrawnAtTheirOwnResolution) {
    // Gives null if either the decoding or the conversion fails, which the caller asserts on. The
    // fixed four-byte format is what `channel` relies on for its offsets.
    auto load = [](const std::string& name) {
        SurfacePtr loaded(IMG_Load((kAssetDir / name).c_str()));
        return SurfacePtr(loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
    };
    for (const char* base : {"bg3", "bg4", "bg5", "bg6"}) {
        SurfacePtr normal = load(std::string(base) + ".png"), large = load(std::string(base) + "2x.png");
        ASSERT_TRUE(normal && large) << base;
        // The scaled copy is sampled at exactly half the large picture's coordinates, so the
        // comparison only means something at a ratio of two.
        ASSERT_EQ(large->w, 2 * normal->w);
        // Coordinates outside the picture take the nearest edge pixel, because the bilinear
        // sampling reaches one pixel past each border. Dividing by 1.0 turns the byte into a
        // double.
        auto channel = [](const SDL_Surface* s, int x, int y, int c) {
            x = std::clamp(x, 0, s->w - 1);
            y = std::clamp(y, 0, s->h - 1);
            return static_cast<const uint8_t*>(s->pixels)[static_cast<size_t>(y) * s->pitch + 4 * x + c] / 1.0;
        };
        const double drawn =
            blockDetail(large->w, large->h, [&](int x, int y, int c) { return channel(large.get(), x, y, c); });
        // The normal picture scaled up bilinearly, as a resampled copy would be.
        const double scaled = blockDetail(large->w, large->h, [&](int x, int y, int c) {
            // Maps pixel centres to pixel centres: x = 0, 1, 2 in the large picture fall on -0.25,
            // 0.25, 0.75 in the normal one. Without the half-pixel shifts the copy would sit off
            // to one side.
            const double sx = (x + 0.5) / 2 - 0.5, sy = (y + 0.5) / 2 - 0.5;
            // floor is needed because a plain cast rounds towards zero: -0.25 has to give x0 = -1
            // and fx = 0.75, not x0 = 0 and a negative weight.
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            const SDL_Surface* n = normal.get();
            const double top = channel(n, x0, y0, c) * (1 - fx) + channel(n, x0 + 1, y0, c) * fx;
            const double bottom = channel(n, x0, y0 + 1, c) * (1 - fx) + channel(n, x0 + 1, y0 + 1, c) * fx;
            return top * (1 - fy) + bottom * fy;
        });
        // The slate's only fine detail is its thin veins (it has no grain),
        // so it stands less above a scaled copy than stars and grid lines do.
        const double margin = std::string(base) == "bg6" ? 1.1 : 1.25;
        EXPECT_GT(drawn, margin * scaled) << base << "2x.png: detail " << drawn << ", scaled copy " << scaled;
    }
}

TEST_F(AssetFiles, LargeVariantsAreTwiceAndSmallOnesHalfTheNormalPicture) {
    // Measured on the files themselves, not on the table's own arithmetic.
    auto sizeOf = [](const std::string& name) {
        SurfacePtr s(IMG_Load((kAssetDir / name).c_str()));
        // A picture that does not load counts as 0 by 0. The normal one is asserted to be wider
        // than that, so a missing variant cannot match the size expected of it.
        return s ? std::pair{s->w, s->h} : std::pair{0, 0};
    };
    for (const auto& kind : assets::pictureKinds()) {
        if (kind.variants == assets::Variants::Single) continue;
        auto normal = sizeOf(kind.base + ".png");
        ASSERT_GT(normal.first, 0) << kind.base;
        // SmallNormal kinds are not asked for a "2x" file and NormalLarge kinds, further down, not
        // for a "2s" one; the remaining kinds need both.
        if (kind.variants != assets::Variants::SmallNormal) {
            auto large = sizeOf(kind.base + "2x.png");
            EXPECT_EQ(large.first, 2 * normal.first) << kind.base;
            EXPECT_EQ(large.second, 2 * normal.second) << kind.base;
        }
        if (kind.variants != assets::Variants::NormalLarge) {
            auto small = sizeOf(kind.base + "2s.png");
            // Half sizes round up, so a normal picture 25 wide needs a small one 13 wide.
            EXPECT_EQ(small.first, (normal.first + 1) / 2) << kind.base;
            EXPECT_EQ(small.second, (normal.second + 1) / 2) << kind.base;
        }
        if (kind.variants == assets::Variants::UsualAndXX) {
            auto xx = sizeOf(kind.base + "2xx.png");
            EXPECT_EQ(xx.first, 4 * normal.first) << kind.base;
        }
    }
}

// The size suffix follows the base name directly, so "bg32s.png" is the small bg3 and "bg62x.png"
// the large bg6. Only existence is checked here.
TEST_F(AssetFiles, NamesTheGameSpellsOutExist) {
    // The irregular names, written out as the game builds them, in case the
    // table's variant rules drift from what the game asks for.
    const char* names[] = {"ball_black.png",
                           "ball_black2s.png",
                           "ball_black2x.png",
                           "ball_black2xx.png",
                           "bar.png",
                           "bar2s.png",
                           "bar2x.png",
                           "bar2xx.png",
                           "Brick_Paddle2xx.png",
                           "bg32s.png",
                           "bg6.png",
                           "bg62x.png",
                           "BallSelect.png",
                           "BallSelect2x.png",
                           "DarkHoleUnlock2x.png",
                           "PlayArrow_Default.png",
                           "PlayArrow_Selected2x.png",
                           "ButtonYes2s.png",
                           "ButtonPrivacy_Selected.png",
                           "tessaly_logo2s.png",
                           "RedBallHueBig2x.png",
                           "lionballPurple2s.png",
                           "Title.png",
                           "Hand2x.png",
                           "RestartSelected2s.png",
                           "ballOld@2x.png",
                           "tittle.png"};
    for (const char* n : names) EXPECT_TRUE(fs::is_regular_file(kAssetDir / n)) << n;
}

TEST_F(AssetFiles, WavSoundsAreCleanMono16BitAt44kHz) {
    for (const auto& name : assets::wavSounds()) {
        auto b = readAll(kAssetDir / name);
        // The fixed offsets below reach up to byte 43, so anything shorter must stop the test
        // before they are read.
        ASSERT_GE(b.size(), 44u) << name;
        ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << name;
        ASSERT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE") << name;
        EXPECT_EQ(le16(b, 20), 1) << name << ": PCM";
        EXPECT_EQ(le16(b, 22), 1) << name << ": mono";
        EXPECT_EQ(le32(b, 24), 44100u) << name;
        EXPECT_EQ(le16(b, 34), 16) << name;
        // The samples are read from byte 44 on, which holds only when the data chunk comes
        // straight after a 16-byte format chunk.
        ASSERT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data") << name;
        size_t count = le32(b, 40) / 2;
        // Two bytes per sample must account for the whole file, which rules out a cut-off file or
        // extra chunks at the end and keeps the sample loop inside the buffer.
        ASSERT_EQ(b.size(), 44 + count * 2) << name;
        // An empty sound would divide by zero in the level and have no first or last sample.
        ASSERT_GT(count, 0u) << name;
        std::vector<int> s(count);
        int peak = 0;
        double sum = 0;
        for (size_t i = 0; i < count; ++i) {
            // The cast brings back the sign, so 0xFFFF becomes -1. Samples are kept as int so that
            // the absolute value of -32768 still fits.
            s[i] = static_cast<int16_t>(le16(b, 44 + 2 * i));
            peak = std::max(peak, std::abs(s[i]));
            sum += static_cast<double>(s[i]) * s[i];
        }
        // Average level relative to full scale, 32768: a root mean square of 4096 is an eighth of
        // it, about -18 dB, and lies within the band of -20 to -12 checked below.
        double rmsDb = 20 * std::log10(std::sqrt(sum / count) / 32768);
        // The limit is 66150 samples, one and a half seconds.
        EXPECT_LT(count, 44100u * 3 / 2) << name << ": short";
        EXPECT_LT(peak, 32767) << name << ": clipped";
        // Level: no effect much quieter or louder than the rest.
        EXPECT_GT(rmsDb, -20) << name;
        EXPECT_LT(rmsDb, -12) << name;
        // A sound that starts or stops away from zero clicks.
        EXPECT_LT(std::abs(s.front()), 300) << name;
        EXPECT_LT(std::abs(s.back()), 300) << name;
    }
}

TEST_F(AssetFiles, EverySoundLoadsInTheMixer) {
    // The device must be open before any Mix_LoadWAV, which converts each sound to the device's
    // format.
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 1, 1024), 0) << Mix_GetError();
    Mix_Init(MIX_INIT_MP3);
    std::vector<std::string> all = assets::wavSounds();
    // begin and end come from two separate calls, so mp3Sounds has to return a reference to one
    // lasting list; two copies would give iterators that do not belong together.
    all.insert(all.end(), assets::mp3Sounds().begin(), assets::mp3Sounds().end());
    for (const auto& name : all) {
        Mix_Chunk* chunk = Mix_LoadWAV((kAssetDir / name).c_str());
        EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        if (chunk) {
            // alen counts bytes after conversion. In 16-bit mono at 44100 Hz, 1000 bytes are 500
            // samples, about 11 ms, so a sound decoded to next to nothing fails.
            EXPECT_GT(chunk->alen, 1000u) << name;
            Mix_FreeChunk(chunk);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
}

TEST_F(AssetFiles, FontsOpenUnderTheNamesTheGameUses) {
    // The files bear the names the game asks for, but the faces inside are Liberation fonts. Each
    // entry gives the family name expected in the file and whether it is fixed-width.
    const std::map<std::string, std::pair<std::string, bool>> expected{
        {"fonts/Courier New.ttf", {"Liberation Mono", true}},
        {"fonts/arial.ttf", {"Liberation Sans", false}},
        {"fonts/Courier New Bold.ttf", {"Liberation Mono", true}},
        {"fonts/arial Bold.ttf", {"Liberation Sans", false}}};
    ASSERT_EQ(assets::fontFiles().size(), expected.size());
    for (const auto& font : assets::fontFiles()) {
        TTF_Font* f = TTF_OpenFont((kAssetDir / font.file).c_str(), 24);
        ASSERT_NE(f, nullptr) << font.file << ": " << TTF_GetError();
        // `at` throws for a file that is not in the map, which fails the test, so a new font needs
        // an entry above.
        const auto& [family, fixed] = expected.at(font.file);
        EXPECT_EQ(std::string(TTF_FontFaceFamilyName(f)), family) << font.file;
        EXPECT_EQ(TTF_FontFaceIsFixedWidth(f) != 0, fixed) << font.file;
        TTF_CloseFont(f);
    }
}

TEST_F(AssetFiles, GeneratingAgainGivesTheSameBytes) {
    const fwtest::TempDir temp("assets-again");
    const fs::path& again = temp.path();
    // The paths are quoted because they may contain spaces. The sounds go to a subfolder, which
    // the loop below does not enter, so only files written directly to the output folder are
    // compared.
    std::string command = std::string("\"") + FW_TEST_ASSETGEN + "\" --out \"" + again.string() + "\" --wav-dir \"" +
                          (again / "wav").string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(again)) {
        if (!entry.is_regular_file()) continue;
        // A file with no counterpart in the asset folder is compared with an empty vector and
        // fails as well.
        EXPECT_EQ(readAll(entry.path()), readAll(kAssetDir / entry.path().filename())) << entry.path().filename();
        ++compared;
    }
    // Guards against a generator that succeeds but writes too little, since the loop would then
    // have nothing to object to.
    EXPECT_GE(compared, assets::pictureFiles().size());
}

}  // namespace
