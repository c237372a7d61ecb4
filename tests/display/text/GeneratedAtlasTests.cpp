// The atlases that the build renders from Debian's fonts into the working directory: each
// opens as the font table's row, in the bit depth of its face, and a few glyphs look as they
// must (blank space, a full-size ideograph, punctuation low on the left, narrow Latin in the
// left half, antialiasing only in the 4-bit faces); every single-byte glyph keeps to the left
// half of its cell, the Latin letters share a baseline with their descenders in place, and
// the euro sign is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "display/text/GlyphBitmapFile.h"

namespace {

struct Ink {
    int count = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool partial = false;   // a value between none and full
};

std::string Hex(int code)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%02X", code);
    return text;
}

Ink InkOf(GlyphBitmapFile& reader, int code)
{
    const GlyphRecord* glyph = reader.GetGlyph(code);
    const int full = glyph->nColorCount - 1;
    Ink ink;
    for (int y = 0; y < glyph->nHeight; ++y)
        for (int x = 0; x < glyph->nWidth; ++x) {
            const int v = glyph->pPixels[y * glyph->nWidth + x];
            if (!v)
                continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.partial = ink.partial || v != full;
        }
    return ink;
}

struct GeneratedFace {
    int row;
    int bits;
};
constexpr GeneratedFace kGeneratedFaces[] = {
    {kFontGbk12, 1}, {kFontGbk16, 1}, {kFontGbk12Y, 4}, {kFontGbk16Y, 4}};

TEST(GeneratedAtlases, EachFaceOpensWithGlyphsThatLookRight)
{
    for (const auto& face : kGeneratedFaces) {
        const FontTableRow& row = kFontTable[face.row];
        SCOPED_TRACE(row.pszAtlasFile);
        GlyphBitmapFile reader;
        ASSERT_EQ(0, reader.Open(&row)) << "the build renders it into the working directory";
        EXPECT_EQ(1 << face.bits, reader.Stream().GetColorCount());
        const int cell = row.nCellSize;

        EXPECT_EQ(0, InkOf(reader, ' ').count);
        EXPECT_EQ(0, InkOf(reader, 1).count) << "control codes are blank";

        const Ink zhong = InkOf(reader, 0xD6D0);   // the ideograph "middle"
        EXPECT_GT(zhong.count, cell) << "an ideograph";
        EXPECT_GE(zhong.bottom - zhong.top, cell - 3) << "ideographs fill the cell's height";
        EXPECT_LT(zhong.left, cell / 2);
        EXPECT_GE(zhong.right, cell / 2);
        EXPECT_EQ(face.bits == 4, zhong.partial) << "antialiased only in the 4-bit faces";

        const Ink stop = InkOf(reader, 0xA1A3);   // the ideographic full stop
        EXPECT_GT(stop.count, 0);
        EXPECT_LE(stop.right, cell * 2 / 3) << "the full stop sits on the left";
        EXPECT_GE(stop.top, cell / 2) << "and low";

        for (int narrow : {'1', 'i', 'l', '.'}) {
            const Ink latin = InkOf(reader, narrow);
            EXPECT_GT(latin.count, 0) << static_cast<char>(narrow);
            EXPECT_LT(latin.right, cell / 2) << static_cast<char>(narrow) << " in the left half";
        }
        const Ink g = InkOf(reader, 'g');
        const Ink x = InkOf(reader, 'x');
        EXPECT_GT(g.bottom, x.bottom) << "a descender below the baseline";

        // Different characters, different cells.
        const GlyphRecord* wen = reader.GetGlyph(0xCEC4);
        std::vector<uint8_t> first(wen->pPixels, wen->pPixels + cell * cell);
        const GlyphRecord* a = reader.GetGlyph(0xB0A1);
        EXPECT_NE(first, std::vector<uint8_t>(a->pPixels, a->pPixels + cell * cell));
    }
}

// A single-byte character advances half a cell: ink past that half lies under the next
// character. Every single-byte cell is checked, drawn or not.
TEST(GeneratedAtlases, SingleByteGlyphsKeepToTheirHalfCell)
{
    for (const auto& face : kGeneratedFaces) {
        const FontTableRow& row = kFontTable[face.row];
        SCOPED_TRACE(row.pszAtlasFile);
        GlyphBitmapFile reader;
        ASSERT_EQ(0, reader.Open(&row));
        const int half = row.nCellSize / 2;
        std::string crossing;
        std::string blank;
        for (int code = 0; code < 256; ++code) {
            const Ink ink = InkOf(reader, code);
            if (ink.count > 0 && ink.right >= half)
                crossing += " 0x" + Hex(code) + " (to column " + std::to_string(ink.right) + ")";
            if (code > 0x20 && code <= 0x80 && code != 0x7F && ink.count == 0)
                blank += " 0x" + Hex(code);
        }
        EXPECT_EQ("", crossing) << "single-byte glyphs inked past column " << half - 1;
        EXPECT_EQ("", blank) << "printable single-byte codes without a glyph";
    }
}

TEST(GeneratedAtlases, LatinSharesOneBaselineAndKeepsItsDescenders)
{
    for (const auto& face : kGeneratedFaces) {
        const FontTableRow& row = kFontTable[face.row];
        SCOPED_TRACE(row.pszAtlasFile);
        GlyphBitmapFile reader;
        ASSERT_EQ(0, reader.Open(&row));
        const int cell = row.nCellSize;
        // Letters without a descender end on the row above the baseline; the descenders hang
        // from the x-height as the font draws them, none pushed up to fit, and the deepest
        // reaches the cell's last row.
        const Ink x = InkOf(reader, 'x');
        for (int flat : {'H', 'E', 'z', '1'})
            EXPECT_EQ(x.bottom, InkOf(reader, flat).bottom) << static_cast<char>(flat);
        int deepest = 0;
        for (int descending : {'g', 'j', 'p', 'q', 'y'}) {
            const Ink ink = InkOf(reader, descending);
            if (descending != 'j') {
                EXPECT_EQ(x.top, ink.top) << static_cast<char>(descending) << " from the x-height";
            }
            EXPECT_GT(ink.bottom, x.bottom) << static_cast<char>(descending);
            deepest = std::max(deepest, ink.bottom);
        }
        EXPECT_EQ(cell - 1, deepest);
        if (face.bits == 1) {
            EXPECT_EQ(cell - 3, x.bottom) << "the fixed strikes descend two rows";
        }
    }
}

TEST(GeneratedAtlases, TheEuroSignHasItsGlyph)
{
    // 0x80 is the code page's euro sign, a single-byte code of its own.
    for (const auto& face : kGeneratedFaces) {
        const FontTableRow& row = kFontTable[face.row];
        SCOPED_TRACE(row.pszAtlasFile);
        GlyphBitmapFile reader;
        ASSERT_EQ(0, reader.Open(&row));
        const Ink euro = InkOf(reader, 0x80);
        EXPECT_GT(euro.count, row.nCellSize / 2);
        EXPECT_GE(euro.bottom - euro.top, row.nCellSize / 2) << "as tall as a capital";
        EXPECT_LT(euro.right, row.nCellSize / 2);
    }
}

} // namespace
