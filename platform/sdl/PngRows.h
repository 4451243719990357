#pragma once
// A PNG file read one row at a time, decompressed as the rows are asked for,
// so that a large picture can be scaled or uploaded without ever existing
// whole in memory as decoded pixels. Reads what the game's pictures are: 8 bits
// a channel, RGB or RGBA, not interlaced; open() refuses any other kind, and
// the caller decodes those whole instead.
#include <cstdint>
#include <memory>
#include <string>

namespace eng {

class PngRows {
public:
    PngRows();
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    // Reads the header; false when the file is missing, damaged or of a kind
    // this reader does not handle.
    bool open(const std::string& path);
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The file has an alpha channel (its pixels may still all be opaque).
    bool hasAlpha() const { return m_channels == 4; }
    // The next row, as 32-bit ARGB (alpha in the top byte); false when the
    // file ends early or its data is damaged, and for every row after that.
    bool next(uint32_t* argb);
    // Rows returned so far.
    int rowsRead() const { return m_row; }

private:
    struct Inflater;
    std::unique_ptr<Inflater> m_inflate;
    int m_width = 0, m_height = 0, m_channels = 0, m_row = 0;
    bool m_failed = false;
};

}  // namespace eng
