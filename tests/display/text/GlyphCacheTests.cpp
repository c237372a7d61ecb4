// The glyph cache on the real device: cells taken in order, the least recently used one
// reused when a texture is full, a hit refreshing its cell, styles keyed apart, and the cache
// emptied with the device so that a new device gets textures of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/text/XFontD3D.h"
#include "display/textures/D3DTextureManager.h"
#include "TextFixture.h"

using namespace texttest;

namespace {

using GlyphCacheTest = TextDisplayTest;

// The i-th full-width code of a run of distinct GBK codes.
int DistinctCode(int i)
{
    // Each lead byte from 0xB0 gives 94 codes, with trail bytes 0xA1 to 0xFE: index 93 is 0xB0FE,
    // 94 is 0xB1A1 and 1763 is 0xC2E8.
    return (0xB0 + i / 94) << 8 | (0xA1 + i % 94);
}

// Lead byte first, as DrawText reads it. Meant for two-byte codes: below 0x100 the lead would be a
// zero that ends the text at c_str().
std::string Gbk(int code)
{
    return std::string(1, static_cast<char>(code >> 8)) + static_cast<char>(code & 0xFF);
}

TEST_F(GlyphCacheTest, SubCachesAreMadeWithTheFonts)
{
    GlyphCache& cache = TheGlyphCache();
    const int cells[3] = {12, 14, 16};
    // Whole cells in a 512-pixel square: 512 / 12 = 42 a side gives 1764, 36 a side gives 1296 and
    // 32 a side gives 1024.
    const int capacities[3] = {1764, 1296, 1024};
    for (int i = 0; i < 3; ++i) {
        GlyphSubCache& sub = cache.SubCache(i);
        CD3DTexture* texture = TextureManager().GetTexture(sub.GetTexture());
        ASSERT_NE(nullptr, texture) << "sub-cache " << i;
        EXPECT_EQ(512, texture->GetTexWidth());
        EXPECT_EQ(512, texture->GetTexHeight());
        EXPECT_EQ(PIXEL_FORMAT_A4R4G4B4, texture->GetFormat());
        EXPECT_EQ(D3DPOOL_MANAGED, texture->GetPool());
        EXPECT_EQ(cells[i], sub.GetCellSize());
        EXPECT_EQ(512 / cells[i], sub.GetCellsPerRow());
        EXPECT_EQ(capacities[i], sub.GetCapacity());
        EXPECT_EQ(0, sub.GetCount());
    }
    EXPECT_EQ(0, cache.SubCache(3).GetTexture()) << "no font has 24-pixel cells";
    int w = 0;
    int h = 0;
    // No sub-cache has 13-pixel cells, so the answer is null, yet the texture width is still
    // filled in.
    EXPECT_EQ(nullptr, cache.GetSubCache(13, &w, &h, false));
    EXPECT_EQ(512, w);
    // With the last argument true, a 12-pixel font is answered with the 14-pixel cells, the size
    // that outlined glyphs need.
    EXPECT_EQ(&cache.SubCache(1), cache.GetSubCache(12, &w, &h, true));
}

TEST_F(GlyphCacheTest, TheLeastRecentCellIsReusedAndAHitRefreshes)
{
    GlyphSubCache& sub = TheGlyphCache().SubCache(0);
    ASSERT_EQ(1764, sub.GetCapacity());
    std::string text;
    // Fills the sub-cache exactly, without reusing a cell. The text goes out in runs of 200 codes,
    // and the condition on 1763 sends the last 164.
    for (int i = 0; i < 1764; ++i) {
        text += Gbk(DistinctCode(i));
        if ((i + 1) % 200 == 0 || i == 1763) {
            display->DrawText(0, 0, text.c_str(), kWhite, 12, 0);
            text.clear();
        }
    }
    EXPECT_EQ(1764, sub.GetCount());
    const GlyphNode* first = sub.Find(DistinctCode(0));
    const GlyphNode* second = sub.Find(DistinctCode(1));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(0, first->x);
    EXPECT_EQ(0, first->y);
    EXPECT_EQ(12, second->x);
    const GlyphNode* last = sub.Find(DistinctCode(1763));
    ASSERT_NE(nullptr, last);
    // Cells are taken along a row and then down: 1763 = 41 * 42 + 41, the last column of the last
    // row.
    EXPECT_EQ(41 * 12, last->x);
    EXPECT_EQ(41 * 12, last->y);
    EXPECT_EQ(last, sub.MostRecent());
    EXPECT_EQ(first, sub.LeastRecent());

    // A hit moves the first code to the front; the next new code takes the second one's cell.
    display->DrawText(0, 0, Gbk(DistinctCode(0)).c_str(), kWhite, 12, 0);
    // The node pointers from before are compared again here: a hit reorders the nodes but leaves
    // the first code in the same one.
    EXPECT_EQ(first, sub.MostRecent());
    EXPECT_EQ(second, sub.LeastRecent());
    const int fresh = DistinctCode(1764);
    display->DrawText(0, 0, Gbk(fresh).c_str(), kWhite, 12, 0);
    EXPECT_EQ(1764, sub.GetCount());
    EXPECT_EQ(nullptr, sub.Find(DistinctCode(1))) << "the reused cell's old code is forgotten";
    const GlyphNode* reused = sub.Find(fresh);
    ASSERT_NE(nullptr, reused);
    // The second cell's position, which shows that the new code took over that place rather than
    // the first cell's.
    EXPECT_EQ(12, reused->x);
    EXPECT_EQ(0, reused->y);
    EXPECT_EQ(first, sub.Find(DistinctCode(0)));
    Drop();

    // The cell now holds the new glyph, and the refreshed one kept its own.
    const harness::CpuImage image = Frame([&] {
        // Both codes are cached by now, so this draw takes no new cell. A full-width glyph
        // advances 12 pixels, which puts the second one at x = 22.
        display->DrawText(10, 10, (Gbk(fresh) + Gbk(DistinctCode(0))).c_str(), kWhite, 12, 0);
    });
    EXPECT_EQ(fresh, GlyphAt(image, 10, 10).code);
    EXPECT_EQ(DistinctCode(0), GlyphAt(image, 22, 10).code);
    EXPECT_EQ(1764, sub.GetCount());
}

// A glyph's key is its code plus the style shifted left by 16, so 'A' in style 1 is 0x10041. Cell
// sizes need no place in the key, since each has a sub-cache of its own.
TEST_F(GlyphCacheTest, StylesAndFacesTakeCellsOfTheirOwn)
{
    GlyphCache& cache = TheGlyphCache();
    display->SetFontStyle(0);
    display->DrawText(0, 0, "A", kWhite, 12, 0);
    display->SetFontStyle(1);
    display->DrawText(0, 0, "A", kWhite, 12, 0);
    // The 0x20 flag draws with style 2 whatever SetFontStyle chose, and its glyph lands in the
    // 14-pixel sub-cache.
    display->DrawText(0, 0, "A", kWhite, 12, 0x20);
    display->DrawText(0, 0, "A", kWhite, 16, 0);
    display->SetFontStyle(0);
    // The repeated letter is a hit on the cell the first one took, so this string adds one cell
    // and the 16-pixel count ends at 2.
    display->DrawText(0, 0, "AA", kWhite, 16, 0);
    EXPECT_EQ(2, cache.SubCache(0).GetCount());
    EXPECT_NE(nullptr, cache.SubCache(0).Find('A'));
    EXPECT_NE(nullptr, cache.SubCache(0).Find('A' + (1 << 16)));
    EXPECT_EQ(1, cache.SubCache(1).GetCount());
    const GlyphNode* outlined = cache.SubCache(1).Find('A' + (2 << 16));
    ASSERT_NE(nullptr, outlined);
    // The 12-pixel glyph with one more pixel on each side.
    EXPECT_EQ(14, outlined->width);
    EXPECT_EQ(14, outlined->height);
    EXPECT_EQ(2, cache.SubCache(2).GetCount());
    EXPECT_EQ(16, cache.SubCache(2).Find('A')->width);
    Drop();
}

// Text is drawn in two sizes first, so that the counts checked after Destroy fall back to 0 from
// something.
TEST_F(GlyphCacheTest, ANewDeviceGetsTexturesOfItsOwn)
{
    display->DrawText(0, 0, "abc", kWhite, 12, 0);
    display->DrawText(0, 0, "abc", kWhite, 16, 0);
    Drop();
    display->Destroy();
    for (int i = 0; i < GlyphCache::kSubCaches; ++i) {
        EXPECT_EQ(0, TheGlyphCache().SubCache(i).GetTexture()) << "sub-cache " << i;
        EXPECT_EQ(0, TheGlyphCache().SubCache(i).GetCount()) << "sub-cache " << i;
    }
    EXPECT_EQ(0, TextureManager().GetLiveCount());

    Recreate();
    // A texture of the caller's, made before any text: text never writes into it.
    const TextureHandle mine =
        display->CreateTexture(512, 512, PIXEL_FORMAT_A4R4G4B4, false, D3DPOOL_MANAGED);
    ASSERT_NE(0, mine);
    // Had a sub-cache kept a handle from the old device, that number could now stand for the
    // caller's texture, and glyphs would be written into it.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(mine, TheGlyphCache().SubCache(i).GetTexture());
    const harness::CpuImage image = Frame([&] {
        display->DrawText(30, 30, "abc", kWhite, 12, 0);
        display->DrawText(30, 60, "abc", kWhite, 16, 0);
    });
    EXPECT_EQ('a', GlyphAt(image, 30, 30).code);
    // Single-byte glyphs advance half a cell: 6 pixels here, and 8 for the 16-pixel text, whose
    // 'b' is therefore at 38.
    EXPECT_EQ('b', GlyphAt(image, 36, 30).code);
    FoundGlyph large = GlyphAt(image, 38, 60, kBlack, 16);
    EXPECT_EQ('b', large.code);
    EXPECT_EQ(kFace16, large.face);
    EXPECT_EQ(0, display->ReleaseTexture(mine));
}

// Missing atlases must not stop the device from being created: CreateWindowed still returns S_OK,
// the fonts stay unusable, and text calls leave the sprite queue empty.
TEST(GlyphCacheWithoutAtlases, FontsThatFailedDrawNothingAndMakeNoTexture)
{
    // A folder without "resbin": every atlas fails to open.
    harness::MessageBoxWatcher boxes;
    harness::TempFolder empty(L"velumbra_no_atlases");
    harness::TestWindow window(128, 128);
    CDisplayD3D9 display;
    {
        // The atlas paths are relative and are opened during creation, so the empty folder needs
        // to be current just for this block.
        CurrentFolder inEmpty(empty.Path());
        ASSERT_EQ(S_OK, display.CreateWindowed(window.Handle(), 128, 128));
    }
    for (int i = 0; i < GlyphCache::kSubCaches; ++i)
        EXPECT_EQ(0, TheGlyphCache().SubCache(i).GetTexture()) << "sub-cache " << i;
    EXPECT_EQ(0, TextureManager().GetLiveCount());
    display.DrawText(0, 0, "abc", kWhite, 12, 0);
    display.DrawText(0, 0, "abc", kWhite, 12, 0x20);
    display.DrawText(0, 0, "abc", kWhite, 16, 0);
    display.DrawTextBox(0, 0, 100, 100, "abc", 12, 0, kWhite, 0);
    EXPECT_EQ(0, display.GetSpriteRender()->Queue().CommandCount());
    display.Destroy();
    // The watcher was set up before the device, so it covers creation as well: failed fonts raise
    // no message box.
    EXPECT_TRUE(boxes.Seen().empty());
}

} // namespace

