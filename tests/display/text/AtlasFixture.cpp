/*
 * Builds bitmap atlases in memory, pixel by pixel, and writes them to a temporary folder for the
 * text tests. MakeAtlasFile asks FixtureImagePixel for the pixels of the grid; that finds the code
 * whose cell lies there and hands the position inside the cell to FixturePixel. The values are
 * then packed behind the header from MakeAtlasHeader. Tests compare what they read with the same
 * two pixel functions, so a change to the pattern changes both the files and the expected values.
 */
#include "AtlasFixture.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace texttest {

namespace {

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t value)
{
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

int GridWidth(const AtlasLayout& layout)
{
    const int pixels = CellsPerRow(*layout.range) * layout.cell;
    const int perByte = 8 / layout.bits;
    // Rounds up to whole bytes: 191 GBK columns of 12 pixels are 2292, which at 1 bit a pixel
    // becomes 2296, or 287 bytes a row.
    return (pixels + perByte - 1) / perByte * perByte;
}

} // namespace

int FixturePixel(const AtlasLayout& layout, int code, int x, int y)
{
    const int ink = layout.bits == 4 ? 15 : 1;
    const int last = layout.cell - 1;
    if ((x == 0 && y == 0) || (x == last && y == last))
        return ink;
    if (layout.bits == 4 && x == 0 && y == last)
        return kPartialCoverage;
    if (x >= 1 && x <= 4 && y >= 1 && y <= 4) {
        // Bit 15 lies at (1, 1) and bit 0 at (4, 4), so 0x8140 inks (1, 1), (4, 2) and (2, 3).
        const int bit = 15 - ((y - 1) * 4 + (x - 1));
        return (code >> bit) & 1 ? ink : 0;
    }
    if (x >= 1 && x <= 4 && y == 6)
        return (layout.face >> (4 - x)) & 1 ? ink : 0;
    return 0;
}

std::vector<uint8_t> MakeAtlasHeader(int width, int height, int bits, uint32_t dataOffset)
{
    // The 54 bytes of the two BMP headers, then 16 or 2 palette entries of 4 bytes. Depths other
    // than 4 get the short form, whatever the header then claims.
    const size_t headerBytes = bits == 4 ? 118 : 62;
    std::vector<uint8_t> out(headerBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 10, dataOffset);
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<uint32_t>(width));
    Put32(out, 22, static_cast<uint32_t>(height));
    Put16(out, 26, 1);
    Put16(out, 28, static_cast<uint16_t>(bits));
    const int colours = bits == 4 ? 16 : 2;
    for (int i = 0; i < colours && 54 + 4 * i + 3 < static_cast<int>(out.size()); ++i) {
        const uint8_t grey = static_cast<uint8_t>(i * 255 / (colours - 1));
        out[54 + 4 * i] = out[54 + 4 * i + 1] = out[54 + 4 * i + 2] = grey;
    }
    return out;
}

int FixtureImagePixel(const AtlasLayout& layout, int x, int y)
{
    const CodeRange& range = *layout.range;
    const int perRow = CellsPerRow(range);
    const int row = y / layout.cell;
    const int column = x / layout.cell;
    // Division truncates toward zero, so x = -1 would pass as column 0; negative positions need
    // their own test.
    if (x < 0 || y < 0 || column >= perRow)
        return 0;
    // With 191 columns, codes 0 to 255 take rows 0 and 1, row 2 stays empty, and the first lead
    // byte gets row 256 / 191 + 2 = 3.
    const int firstLeadRow = 256 / perRow + 2;
    int code = -1;
    if (row * perRow + column < 256)
        code = row * perRow + column;
    else if (row >= firstLeadRow && row - firstLeadRow <= range.leadLast - range.leadFirst)
        code = (range.leadFirst + row - firstLeadRow) << 8 | (range.trailFirst + column);
    return code < 0 ? 0 : FixturePixel(layout, code, x % layout.cell, y % layout.cell);
}

std::vector<uint8_t> MakeAtlasFile(const AtlasLayout& layout)
{
    const int width = layout.width > 0 ? layout.width : GridWidth(layout);
    const int height =
        layout.height > 0 ? layout.height : CellRowCount(*layout.range) * layout.cell;
    const int bytesPerRow = width * layout.bits / 8;
    // Pixels that whole bytes can hold: a width of 1001 at 4 bits gives 500 bytes a row and 1000
    // pixels, while the header still says 1001.
    const int heldWidth = bytesPerRow * 8 / layout.bits;
    std::vector<uint8_t> values(static_cast<size_t>(heldWidth) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < heldWidth; ++x)
            values[static_cast<size_t>(y) * heldWidth + x] =
                static_cast<uint8_t>(FixtureImagePixel(layout, x, y));
    std::vector<uint8_t> file = MakeAtlasHeader(width, height, layout.bits, 0);
    const size_t offset = file.size();
    Put32(file, 10, static_cast<uint32_t>(offset));
    file.resize(offset + static_cast<size_t>(bytesPerRow) * height, 0);
    Put32(file, 2, static_cast<uint32_t>(file.size()));
    for (int y = 0; y < height; ++y) {
        // BMP rows are stored bottom-up, so image row 0 goes last in the file. The leftmost pixel
        // of a byte takes its high bits.
        uint8_t* row = file.data() + offset + static_cast<size_t>(height - 1 - y) * bytesPerRow;
        for (int x = 0; x < heldWidth; ++x) {
            const uint8_t v = values[static_cast<size_t>(y) * heldWidth + x];
            if (layout.bits == 1)
                row[x / 8] |= v ? (0x80 >> (x % 8)) : 0;
            else
                row[x / 2] |= (x % 2 == 0) ? (v << 4) : v;
        }
    }
    return file;
}

AtlasLayout FixtureFolder::LayoutOf(int row)
{
    AtlasLayout layout;
    layout.cell = kFontTable[row].nCellSize;
    layout.range = kFontTable[row].pCodeRange;
    switch (row) {
    case kFontGbk12: layout.bits = 1; layout.face = 1; break;
    case kFontGbk16: layout.bits = 1; layout.face = 2; break;
    case kFontGbk12Y: layout.bits = 4; layout.face = 3; break;
    case kFontGbk16Y: layout.bits = 4; layout.face = 4; break;
    default: layout.face = 15; break;
    }
    return layout;
}

FixtureFolder::FixtureFolder()
{
    m_ok = true;
    for (int row : {kFontGbk12, kFontGbk16, kFontGbk12Y, kFontGbk16Y}) {
        const char* file = kFontTable[row].pszAtlasFile;
        const std::wstring relative(file, file + std::strlen(file));
        // WriteFile stands before m_ok so that a failure does not keep the remaining atlases from
        // being written.
        m_ok = m_folder.WriteFile(relative, BytesOf(MakeAtlasFile(LayoutOf(row)))) && m_ok;
    }
}

std::string AnsiPath(const std::wstring& path)
{
    char buffer[MAX_PATH * 2] = {};
    // The length -1 converts the terminator too.
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, buffer, sizeof(buffer), nullptr, nullptr);
    return buffer;
}

// The old folder is read before the body changes it. The setting belongs to the whole process, so
// nested objects must end in reverse order.
CurrentFolder::CurrentFolder(const std::wstring& folder) : m_previous(harness::CurrentDirectory())
{
    SetCurrentDirectoryW(folder.c_str());
}

CurrentFolder::~CurrentFolder()
{
    SetCurrentDirectoryW(m_previous.c_str());
}

} // namespace texttest
