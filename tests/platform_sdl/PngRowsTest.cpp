// The row-at-a-time PNG reader against SDL_image decoding the same file
// whole: files written by SDL_image (its compressor's own choice of filters
// and codes), hand-made files with each row filter and each kind of block,
// and the kinds of file it must refuse or stop on.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sdl/PngRows.h"
#include "tests/support/TempDir.h"

using eng::PngRows;

namespace {

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// The file decoded whole by SDL_image, as ARGB8888 rows.
std::vector<uint32_t> DecodedWhole(const std::string& path, int& w, int& h) {
    Surface raw(IMG_Load(path.c_str()));
    if (!raw) return {};
    Surface s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    w = s->w;
    h = s->h;
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * w, static_cast<uint8_t*>(s->pixels) + y * s->pitch, w * 4);
    return out;
}

// Every row read one at a time equals SDL_image's whole decoding.
void ExpectSameAsWhole(const std::string& path) {
    int w = 0, h = 0;
    const std::vector<uint32_t> whole = DecodedWhole(path, w, h);
    ASSERT_FALSE(whole.empty()) << path;
    PngRows rows;
    ASSERT_TRUE(rows.open(path)) << path;
    ASSERT_EQ(rows.width(), w);
    ASSERT_EQ(rows.height(), h);
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        ASSERT_TRUE(rows.next(row.data())) << "row " << y;
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(row[x], whole[static_cast<size_t>(y) * w + x]) << "pixel " << x << "," << y;
    }
    EXPECT_FALSE(rows.next(row.data())) << "a row past the last";
}

// A picture of `w` x `h` written by SDL_image: gradients, a checker, noise
// (which defeats matching) and flat runs (long matches).
void Write(const std::string& path, int w, int h, bool alpha, unsigned seed) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, alpha ? 32 : 24,
                                             alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24));
    const int bpp = alpha ? 4 : 3;
    unsigned r = seed;
    for (int y = 0; y < h; ++y) {
        auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x, p += bpp) {
            r = r * 1103515245u + 12345u;
            const bool noisy = (y / 16) % 3 == 1;
            p[0] = static_cast<uint8_t>(noisy ? r >> 24 : x * 255 / std::max(1, w - 1));
            p[1] = static_cast<uint8_t>(noisy ? r >> 16 : y * 255 / std::max(1, h - 1));
            p[2] = static_cast<uint8_t>((x / 7 + y / 7) % 2 * 200);
            if (alpha) p[3] = static_cast<uint8_t>(x < w / 2 ? 255 : (r >> 8) & 0xff);
        }
    }
    ASSERT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0) << SDL_GetError();
}

// --- hand-made files --------------------------------------------------------

uint32_t Crc(const std::string& bytes) {
    uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}
std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
std::string Chunk(const std::string& type, const std::string& data) {
    return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(Crc(type + data));
}
std::string Header(int w, int h, int depth, int colour, int interlace = 0) {
    return Be32(w) + Be32(h) + char(depth) + char(colour) + char(0) + char(0) + char(interlace);
}
uint32_t Adler(const std::string& bytes) {
    uint32_t a = 1, b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// Deflate bits, first bit lowest in each byte.
struct Bits {
    std::string out;
    int used = 8;
    void put(uint32_t v, int n) {  // the value's low bit first
        for (int i = 0; i < n; ++i) {
            if (used == 8) out.push_back(0), used = 0;
            out.back() = static_cast<char>(out.back() | (((v >> i) & 1) << used++));
        }
    }
    void code(uint32_t c, int n) {  // a Huffman code, its top bit first
        for (int i = n - 1; i >= 0; --i) put((c >> i) & 1, 1);
    }
};

// The filtered bytes `raw` (each row its filter byte, then the row) as a
// zlib stream: in stored blocks of at most `storedMax` bytes, or in one block
// of the fixed codes with a match wherever the last 3 to 258 bytes repeat.
std::string Zlib(const std::string& raw, bool fixedCodes, size_t storedMax = 65535) {
    std::string z = "\x78\x01";
    if (!fixedCodes) {
        for (size_t at = 0; at < raw.size() || at == 0; at += storedMax) {
            const size_t n = std::min(storedMax, raw.size() - at);
            const bool last = at + n >= raw.size();
            z += char(last ? 1 : 0);
            z += char(n & 0xff), z += char(n >> 8), z += char(~n & 0xff), z += char((~n >> 8) & 0xff);
            z += raw.substr(at, n);
            if (last) break;
        }
    } else {
        Bits b;
        b.put(1, 1);  // the last block
        b.put(1, 2);  // fixed codes
        auto literal = [&](unsigned v) {
            if (v < 144)
                b.code(0x30 + v, 8);
            else
                b.code(0x190 + v - 144, 9);
        };
        for (size_t i = 0; i < raw.size();) {
            // A run of the byte before: length 3 to 10 at distance 1 (codes 257 to 264, 7 bits each).
            size_t run = 0;
            while (i > 0 && run < 10 && i + run < raw.size() && raw[i + run] == raw[i - 1]) ++run;
            if (run >= 3) {
                b.code(run - 3 + 1, 7);  // 257 + (run - 3), whose 7-bit codes start at 1
                b.code(0, 5);            // distance 1
                i += run;
            } else {
                literal(static_cast<unsigned char>(raw[i++]));
            }
        }
        b.code(0, 7);  // end of block
        z += b.out;
    }
    return z + Be32(Adler(raw));
}

std::string Png(int w, int h, int depth, int colour, const std::string& zlib, const std::string& extra = {},
                int interlace = 0) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", Header(w, h, depth, colour, interlace)) + extra +
           Chunk("IDAT", zlib) + Chunk("IEND", "");
}