namespace {

// Here the sub-caches do have textures, so a refused draw comes from the font's own state and not
// from a missing texture.
TEST_F(GlyphCacheTest, FontsOnAFailedOrReleasedReaderDrawNothing)
{
    // With a device, a cache texture is there for every cell size of the table.
    const FontTableRow missing = {"no such atlas.bmp", 12, &kGbkCodeRange};
    XFontD3D owner;
    EXPECT_EQ(1, owner.Init(0, 512, &missing, nullptr));
    XFontD3D sharing;
    EXPECT_EQ(1, sharing.Init(2, 512, &missing, owner.GetReader()))
        << "a font sharing a reader whose atlas failed cannot draw either";
    EXPECT_EQ(-1, sharing.GetStyle());
    EXPECT_EQ(1, sharing.DrawText(display.get(), 0, 0, "abc", kWhite, 1.0f));

    // A font made from the fixture draws until it is released, then draws nothing.
    CurrentFolder inFixtures(Fixtures().Path());
    XFontD3D font;
    ASSERT_EQ(0, font.Init(0, 512, &kFontTable[kFontGbk12], nullptr));
    XFontD3D outlined;
    // Shares the first font's reader instead of opening the file again, and is released before the
    // font that owns it.
    ASSERT_EQ(0, outlined.Init(2, 512, &kFontTable[kFontGbk12], font.GetReader()));
    EXPECT_EQ(0, font.DrawText(display.get(), 0, 0, "abc", kWhite, 1.0f));
    EXPECT_EQ(0, outlined.DrawText(display.get(), 0, 0, "abc", kWhite, 1.0f));
    // Three letters from each of the two fonts. The same 6 after the release shows that the
    // refused draws staged nothing.
    EXPECT_EQ(6, StagedQuads());
    outlined.Release();
    font.Release();
    EXPECT_EQ(1, font.DrawText(display.get(), 0, 0, "abc", kWhite, 1.0f));
    EXPECT_EQ(1, outlined.DrawText(display.get(), 0, 0, "abc", kWhite, 1.0f));
    EXPECT_EQ(6, StagedQuads());
    Drop();
}

} // namespace

