#pragma once
// One open atlas: the file, its cell size and code range, and the glyph pixels read so far.
// A cell is read from the file the first time its code is asked for and kept for the reader's
// lifetime, so every glyph costs one read per reader.
#include <cstdint>
#include <memory>
#include <vector>

#include "BmpFileStream.h"
#include "FontTable.h"

// The glyph handed out by GlyphBitmapFile::GetGlyph; valid until the reader's next request.
struct GlyphRecord {
    int nCode;
    int nColorCount;          // 2 or 16
    const uint8_t* pPixels;   // nWidth x nHeight values from the top, 0-1 or 0-15
    int nWidth;               // the cell size
    int nHeight;
    int nAdvance;             // the cell for codes above 255, half of it otherwise
    int nOffsetX;
    int nOffsetY;
};

class GlyphBitmapFile {
public:
    static constexpr int kCodeCount = 65536;
    static constexpr int kScratchBytes = 1024;

    GlyphBitmapFile();
    ~GlyphBitmapFile() = default;
    GlyphBitmapFile(const GlyphBitmapFile&) = delete;
    GlyphBitmapFile& operator=(const GlyphBitmapFile&) = delete;

    // 0, or 1 when the row names no atlas, its cell does not fit the reader's scratch buffer,
    // or the file cannot be opened. An atlas narrower or shorter than the row's cell grid opens:
    // the cells or parts of cells that it lacks read empty. The glyphs kept from an earlier
    // atlas are dropped either way.
    int Open(const FontTableRow* row);
    bool IsOpen() const { return m_Stream.IsOpen(); }

    // The glyph of a code (taken as 16 bits). A code without a cell, or one whose pixels cannot
    // be read, gives an empty glyph of the cell's size.
    GlyphRecord* GetGlyph(int code);

    int GetCellSize() const { return m_nCellSize; }
    const CodeRange* GetCodeRange() const { return m_pCodeRange; }
    BmpFileStream& Stream() { return m_Stream; }

private:
    void ReadCell(int code, uint8_t* out);

    const char* m_pszAtlasFile = nullptr;
    int m_nCellSize = 0;
    const CodeRange* m_pCodeRange = nullptr;
    BmpFileStream m_Stream;
    GlyphRecord m_Glyph = {};
    uint8_t m_Scratch[kScratchBytes] = {};
    std::vector<std::unique_ptr<uint8_t[]>> m_Glyphs;   // one entry a code, once read
};
