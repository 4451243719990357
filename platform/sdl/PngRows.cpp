#include "platform/sdl/PngRows.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// The format's own rules (PNG's chunks, zlib's wrapper, deflate's blocks and
// codes, the five row filters), decoded in a pull loop: each row asks the
// decompressor for its bytes, and the decompressor keeps only its 32 kB
// window and the part of a match past the row between calls.

namespace eng {

namespace {

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// A canonical deflate code: the first kFast bits index a table; longer codes
// are walked bit by bit through the counts of each length.
struct Huffman {
    static constexpr int kFast = 9;
    uint16_t fast[1 << kFast];  // symbol << 4 | length; 0 for codes longer than kFast
    uint16_t count[16];
    uint16_t symbol[320];

    bool build(const uint8_t* lengths, int n) {
        std::fill(std::begin(count), std::end(count), uint16_t{0});
        for (int i = 0; i < n; ++i) ++count[lengths[i]];
        count[0] = 0;
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left = (left << 1) - count[len];
            if (left < 0) return false;  // more codes than the lengths allow
        }
        uint16_t offset[16] = {0, 0};
        for (int len = 1; len < 15; ++len) offset[len + 1] = offset[len] + count[len];
        for (int i = 0; i < n; ++i)
            if (lengths[i]) symbol[offset[lengths[i]]++] = static_cast<uint16_t>(i);
        std::fill(std::begin(fast), std::end(fast), uint16_t{0});
        int code = 0, index = 0;
        for (int len = 1; len <= kFast; ++len, code <<= 1)
            for (int k = 0; k < count[len]; ++k, ++code) {
                // Codes are sent from their top bit; the table is indexed by
                // the bits as they arrive.
                int reversed = 0;
                for (int b = 0; b < len; ++b) reversed |= ((code >> b) & 1) << (len - 1 - b);
                const uint16_t entry = static_cast<uint16_t>(symbol[index++] << 4 | len);
                for (int j = reversed; j < (1 << kFast); j += 1 << len) fast[j] = entry;
            }
        return true;
    }
};

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

}  // namespace

struct PngRows::Inflater {
    SDL_RWops* rw = nullptr;
    std::vector<uint8_t> in = std::vector<uint8_t>(64 * 1024);
    size_t inPos = 0, inEnd = 0;
    uint32_t chunkLeft = 0;  // bytes of the current IDAT chunk not read yet
    bool dataEnded = false;  // no IDAT chunk follows
    uint64_t bits = 0;       // bits read ahead, the next one lowest
    int bitCount = 0;
    int padding = 0;        // zero bytes supplied past the end of the data
    uint64_t produced = 0;  // bytes decompressed so far
    enum class Block { Header, Stored, Coded } block = Block::Header;
    bool lastBlock = false;
    uint32_t storedLeft = 0;
    Huffman literals, distances;

    ~Inflater() {
        if (rw) SDL_RWclose(rw);
    }

