// The atlas reader takes a cell's rows from the file in one read: a file cut short behind the
// reader's back inside a row of cells still gives every row of a glyph whose bytes it holds,
// the partly kept row included, and empty rows for the rest.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "AtlasFixture.h"
#include "display/text/GlyphBitmapFile.h"

using namespace texttest;

namespace {

TEST(AtlasBlockRead, AFileCutInsideAGlyphsRowsGivesTheRowsItStillHolds)
{
    harness::TempFolder folder(L"velumbra_atlas_cut");
    const AtlasLayout layout{12, 1, 1, &kGbkCodeRange};
    const std::vector<uint8_t> file = MakeAtlasFile(layout);
    ASSERT_TRUE(folder.WriteFile(L"cut.bmp", BytesOf(file)));
    const std::string path = AnsiPath(folder.PathOf(L"cut.bmp"));
    const FontTableRow row = {path.c_str(), 12, &kGbkCodeRange};
    GlyphBitmapFile reader;
    ASSERT_EQ(0, reader.Open(&row));

    // Code 'A' lies in the top row of cells, the last rows of the file. The cut falls in the
    // middle of its cell's row 6 (the face mark, in the row's first bytes): rows 6-11 keep
    // their pixels, rows 0-5 are gone.
    const uint32_t dataOffset = file[10] | file[11] << 8 | file[12] << 16 | file[13] << 24;
    const int width = file[18] | file[19] << 8 | file[20] << 16 | file[21] << 24;
    const int height = file[22] | file[23] << 8 | file[24] << 16 | file[25] << 24;
    const int bytesPerRow = width / 8;
    int cellRow = 0;
    int cellColumn = 0;
    ASSERT_TRUE(GlyphCellOf(kGbkCodeRange, 'A', &cellRow, &cellColumn));
    const int glyphTop = cellRow * 12;
    const long long cut =
        dataOffset + static_cast<long long>(height - 1 - (glyphTop + 6)) * bytesPerRow +
        bytesPerRow / 2;
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    LARGE_INTEGER at;
    at.QuadPart = cut;
    ASSERT_TRUE(SetFilePointerEx(handle, at, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(handle));
    CloseHandle(handle);

    const GlyphRecord* glyph = reader.GetGlyph('A');
    int wrong = 0;
    int ink = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const int expected = y >= 6 ? FixturePixel(layout, 'A', x, y) : 0;
            wrong += glyph->pPixels[y * 12 + x] != expected;
            ink += y == 6 ? glyph->pPixels[y * 12 + x] : 0;
        }
    EXPECT_EQ(0, wrong);
    EXPECT_GT(ink, 0) << "the face mark of the partly kept row";
}

} // namespace
