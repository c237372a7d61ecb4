// The atlases that the build renders from Debian's CJK fonts into the working directory: each
// opens as the font table's row, in the bit depth of its face, and a few glyphs look as they
// must (blank space, a full-size ideograph, punctuation low on the left, narrow Latin in the
// left half, antialiasing only in the 4-bit faces).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/text/GlyphBitmapFile.h"

namespace {

struct Ink {
    int count = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool partial = false;   // a value between none and full
};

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

TEST(GeneratedAtlases, EachFaceOpensWithGlyphsThatLookRight)
{
    const struct {
        int row;
        int bits;
    } faces[] = {{kFontGbk12, 1}, {kFontGbk16, 1}, {kFontGbk12Y, 4}, {kFontGbk16Y, 4}};
    for (const auto& face : faces) {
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

} // namespace
