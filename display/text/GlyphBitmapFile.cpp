/*
 * Serves glyph pixels from one atlas, reading a cell on the first request for its code. Open
 * selects the atlas and range; GetGlyph looks in the per-code store, has ReadCell fill a missing
 * entry, and copies the result to the single scratch buffer that the returned record points at.
 */
#include "GlyphBitmapFile.h"

#include <cstring>

GlyphBitmapFile::GlyphBitmapFile() : m_Glyphs(kCodeCount) {}

int GlyphBitmapFile::Open(const FontTableRow* row)
{
    // The store is keyed by code alone, so glyphs of the former atlas would otherwise be served
    // for the new one.
    for (auto& glyph : m_Glyphs)
        glyph.reset();
    m_Stream.Close();
    m_pszAtlasFile = nullptr;
    m_nCellSize = 0;
    m_pCodeRange = nullptr;
    // The largest cell that fits is 32 pixels: 32 x 32 = 1024 bytes.
    if (!row || !row->pszAtlasFile || !row->pCodeRange || row->nCellSize < 1 ||
        row->nCellSize * row->nCellSize > kScratchBytes)
        return 1;
    m_pszAtlasFile = row->pszAtlasFile;
    m_nCellSize = row->nCellSize;
    m_pCodeRange = row->pCodeRange;
    // An atlas smaller than the layout's grid is used as it is: the stream reads the pixels
    // that its rows hold and gives 0 for the rest, so the cells it lacks are empty.
    return m_Stream.Open(m_pszAtlasFile) != 0 ? 1 : 0;
}

void GlyphBitmapFile::ReadCell(int code, uint8_t* out)
{
    const int cell = m_nCellSize;
    int row = 0;
    int column = 0;
    if (!m_pCodeRange || !GlyphCellOf(*m_pCodeRange, code, &row, &column)) {
        std::memset(out, 0, static_cast<size_t>(cell) * cell);
        return;
    }
    m_Stream.ReadPixels(column * cell, row * cell, cell, cell, out);
}

GlyphRecord* GlyphBitmapFile::GetGlyph(int code)
{
    // Keeps the index within the 65536 entries, for negative codes too.
    code &= 0xFFFF;
    const int cell = m_nCellSize;
    const size_t bytes = static_cast<size_t>(cell) * cell;
    auto& kept = m_Glyphs[static_cast<size_t>(code)];
    // An empty result is kept as well, so a code without a cell is looked up once.
    if (!kept && bytes > 0 && IsOpen()) {
        kept = std::make_unique<uint8_t[]>(bytes);
        ReadCell(code, kept.get());
    }
    if (kept)
        std::memcpy(m_Scratch, kept.get(), bytes);
    else
        std::memset(m_Scratch, 0, sizeof(m_Scratch));

    m_Glyph.nCode = code;
    m_Glyph.nColorCount = m_Stream.GetColorCount();
    m_Glyph.pPixels = m_Scratch;
    m_Glyph.nWidth = cell;
    m_Glyph.nHeight = cell;
    m_Glyph.nAdvance = code > 255 ? cell : cell / 2;
    m_Glyph.nOffsetX = 0;
    m_Glyph.nOffsetY = 0;
    return &m_Glyph;
}
