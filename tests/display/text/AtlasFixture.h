#pragma once
// Small atlases that the text tests write themselves, in the atlas file form, whose cells
// encode their own code so that a wrong cell shows at once:
//   (row 0, column 0)             always ink (the cell's top left)
//   rows 1-4, columns 1-4         the code's four nibbles, high first, high bit at column 1
//   row 6, columns 1-4            the face number
//   (row cell-1, column cell-1)   always ink (the cell's bottom right)
//   (row cell-1, column 0)        in 4-bit atlases, coverage 7 (a half-transparent texel)
// Ink is 1, or 15 in 4-bit atlases. Everything the encoding uses lies in the cell's left half,
// so half-width glyphs, drawn half a cell apart, do not cover each other's code.
#include <cstdint>
#include <string>
#include <vector>

#include "display/text/FontTable.h"
#include "harness/support/TempFolder.h"

namespace texttest {

constexpr int kPartialCoverage = 7;

struct AtlasLayout {
    int cell = 12;
    int bits = 1;
    int face = 0;
    const CodeRange* range = &kGbkCodeRange;
    // The image's size in pixels when it is not the whole grid (0: the grid's), cut from or
    // padded to the grid at its top left. Rows keep width x bits / 8 bytes, rounded down.
    int width = 0;
    int height = 0;
};

// The value of the fixture's pixel (x, y) of a code's cell.
int FixturePixel(const AtlasLayout& layout, int code, int x, int y);
// The whole file. Width: the grid rounded up to whole bytes a row, unless the layout gives one.
std::vector<uint8_t> MakeAtlasFile(const AtlasLayout& layout);
// The value of the fixture's image at (x, y) from the top left of its whole grid.
int FixtureImagePixel(const AtlasLayout& layout, int x, int y);
// A BMP header of the atlas form (62 bytes, and the palette of a 4-bit file) for any fields.
std::vector<uint8_t> MakeAtlasHeader(int width, int height, int bits, uint32_t dataOffset);

// The code that a glyph's ink shows, read from an image through ink(x, y) at the cell's top
// left (x, y); -1 when the corner marks are missing.
template <typename Ink>
int DecodeCell(Ink ink, int x, int y, int cell, int* face = nullptr)
{
    if (!ink(x, y) || !ink(x + cell - 1, y + cell - 1))
        return -1;
    int code = 0;
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 4; ++column)
            code = code << 1 | (ink(x + column, y + row) ? 1 : 0);
    if (face) {
        *face = 0;
        for (int column = 1; column <= 4; ++column)
            *face = *face << 1 | (ink(x + column, y + 6) ? 1 : 0);
    }
    return code;
}

// A folder of its own under the temporary folder with "resbin\" fixture atlases for the four
// faces the display loads: GBK12 (1-bit, face 1), GBK16 (1-bit, face 2), GBK12Y (4-bit,
// face 3), GBK16Y (4-bit, face 4). Removed when the object goes.
class FixtureFolder {
public:
    FixtureFolder();

    bool Ok() const { return m_ok; }
    const std::wstring& Path() const { return m_folder.Path(); }

    static AtlasLayout LayoutOf(int row);   // a row of the font table

private:
    harness::TempFolder m_folder{L"velumbra_text"};
    bool m_ok = false;
};

// A path in the ANSI code page, as the font table and the C run-time take it.
std::string AnsiPath(const std::wstring& path);
inline std::string BytesOf(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Runs with the process's current folder set to `folder`, then restores it.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::wstring& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::wstring m_previous;
};

} // namespace texttest