namespace {

// Uses deletion as the probe for open files: it has to fail for each atlas while the device lives
// and succeed after Destroy.
TEST(GlyphCacheOwnAtlases, DestroyClosesEveryAtlas)
{
    // Atlases of this test's own, so that it may delete them: a file that a reader keeps open
    // cannot be deleted.
    harness::MessageBoxWatcher boxes;
    harness::TempFolder folder(L"velumbra_text_closing");
    std::vector<std::wstring> atlases;
    for (int row : {kFontGbk12, kFontGbk16, kFontGbk12Y, kFontGbk16Y}) {
        const char* file = kFontTable[row].pszAtlasFile;
        const std::wstring relative(file, file + std::strlen(file));
        ASSERT_TRUE(folder.WriteFile(relative,
                                     BytesOf(MakeAtlasFile(FixtureFolder::LayoutOf(row)))));
        // Full paths, so the deletions below still find the files once the current folder has been
        // restored.
        atlases.push_back(folder.PathOf(relative));
    }
    harness::TestWindow window(128, 128);
    CDisplayD3D9 display;
    {
        CurrentFolder inFolder(folder.Path());
        ASSERT_EQ(S_OK, display.CreateWindowed(window.Handle(), 128, 128));
    }
    // This also proves that the device opened all four files; without it, the deletions after
    // Destroy would succeed even for an atlas that was never read.
    for (const std::wstring& atlas : atlases)
        EXPECT_FALSE(DeleteFileW(atlas.c_str())) << "open while the device lives";
    display.Destroy();
    for (const std::wstring& atlas : atlases)
        EXPECT_TRUE(DeleteFileW(atlas.c_str())) << "closed when the device goes";
    // Drawing after Destroy must be harmless: the fonts have lost their readers, so nothing
    // reaches the queue.
    display.DrawText(0, 0, "abc", kWhite, 12, 0);
    display.DrawText(0, 0, "abc", kWhite, 12, 0x20);
    display.DrawText(0, 0, "abc", kWhite, 16, 0);
    EXPECT_EQ(0, display.GetSpriteRender()->Queue().CommandCount());
    EXPECT_TRUE(boxes.Seen().empty());
}

} // namespace