    // A byte of the file; -1 at its end.
    int fileByte() {
        if (inPos == inEnd) {
            inEnd = SDL_RWread(rw, in.data(), 1, in.size());
            inPos = 0;
            if (inEnd == 0) return -1;
        }
        return in[inPos++];
    }
    bool fileBytes(uint8_t* out, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const int b = fileByte();
            if (b < 0) return false;
            out[i] = static_cast<uint8_t>(b);
        }
        return true;
    }
    bool skipFile(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
            if (fileByte() < 0) return false;
        return true;
    }
    // Moves to the next IDAT chunk, skipping the CRC of the one just read;
    // false when another kind of chunk comes (the image data has ended).
    bool nextDataChunk() {
        uint8_t head[8];
        if (!skipFile(4) || !fileBytes(head, 8) || std::memcmp(head + 4, "IDAT", 4) != 0) {
            dataEnded = true;
            return false;
        }
        chunkLeft = be32(head);
        return true;
    }
    // A byte of the compressed stream; -1 at its end.
    int dataByte() {
        while (chunkLeft == 0)
            if (dataEnded || !nextDataChunk()) return -1;
        --chunkLeft;
        return fileByte();
    }

    bool need(int n) {
        if (bitCount >= n) return true;
        // Whole bytes straight from the buffer while it and the chunk last:
        // most refills never reach the byte-at-a-time path below.
        while (bitCount <= 56 && chunkLeft > 0 && inPos < inEnd) {
            bits |= uint64_t(in[inPos++]) << bitCount;
            bitCount += 8;
            --chunkLeft;
        }
        while (bitCount < n) {
            int b = dataByte();
            if (b < 0) {
                // Codes are looked at 15 bits at a time: the last ones may
                // look past the end without using what is there.
                if (++padding > 8) return false;
                b = 0;
            }
            bits |= uint64_t(b) << bitCount;
            bitCount += 8;
        }
        return true;
    }
    // Whether bits past the end of the data were used as data.
    bool usedPadding() const { return padding * 8 > bitCount; }
    bool take(int n, uint32_t& value) {
        if (!need(n)) return false;
        value = static_cast<uint32_t>(bits & ((uint64_t(1) << n) - 1));
        bits >>= n;
        bitCount -= n;
        return !usedPadding();
    }
    int decode(const Huffman& h) {
        if (!need(15)) return -1;
        if (const uint16_t e = h.fast[bits & ((1 << Huffman::kFast) - 1)]) {
            const int len = e & 15;
            bits >>= len;
            bitCount -= len;
            return usedPadding() ? -1 : e >> 4;
        }
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= static_cast<int>((bits >> (len - 1)) & 1);
            const int n = h.count[len];
            if (code - first < n) {
                bits >>= len;
                bitCount -= len;
                return usedPadding() ? -1 : h.symbol[index + code - first];
            }
            index += n;
            first = (first + n) << 1;
            code <<= 1;
        }
        return -1;
    }

    bool fixedCodes() {
        uint8_t lengths[288 + 32];
        std::fill(lengths, lengths + 144, uint8_t{8});
        std::fill(lengths + 144, lengths + 256, uint8_t{9});
        std::fill(lengths + 256, lengths + 280, uint8_t{7});
        std::fill(lengths + 280, lengths + 288, uint8_t{8});
        std::fill(lengths + 288, lengths + 320, uint8_t{5});
        return literals.build(lengths, 288) && distances.build(lengths + 288, 30);
    }
    bool dynamicCodes() {
        uint32_t hlit, hdist, hclen;
        if (!take(5, hlit) || !take(5, hdist) || !take(4, hclen)) return false;
        hlit += 257;
        hdist += 1;
        hclen += 4;
        if (hlit > 286 || hdist > 30) return false;
        static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        uint8_t codeLengths[19] = {};
        for (uint32_t i = 0; i < hclen; ++i) {
            uint32_t v;
            if (!take(3, v)) return false;
            codeLengths[kOrder[i]] = static_cast<uint8_t>(v);
        }
        Huffman lengthCode;
        if (!lengthCode.build(codeLengths, 19)) return false;
        uint8_t lengths[286 + 30] = {};
        for (uint32_t i = 0; i < hlit + hdist;) {
            const int sym = decode(lengthCode);
            if (sym < 0) return false;
            if (sym < 16) {
                lengths[i++] = static_cast<uint8_t>(sym);
                continue;
            }
            uint32_t repeat;
            uint8_t value = 0;
            if (sym == 16) {
                if (i == 0 || !take(2, repeat)) return false;
                value = lengths[i - 1];
                repeat += 3;
            } else if (sym == 17) {
                if (!take(3, repeat)) return false;
                repeat += 3;
            } else {
                if (!take(7, repeat)) return false;
                repeat += 11;
            }
            if (i + repeat > hlit + hdist) return false;
            while (repeat--) lengths[i++] = value;
        }
        if (lengths[256] == 0) return false;  // no end-of-block code
        return literals.build(lengths, static_cast<int>(hlit)) &&
               distances.build(lengths + hlit, static_cast<int>(hdist));
    }
    bool blockHeader() {
        if (lastBlock) return false;  // the stream ended before the picture did
        uint32_t final, type;
        if (!take(1, final) || !take(2, type)) return false;
        lastBlock = final != 0;
        if (type == 0) {
            const int drop = bitCount & 7;
            bits >>= drop;
            bitCount -= drop;
            uint32_t len, nlen;
            if (!take(16, len) || !take(16, nlen) || (len ^ 0xffffu) != nlen) return false;
            storedLeft = len;
            block = Block::Stored;
            return true;
        }
        if (type == 3 || !(type == 1 ? fixedCodes() : dynamicCodes())) return false;
        block = Block::Coded;
        return true;
    }

    // Decompressed bytes in one run: the 32 kB a match may reach back into,
    // then what the rows have not taken yet, then room. Matches copy within
    // it, so each byte is written once.
    static constexpr size_t kHistory = 32 * 1024;
    static constexpr size_t kMaxMatch = 258;
    std::vector<uint8_t> out;
    size_t have = 0, taken = 0;

    // Sized for rows of `rowBytes`: history, one row and a match short of it, and room.
    void sizeFor(size_t rowBytes) { out.resize(kHistory + rowBytes + kMaxMatch + 64 * 1024); }

    // Moves what is still needed (the history and the untaken bytes) to the front.
    void compact() {
        const size_t keep = std::min(taken, have > kHistory ? have - kHistory : size_t{0});
        if (keep == 0) return;
        std::memmove(out.data(), out.data() + keep, have - keep);
        have -= keep;
        taken -= keep;
    }

    // Decodes until `n` bytes wait to be taken; false on damage or an early end.
    bool fill(size_t n) {
        while (have - taken < n) {
            if (out.size() - have < kMaxMatch) compact();
            if (block == Block::Header) {
                if (!blockHeader()) return false;
                continue;
            }
            if (block == Block::Stored) {
                if (storedLeft == 0) {
                    block = Block::Header;
                    continue;
                }
                uint32_t v;
                if (!take(8, v)) return false;
                out[have++] = static_cast<uint8_t>(v);
                ++produced;
                --storedLeft;
                continue;
            }
            const int sym = decode(literals);
            if (sym < 0) return false;
            if (sym < 256) {
                out[have++] = static_cast<uint8_t>(sym);
                ++produced;
            } else if (sym == 256) {
                block = Block::Header;
            } else {
                if (sym > 285) return false;
                uint32_t extra;
                if (!take(kLengthExtra[sym - 257], extra)) return false;
                const size_t length = kLengthBase[sym - 257] + extra;
                const int dsym = decode(distances);
                if (dsym < 0 || dsym >= 30 || !take(kDistanceExtra[dsym], extra)) return false;
                const size_t distance = kDistanceBase[dsym] + extra;
                // The history kept always reaches 32 kB back, or to the start.
                if (distance > produced || distance > have) return false;
                uint8_t* const to = out.data() + have;
                const uint8_t* from = to - distance;
                if (distance >= length) {
                    std::memcpy(to, from, length);
                } else {
                    for (size_t i = 0; i < length; ++i) to[i] = from[i];  // the run repeats itself
                }
                have += length;
                produced += length;
            }
        }
        return true;
    }

    // Exactly `n` more bytes of the decompressed stream.
    bool read(uint8_t* dest, size_t n) {
        if (!fill(n)) return false;
        std::memcpy(dest, out.data() + taken, n);
        taken += n;
        return true;
    }

    // The rows' bytes: the filter type then the filtered bytes, and the row above.
    std::vector<uint8_t> row, above;
};