void Save(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Filtered rows of a small RGB picture, row y with filter (y % 5): all five.
std::string FilteredRows(int w, int h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 37) ^ (i / 7) * 11);
    std::string raw;
    const int n = w * 3;
    for (int y = 0; y < h; ++y) {
        const int filter = y % 5;
        raw += char(filter);
        const uint8_t* cur = &pixels[static_cast<size_t>(y) * n];
        const uint8_t* up = y > 0 ? cur - n : nullptr;
        for (int i = 0; i < n; ++i) {
            const int a = i >= 3 ? cur[i - 3] : 0, b = up ? up[i] : 0, c = up && i >= 3 ? up[i - 3] : 0;
            int predicted = 0;
            if (filter == 1) predicted = a;
            if (filter == 2) predicted = b;
            if (filter == 3) predicted = (a + b) / 2;
            if (filter == 4) {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            raw += char(static_cast<uint8_t>(cur[i] - predicted));
        }
    }
    return raw;
}

class PngRowsTest : public ::testing::Test {
protected:
    fwtest::TempDir dir{"pngrows"};
};

}  // namespace

TEST_F(PngRowsTest, RowsEqualTheWholeDecodingOfFilesSdlImageWrote) {
    struct Case {
        int w, h;
        bool alpha;
    };
    // A one-pixel picture, a single row, a single column, and pictures wider
    // than the 32 kB window (matches reach back across rows).
    for (const Case c : {Case{1, 1, false}, Case{1, 1, true}, Case{300, 1, false}, Case{1, 200, true},
                         Case{97, 61, false}, Case{97, 61, true}, Case{3000, 40, false}, Case{2600, 30, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.alpha ? " RGBA" : " RGB"));
        const std::string path = dir.file("written.png");
        Write(path, c.w, c.h, c.alpha, static_cast<unsigned>(c.w * 31 + c.h));
        ExpectSameAsWhole(path);
    }
}

TEST_F(PngRowsTest, EveryRowFilterAndBlockKindDecodes) {
    const int w = 23, h = 15;
    const std::string raw = FilteredRows(w, h);
    struct Case {
        const char* what;
        std::string zlib;
    };
    for (const Case& c :
         {Case{"one stored block", Zlib(raw, false)}, Case{"stored blocks of 50 bytes", Zlib(raw, false, 50)},
          Case{"fixed codes with matches", Zlib(raw, true)}}) {
        SCOPED_TRACE(c.what);
        // The data split over two IDAT chunks, and an ancillary chunk before them.
        const std::string half = c.zlib.substr(0, c.zlib.size() / 2), rest = c.zlib.substr(c.zlib.size() / 2);
        const std::string file = std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", Header(w, h, 8, 2)) +
                                 Chunk("gAMA", Be32(45455)) + Chunk("IDAT", half) + Chunk("IDAT", rest) +
                                 Chunk("IEND", "");
        Save(dir.file("made.png"), file);
        ExpectSameAsWhole(dir.file("made.png"));
    }
}

