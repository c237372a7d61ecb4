#pragma once
// The bitmap-font table: which atlas file holds which face, its cell size and the code range
// whose layout the atlas follows. An atlas holds one square cell per character code: the
// single-byte codes first, then one row of cells per lead byte.
#include <cstdint>

struct CodeRange {
    int32_t nFirst;        // 0x86 in both ranges; nothing reads it
    uint8_t leadFirst;
    uint8_t leadLast;
    uint8_t trailFirst;
    uint8_t trailLast;
};

struct FontTableRow {
    const char* pszAtlasFile;   // relative to the working directory
    int nCellSize;              // pixels
    const CodeRange* pCodeRange;
};

extern const CodeRange kGbkCodeRange;      // lead 0x81-0xFE, trail 0x40-0xFE
extern const CodeRange kGb2312CodeRange;   // lead 0xA1-0xFE, trail 0xA1-0xFE

constexpr int kFontTableRows = 10;
// Ten rows and a closing row of zeros.
extern const FontTableRow kFontTable[kFontTableRows + 1];

// Rows of the faces that the display loads.
enum FontTableIndex {
    kFontGbk12 = 0,
    kFontGbk16 = 1,
    kFontGbk12Y = 3,
    kFontGbk16Y = 4,
};

// Cells in one row of cells: trail last - trail first + 1 (191 for GBK, 94 for GB2312).
int CellsPerRow(const CodeRange& range);
// Rows of cells that the layout needs to hold every code of the range.
int CellRowCount(const CodeRange& range);
// The cell of a character code (a byte, or lead << 8 | trail). False for a code whose lead or
// trail byte lies outside the range: such a code has no cell.
bool GlyphCellOf(const CodeRange& range, int code, int* cellRow, int* cellColumn);