PngRows::PngRows() = default;
PngRows::~PngRows() = default;

bool PngRows::open(const std::string& path) {
    m_inflate.reset();
    m_width = m_height = m_channels = m_row = 0;
    m_failed = false;
    auto z = std::make_unique<Inflater>();
    z->rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!z->rw) return false;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t head[8 + 8 + 13];
    if (!z->fileBytes(head, sizeof head) || std::memcmp(head, kSignature, 8) != 0 || be32(head + 8) != 13 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    const uint8_t* ihdr = head + 16;
    const uint32_t w = be32(ihdr), h = be32(ihdr + 4);
    const int depth = ihdr[8], colour = ihdr[9];
    if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15 || depth != 8 || (colour != 2 && colour != 6) ||
        ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0)
        return false;
    // To the first IDAT chunk. A tRNS chunk would make a colour of an RGB
    // picture transparent: left to the whole-picture decoder.
    if (!z->skipFile(4)) return false;  // IHDR's CRC
    for (;;) {
        uint8_t chunk[8];
        if (!z->fileBytes(chunk, 8)) return false;
        const uint32_t length = be32(chunk);
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0) {
            z->chunkLeft = length;
            break;
        }
        if (std::memcmp(chunk + 4, "tRNS", 4) == 0 || std::memcmp(chunk + 4, "IEND", 4) == 0) return false;
        if (!z->skipFile(length) || !z->skipFile(4)) return false;
    }
    // zlib's two-byte header: deflate, a window of at most 32 kB, no preset dictionary.
    uint32_t cmf, flg;
    if (!z->take(8, cmf) || !z->take(8, flg) || (cmf & 15) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 ||
        (flg & 0x20))
        return false;
    m_width = static_cast<int>(w);
    m_height = static_cast<int>(h);
    m_channels = colour == 6 ? 4 : 3;
    z->row.resize(1 + static_cast<size_t>(m_width) * m_channels);
    z->sizeFor(z->row.size());
    z->above.assign(z->row.size(), 0);
    m_inflate = std::move(z);
    return true;
}

