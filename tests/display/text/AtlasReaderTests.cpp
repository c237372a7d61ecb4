// The atlas reader on files the tests write: every pixel of 1- and 4-bit fixture atlases comes
// back as written, headers that do not describe their file are refused, an atlas smaller than
// its cell grid reads the cells it lacks empty, and a font whose atlas (or shared reader)
// failed, or that was released, draws nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "AtlasFixture.h"
#include "display/DisplayD3D9.h"
#include "display/text/BmpFileStream.h"
#include "display/text/GlyphBitmapFile.h"
#include "display/text/XFontD3D.h"

using namespace texttest;

namespace {

class AtlasReaderTest : public ::testing::Test {
protected:
    harness::TempFolder folder{L"velumbra_atlas"};
    std::vector<std::string> written;   // paths of the files written, in the ANSI code page

    std::string Write(const wchar_t* name, const std::vector<uint8_t>& bytes)
    {
        EXPECT_TRUE(folder.WriteFile(name, BytesOf(bytes)));
        written.push_back(AnsiPath(folder.PathOf(name)));
        return written.back();
    }
};

// Every cell's pixels, as GetGlyph hands them out, against what the fixture wrote there.
void ExpectCellsAsWritten(GlyphBitmapFile& reader, const AtlasLayout& layout,
                          const std::vector<int>& codes)
{
    for (int code : codes) {
        const GlyphRecord* glyph = reader.GetGlyph(code);
        ASSERT_NE(nullptr, glyph);
        EXPECT_EQ(code, glyph->nCode);
        EXPECT_EQ(1 << layout.bits, glyph->nColorCount);
        EXPECT_EQ(layout.cell, glyph->nWidth);
        EXPECT_EQ(layout.cell, glyph->nHeight);
        EXPECT_EQ(code > 255 ? layout.cell : layout.cell / 2, glyph->nAdvance);
        EXPECT_EQ(0, glyph->nOffsetX);
        EXPECT_EQ(0, glyph->nOffsetY);
        int wrong = 0;
        for (int y = 0; y < layout.cell; ++y)
            for (int x = 0; x < layout.cell; ++x)
                wrong += glyph->pPixels[y * layout.cell + x] != FixturePixel(layout, code, x, y);
        EXPECT_EQ(0, wrong) << "pixels of code 0x" << std::hex << code;
    }
}

TEST_F(AtlasReaderTest, PixelsOfOneAndFourBitAtlases)
{
    const std::vector<int> codes = {0, 1, 'A', 0x7F, 0x80, 190, 191, 255,
                                    0x8140, 0x81FE, 0xB0A1, 0xD6D0, 0xFE40, 0xFEFE};
    for (const AtlasLayout layout : {AtlasLayout{12, 1, 5, &kGbkCodeRange},
                                     AtlasLayout{16, 4, 6, &kGbkCodeRange},
                                     AtlasLayout{16, 1, 7, &kGb2312CodeRange},
                                     AtlasLayout{12, 4, 8, &kGb2312CodeRange}}) {
        Write(L"atlas.bmp", MakeAtlasFile(layout));
        const FontTableRow row = {written.back().c_str(), layout.cell, layout.range};
        GlyphBitmapFile reader;
        ASSERT_EQ(0, reader.Open(&row)) << layout.cell << "/" << layout.bits;
        EXPECT_EQ(1 << layout.bits, reader.Stream().GetColorCount());
        EXPECT_EQ(reader.Stream().GetWidth() * layout.bits / 8, reader.Stream().GetBytesPerRow())
            << "rows are not padded";
        std::vector<int> inRange;
        int r = 0;
        int c = 0;
        for (int code : codes)
            if (GlyphCellOf(*layout.range, code, &r, &c))
                inRange.push_back(code);
        ExpectCellsAsWritten(reader, layout, inRange);
        // Asked again, a glyph comes from what the reader kept.
        ExpectCellsAsWritten(reader, layout, {0xFEFE, 'A'});

        // Single pixels from the top left: the top-left marks of the first and last cell rows.
        BmpFileStream& stream = reader.Stream();
        EXPECT_EQ(layout.bits == 4 ? 15 : 1, stream.GetPixel(0, 0));
        EXPECT_EQ(0, stream.GetPixel(1, 0));
        const int lastRow = (CellRowCount(*layout.range) - 1) * layout.cell;
        EXPECT_EQ(layout.bits == 4 ? 15 : 1, stream.GetPixel(0, lastRow));
        if (layout.bits == 4) {
            EXPECT_EQ(kPartialCoverage, stream.GetPixel(0, layout.cell - 1));
        }
        // Outside the image: empty.
        EXPECT_EQ(0, stream.GetPixel(-1, 0));
        EXPECT_EQ(0, stream.GetPixel(0, stream.GetHeight()));
        EXPECT_EQ(0, stream.GetPixel(0x7FFFFFFF, 0x7FFFFFFF));
        // A code without a cell is an empty glyph.
        const GlyphRecord* none = reader.GetGlyph(layout.range == &kGbkCodeRange ? 0x813F : 0x8140);
        int ink = 0;
        for (int i = 0; i < layout.cell * layout.cell; ++i)
            ink += none->pPixels[i];
        EXPECT_EQ(0, ink);
    }
}

TEST_F(AtlasReaderTest, HostileHeadersAreRefused)
{
    const AtlasLayout layout{12, 1, 1, &kGbkCodeRange};
    const std::vector<uint8_t> good = MakeAtlasFile(layout);
    const int width = 2296;     // the fixture's: 191 cells, rounded to whole bytes
    const int height = 129 * 12;
    auto withHeader = [&](int w, int h, int bits, uint32_t offset) {
        std::vector<uint8_t> file = good;
        const std::vector<uint8_t> header = MakeAtlasHeader(w, h, bits, offset);
        std::copy(header.begin(), header.begin() + 62, file.begin());
        return file;
    };
    // A header of another depth over as many bytes as its rows would take.
    auto sized = [&](int bits) {
        std::vector<uint8_t> file = MakeAtlasHeader(width, height, bits, 62);
        file.resize(62 + static_cast<size_t>(width) * bits / 8 * height, 0xFF);
        return file;
    };
    const struct {
        std::vector<uint8_t> file;
        const char* what;
    } cases[] = {
        {sized(8), "8 bits a pixel, the file holding its rows"},
        {sized(2), "2 bits a pixel, the file holding its rows"},
        {withHeader(width, height, 8, 62), "8 bits a pixel"},
        {withHeader(width, height, 24, 62), "24 bits a pixel"},
        {withHeader(width, height, 0, 62), "0 bits a pixel"},
        {withHeader(width, height, 2, 62), "2 bits a pixel"},
        {withHeader(width, -height, 1, 62), "rows stored top-down"},
        {withHeader(0, height, 1, 62), "no width"},
        {withHeader(width, 0, 1, 62), "no height"},
        {withHeader(width, height, 1, 0x7FFFFFF0u), "pixel data past the file"},
        {withHeader(width, height, 1, 0xFFFFFFFFu), "an offset past any file"},
        {withHeader(width, height, 1, 100), "rows running past the end"},
        {withHeader(0x7FFFFFFF, 0x7FFFFFFF, 1, 62), "a size no file holds"},
        {withHeader(width, height, 4, 62), "4 bits a pixel over 1-bit rows"},
        {std::vector<uint8_t>(good.begin(), good.begin() + 40), "shorter than the header"},
        {std::vector<uint8_t>(good.begin(), good.end() - 1), "one byte short"},
        {std::vector<uint8_t>(), "empty"},
    };
    for (const auto& c : cases) {
        Write(L"hostile.bmp", c.file);
        const FontTableRow row = {written.back().c_str(), 12, &kGbkCodeRange};
        GlyphBitmapFile reader;
        EXPECT_EQ(1, reader.Open(&row)) << c.what;
        EXPECT_FALSE(reader.IsOpen()) << c.what;
        const GlyphRecord* glyph = reader.GetGlyph('A');
        EXPECT_EQ(0, glyph->pPixels[0]) << c.what;
        // Nothing of it stays open: the file can be replaced at once.
        EXPECT_TRUE(DeleteFileA(written.back().c_str())) << c.what;
    }

    // The same reader opens a sound atlas after a refused one, and refuses rows it cannot use.
    Write(L"good.bmp", good);
    GlyphBitmapFile reader;
    const FontTableRow missing = {"no such file.bmp", 12, &kGbkCodeRange};
    EXPECT_EQ(1, reader.Open(&missing));
    const FontTableRow goodRow = {written.back().c_str(), 12, &kGbkCodeRange};
    EXPECT_EQ(0, reader.Open(&goodRow));
    const FontTableRow hugeCell = {written.back().c_str(), 40, &kGbkCodeRange};
    EXPECT_EQ(1, reader.Open(&hugeCell)) << "a cell larger than the reader's scratch buffer";
    const FontTableRow noRange = {written.back().c_str(), 12, nullptr};
    EXPECT_EQ(1, reader.Open(&noRange));
    EXPECT_EQ(1, reader.Open(nullptr));
}

TEST_F(AtlasReaderTest, AnAtlasSmallerThanItsGridReadsTheCellsItLacksEmpty)
{
    const int width = 2296;   // the 12-pixel 1-bit fixture's: 191 cells, rounded to whole bytes
    const int height = 129 * 12;
    const struct {
        AtlasLayout image;   // the fixture, cut to the image's size
        int cell;            // of the row that reads it
        const char* what;
    } cases[] = {
        {{12, 1, 1, &kGbkCodeRange, 2284, height}, 12, "narrower than 191 cells"},
        {{12, 1, 1, &kGbkCodeRange, 2292, height}, 12,
         "rows of whole bytes do not hold the last column"},
        {{12, 1, 1, &kGbkCodeRange, width, height - 12}, 12, "a cell row short"},
        {{12, 1, 1, &kGbkCodeRange, width, 50 * 12 + 7}, 12, "cut inside a cell row"},
        {{16, 4, 2, &kGbkCodeRange, 1001, 800}, 16, "a 4-bit atlas cut both ways"},
        {{12, 4, 2, &kGb2312CodeRange, 500, 5 * 12}, 12, "a GB2312 atlas cut both ways"},
        {{12, 1, 1, &kGbkCodeRange}, 24, "a 12-pixel atlas read as 24-pixel cells"},
        {{12, 1, 1, &kGbkCodeRange, 8, 1}, 12, "one row of one byte"},
    };
    const std::vector<int> codes = {0,      1,      'A',    'a',    190,    191,    255,
                                    0x8140, 0x81FD, 0x81FE, 0xA1A1, 0xB0A1, 0xB0FE, 0xC0FE,
                                    0xFD40, 0xFE40, 0xFEFE};
    for (const auto& c : cases) {
        Write(L"small.bmp", MakeAtlasFile(c.image));
        const FontTableRow row = {written.back().c_str(), c.cell, c.image.range};
        GlyphBitmapFile reader;
        ASSERT_EQ(0, reader.Open(&row)) << c.what;
        EXPECT_TRUE(reader.IsOpen()) << c.what;
        const int bits = c.image.bits;
        const int heldWidth = (c.image.width > 0 ? c.image.width : width) * bits / 8 * 8 / bits;
        const int heldHeight = c.image.height > 0 ? c.image.height : height;
        int inked = 0;
        for (int code : codes) {
            int cellRow = 0;
            int cellColumn = 0;
            if (!GlyphCellOf(*c.image.range, code, &cellRow, &cellColumn))
                continue;
            const GlyphRecord* glyph = reader.GetGlyph(code);
            int wrong = 0;
            int ink = 0;
            for (int y = 0; y < c.cell; ++y)
                for (int x = 0; x < c.cell; ++x) {
                    const int px = cellColumn * c.cell + x;
                    const int py = cellRow * c.cell + y;
                    const int expected = px < heldWidth && py < heldHeight
                                             ? FixtureImagePixel(c.image, px, py)
                                             : 0;
                    wrong += glyph->pPixels[y * c.cell + x] != expected;
                    ink += glyph->pPixels[y * c.cell + x] != 0;
                }
            EXPECT_EQ(0, wrong) << c.what << ": pixels of code 0x" << std::hex << code;
            inked += ink > 0;
        }
        EXPECT_GT(inked, 0) << c.what << ": the cells it holds read as written";
    }
}

TEST_F(AtlasReaderTest, AReadThatFailsGivesEmptyPixels)
{
    const AtlasLayout layout{12, 1, 1, &kGbkCodeRange};
    const std::vector<uint8_t> file = MakeAtlasFile(layout);
    const std::string path = Write(L"shrinking.bmp", file);
    const FontTableRow row = {written.back().c_str(), 12, &kGbkCodeRange};
    GlyphBitmapFile reader;
    ASSERT_EQ(0, reader.Open(&row));
    ExpectCellsAsWritten(reader, layout, {'A'});

    // The file loses its second half behind the reader's back: the top rows of the image (the
    // last of the file) cannot be read any more.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    LARGE_INTEGER half;
    half.QuadPart = static_cast<LONGLONG>(file.size() / 2);
    ASSERT_TRUE(SetFilePointerEx(handle, half, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(handle));
    CloseHandle(handle);

    const GlyphRecord* glyph = reader.GetGlyph('B');
    int ink = 0;
    for (int i = 0; i < 144; ++i)
        ink += glyph->pPixels[i];
    EXPECT_EQ(0, ink) << "rows that cannot be read are empty";
    EXPECT_EQ(0, reader.Stream().GetPixel(0, 0));
    ExpectCellsAsWritten(reader, layout, {'A'});   // kept from before
    ExpectCellsAsWritten(reader, layout, {0xFEFE});   // the first rows of the file still read
}

TEST_F(AtlasReaderTest, AFontWithoutAtlasDrawsNothing)
{
    CDisplayD3D9 display;
    const FontTableRow missing = {"no such atlas.bmp", 12, &kGbkCodeRange};
    XFontD3D owner;
    EXPECT_EQ(1, owner.Init(0, 512, &missing, nullptr));
    EXPECT_FALSE(owner.IsUsable());
    EXPECT_EQ(-1, owner.GetStyle());
    EXPECT_EQ(0, owner.GetCellSize());
    EXPECT_NE(nullptr, owner.GetReader()) << "the reader stays with the font until Release";
    EXPECT_EQ(1, owner.DrawText(&display, 0, 0, "abc", 0xFFFFFFFF, 1.0f));

    // A font that shares the failed reader is as unusable.
    XFontD3D sharing;
    EXPECT_EQ(1, sharing.Init(2, 512, &missing, owner.GetReader()));
    EXPECT_EQ(-1, sharing.GetStyle());
    EXPECT_EQ(1, sharing.DrawText(&display, 0, 0, "abc", 0xFFFFFFFF, 1.0f));

    sharing.Release();
    owner.Release();
    EXPECT_EQ(nullptr, owner.GetReader());
    EXPECT_EQ(1, owner.DrawText(&display, 0, 0, "abc", 0xFFFFFFFF, 1.0f));
    EXPECT_EQ(1, sharing.DrawText(&display, 0, 0, "abc", 0xFFFFFFFF, 1.0f));
    EXPECT_EQ(0, display.GetSpriteRender()->Queue().CommandCount());

    XFontD3D noRow;
    EXPECT_EQ(1, noRow.Init(0, 512, nullptr, nullptr));
}

} // namespace