TEST_F(PngRowsTest, RefusesKindsItDoesNotReadAndStopsOnDamage) {
    const std::string rgb = Zlib(FilteredRows(4, 4), false);
    struct Refused {
        const char* what;
        std::string file;
    };
    const std::string palette = Chunk("PLTE", std::string(6, '\0'));
    for (const Refused& c :
         {Refused{"a palette", Png(4, 4, 8, 3, rgb, palette)}, Refused{"16 bits a channel", Png(4, 4, 16, 2, rgb)},
          Refused{"greyscale", Png(4, 4, 8, 0, rgb)}, Refused{"interlaced", Png(4, 4, 8, 2, rgb, {}, 1)},
          Refused{"a transparent colour", Png(4, 4, 8, 2, rgb, Chunk("tRNS", std::string(6, '\0')))},
          Refused{"not a PNG", std::string("GIF89a") + std::string(40, '\0')},
          Refused{"no image data",
                  std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", Header(4, 4, 8, 2)) + Chunk("IEND", "")}}) {
        SCOPED_TRACE(c.what);
        Save(dir.file("refused.png"), c.file);
        PngRows rows;
        EXPECT_FALSE(rows.open(dir.file("refused.png")));
        uint32_t row[4];
        EXPECT_FALSE(rows.next(row));
    }
    EXPECT_FALSE(PngRows().open(dir.file("missing.png")));

    // Damage: the file cut in its data, a row filter that does not exist, a
    // block of the reserved kind. Rows before the damage still read; the
    // damaged one and every one after it do not.
    const int w = 40, h = 30;
    std::string raw = FilteredRows(w, h);
    const std::string whole = Png(w, h, 8, 2, Zlib(raw, false));
    std::string badFilter = raw;
    badFilter[static_cast<size_t>(10) * (1 + w * 3)] = 7;
    std::string reserved = "\x78\x01";
    reserved += char(0x07);  // last block, kind 3
    struct Damaged {
        const char* what;
        std::string file;
        int goodRows;
    };
    for (const Damaged& c : {Damaged{"cut short", whole.substr(0, whole.size() / 2), -1},
                             Damaged{"a bad filter", Png(w, h, 8, 2, Zlib(badFilter, false)), 10},
                             Damaged{"a reserved block", Png(w, h, 8, 2, reserved + Be32(1)), 0}}) {
        SCOPED_TRACE(c.what);
        Save(dir.file("damaged.png"), c.file);
        PngRows rows;
        ASSERT_TRUE(rows.open(dir.file("damaged.png")));
        std::vector<uint32_t> row(w);
        int read = 0;
        while (read <= h && rows.next(row.data())) ++read;
        EXPECT_LT(read, h);
        if (c.goodRows >= 0) {
            EXPECT_EQ(read, c.goodRows);
        }
        EXPECT_FALSE(rows.next(row.data())) << "a row after the damage";
    }
}

// Files damaged at random in their compressed data (codes, lengths,
// distances, filters, chunk lengths): the reader may stop anywhere, but
// never returns more rows than the picture has, nor a row once it stopped.
// Under the sanitizers this is also the test of its bounds.
TEST_F(PngRowsTest, RandomDamageStopsCleanly) {
    const std::string path = dir.file("source.png");
    Write(path, 90, 70, true, 11);
    std::ifstream in(path, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 100u);
    const size_t dataStart = 8 + 25;  // the signature and IHDR stay whole
    unsigned r = 7;
    auto next = [&r] { return r = r * 1103515245u + 12345u; };
    int stoppedEarly = 0;
    for (int variant = 0; variant < 400; ++variant) {
        std::string bad = good;
        const int flips = 1 + static_cast<int>((next() >> 16) % 4);
        for (int i = 0; i < flips; ++i) {
            const size_t at = dataStart + (next() >> 8) % (bad.size() - dataStart);
            bad[at] = static_cast<char>(bad[at] ^ (1 + (next() >> 24) % 255));
        }
        Save(dir.file("damaged.png"), bad);
        PngRows rows;
        if (!rows.open(dir.file("damaged.png"))) continue;
        std::vector<uint32_t> row(static_cast<size_t>(rows.width()));
        int read = 0;
        while (read <= rows.height() && rows.next(row.data())) ++read;
        ASSERT_LE(read, rows.height()) << "variant " << variant;
        EXPECT_FALSE(rows.next(row.data())) << "variant " << variant;
        if (read < rows.height()) ++stoppedEarly;
    }
    // Most variants stop early (a flipped bit in a CRC or a literal goes unnoticed).
    EXPECT_GT(stoppedEarly, 200) << stoppedEarly;
}