bool PngRows::next(uint32_t* argb) {
    if (!m_inflate || m_failed || m_row >= m_height) return false;
    Inflater& z = *m_inflate;
    if (!z.read(z.row.data(), z.row.size())) {
        m_failed = true;
        return false;
    }
    const int bpp = m_channels;
    const size_t n = z.row.size() - 1;
    uint8_t* cur = z.row.data() + 1;
    const uint8_t* up = z.above.data() + 1;
    switch (z.row[0]) {
        case 0: break;
        case 1:
            for (size_t i = bpp; i < n; ++i) cur[i] = static_cast<uint8_t>(cur[i] + cur[i - bpp]);
            break;
        case 2:
            for (size_t i = 0; i < n; ++i) cur[i] = static_cast<uint8_t>(cur[i] + up[i]);
            break;
        // The first pixel has nothing to its left: its own loop, so the rest
        // runs without the test.
        case 3:
            for (size_t i = 0; i < static_cast<size_t>(bpp); ++i) cur[i] = static_cast<uint8_t>(cur[i] + (up[i] >> 1));
            for (size_t i = bpp; i < n; ++i) cur[i] = static_cast<uint8_t>(cur[i] + ((cur[i - bpp] + up[i]) >> 1));
            break;
        case 4:
            for (size_t i = 0; i < static_cast<size_t>(bpp); ++i) cur[i] = static_cast<uint8_t>(cur[i] + up[i]);
            for (size_t i = bpp; i < n; ++i) {
                const int a = cur[i - bpp], b = up[i], c = up[i - bpp];
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                cur[i] = static_cast<uint8_t>(cur[i] + predicted);
            }
            break;
        default: m_failed = true; return false;
    }
    if (bpp == 4)
        for (int x = 0; x < m_width; ++x, cur += 4)
            argb[x] = (uint32_t(cur[3]) << 24) | (uint32_t(cur[0]) << 16) | (uint32_t(cur[1]) << 8) | cur[2];
    else
        for (int x = 0; x < m_width; ++x, cur += 3)
            argb[x] = 0xff000000u | (uint32_t(cur[0]) << 16) | (uint32_t(cur[1]) << 8) | cur[2];
    std::swap(z.row, z.above);
    ++m_row;
    return true;
}

}  // namespace eng
