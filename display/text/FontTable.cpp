/*
 * Works out where a character code's glyph sits in an atlas grid. The trail-byte span sets how
 * many cells a row has, and both the row count and the lookup take the start of the double-byte
 * part from FirstLeadRow, so the two agree on the grid.
 */
#include "FontTable.h"

const CodeRange kGbkCodeRange = {0x86, 0x81, 0xFE, 0x40, 0xFE};
const CodeRange kGb2312CodeRange = {0x86, 0xA1, 0xFE, 0xA1, 0xFE};

// FontTableIndex picks rows by position, so a row moved or inserted here changes the face an index
// gives.
const FontTableRow kFontTable[kFontTableRows + 1] = {
    {"resbin\\GBK12.bmp", 12, &kGbkCodeRange},
    {"resbin\\GBK16.bmp", 16, &kGbkCodeRange},
    {"resbin\\GBK24.bmp", 24, &kGbkCodeRange},
    {"resbin\\GBK12Y.bmp", 12, &kGbkCodeRange},
    {"resbin\\GBK16Y.bmp", 16, &kGbkCodeRange},
    {"resbin\\GBK24Y.bmp", 24, &kGbkCodeRange},
    {"resbin\\HZK12.bmp", 12, &kGb2312CodeRange},
    {"resbin\\HZK16.bmp", 16, &kGb2312CodeRange},
    {"resbin\\HZK24.bmp", 24, &kGb2312CodeRange},
    {"HZK24S.bmp", 24, &kGb2312CodeRange},
    {nullptr, 0, nullptr},
};

int CellsPerRow(const CodeRange& range)
{
    return range.trailLast - range.trailFirst + 1;
}

namespace {

// The first row of the double-byte part: the single-byte rows, then one row left free.
int FirstLeadRow(const CodeRange& range)
{
    // GBK gives 256 / 191 + 2 = 3, GB2312 gives 256 / 94 + 2 = 4.
    return 256 / CellsPerRow(range) + 2;
}

} // namespace

int CellRowCount(const CodeRange& range)
{
    return FirstLeadRow(range) + range.leadLast - range.leadFirst + 1;
}

// In GB2312, code 0xB0A1 gives row 4 + 15 = 19, column 0. On false the outputs are left as they
// were.
bool GlyphCellOf(const CodeRange& range, int code, int* cellRow, int* cellColumn)
{
    const int perRow = CellsPerRow(range);
    if (perRow <= 0 || code < 0 || code > 0xFFFF)
        return false;
    if (code < 256) {
        *cellRow = code / perRow;
        *cellColumn = code % perRow;
        return true;
    }
    const int lead = code >> 8;
    const int trail = code & 0xFF;
    if (lead < range.leadFirst || lead > range.leadLast || trail < range.trailFirst ||
        trail > range.trailLast)
        return false;
    *cellRow = FirstLeadRow(range) + lead - range.leadFirst;
    *cellColumn = trail - range.trailFirst;
    return true;
}
