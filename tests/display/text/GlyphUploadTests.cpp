// When glyph cells reach the device: a frame that brings more new glyphs than a cache texture
// holds, a glyph evicted and brought back within one frame, and draws that reach the device
// in the middle of a frame (an explicit flush, the batcher's in-line flush, a host callback)
// all read every cell as the cache holds it at that draw.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/sprites/SpriteQueue.h"
#include "harness/support/FailureImages.h"
#include "TextFixture.h"

using namespace texttest;

namespace {

// The i-th full-width code of a run of distinct GBK codes.
int DistinctCode(int i)
{
    return (0xB0 + i / 94) << 8 | (0xA1 + i % 94);
}

std::string Gbk(int code)
{
    return std::string(1, static_cast<char>(code >> 8)) + static_cast<char>(code & 0xFF);
}

// The distinct codes first .. first + count - 1 as one GBK string.
std::string CodeRun(int first, int count)
{
    std::string text;
    for (int i = first; i < first + count; ++i)
        text += Gbk(DistinctCode(i));
    return text;
}

// Draws the codes first .. first + count - 1 off the target, in strings of at most 200.
void DrawUnseen(CDisplayD3D9* display, int first, int count, int size, DWORD flags)
{
    for (int i = first; i < first + count; i += 200)
        display->DrawText(0, -100, CodeRun(i, std::min(200, first + count - i)).c_str(), kWhite,
                          size, flags);
}

// One face of the cases: the size and flags that choose it, its cache texture's capacity,
// the glyph cell as drawn and where the fixture's marks sit inside it.
struct Face {
    int size;
    DWORD flags;
    int subCache;
    int capacity;
    int cell;    // the cell of the fixture glyph: its marks' square
    int shift;   // the glyph inside an outlined quad
    const char* what;
};

constexpr Face kFaces[] = {
    {12, 0, 0, 1764, 12, 0, "12 pixels"},
    {16, 0, 2, 1024, 16, 0, "16 pixels"},
    {12, 0x20, 1, 1296, 12, 1, "12 pixels outlined"},
};

std::vector<int> Codes(std::initializer_list<int> indices)
{
    std::vector<int> codes;
    for (int i : indices)
        codes.push_back(DistinctCode(i));
    return codes;
}

class GlyphUploadTest : public TextDisplayTest {
protected:
    // The codes that the glyphs of a line show, decoded from the frame.
    static std::vector<int> LineCodes(const harness::CpuImage& image, const Face& face, int y,
                                      int count)
    {
        std::vector<int> codes;
        for (int i = 0; i < count; ++i)
            codes.push_back(GlyphAt(image, 4 + i * face.size + face.shift, y + face.shift,
                                    kBlack, face.cell)
                                .code);
        return codes;
    }
};

TEST_F(GlyphUploadTest, AFrameOfMoreNewGlyphsThanACacheHoldsDrawsEachQuadFromItsCellsLastGlyph)
{
    // The frame draws capacity + 1.5 lines of distinct codes in order, so that code
    // capacity + i takes the cell of code i. Quads queued before a cell changed hands show its
    // new glyph when the batch is drawn, as every quad shows what its cell holds then. Lines
    // from the middle and the end of the run show cells all over the texture.
    for (const Face& face : kFaces) {
        SCOPED_TRACE(face.what);
        const int line = 240 / face.size;   // glyphs on one line
        const int capacity = face.capacity;
        const int middle = capacity / 2;
        const int last = capacity - line;
        const int y[6] = {8, 28, 50, 70, 100, 120};
        const auto drawLate = [&] {
            display->DrawText(4, y[2], CodeRun(middle, line).c_str(), kWhite, face.size,
                              face.flags);
            display->DrawText(4, y[3], CodeRun(last, line).c_str(), kWhite, face.size,
                              face.flags);
            display->DrawText(4, y[4], CodeRun(capacity, line).c_str(), kWhite, face.size,
                              face.flags);
            display->DrawText(4, y[5], CodeRun(capacity + line, line / 2).c_str(), kWhite,
                              face.size, face.flags);
        };
        const harness::CpuImage image = Frame([&] {
            display->DrawText(4, y[0], CodeRun(0, line).c_str(), kWhite, face.size, face.flags);
            display->DrawText(4, y[1], CodeRun(line, line).c_str(), kWhite, face.size,
                              face.flags);
            DrawUnseen(display.get(), 2 * line, middle - 2 * line, face.size, face.flags);
            display->DrawText(4, y[2], CodeRun(middle, line).c_str(), kWhite, face.size,
                              face.flags);
            DrawUnseen(display.get(), middle + line, last - middle - line, face.size,
                       face.flags);
            display->DrawText(4, y[3], CodeRun(last, line).c_str(), kWhite, face.size,
                              face.flags);
            display->DrawText(4, y[4], CodeRun(capacity, line).c_str(), kWhite, face.size,
                              face.flags);
            display->DrawText(4, y[5], CodeRun(capacity + line, line / 2).c_str(), kWhite,
                              face.size, face.flags);
        });
        const GlyphSubCache& sub = TheGlyphCache().SubCache(face.subCache);
        EXPECT_EQ(capacity, sub.GetCount());
        const int style = face.flags ? 2 << 16 : 0;
        EXPECT_EQ(nullptr, sub.Find(DistinctCode(0) + style));
        ASSERT_NE(nullptr, sub.Find(DistinctCode(capacity - 1) + style));
        EXPECT_EQ((sub.GetCellsPerRow() - 1) * sub.GetCellSize(),
                  sub.Find(DistinctCode(capacity - 1) + style)->y)
            << "the last line comes from the texture's last row of cells";

        // Each glyph as its cell holds it at the end of the frame.
        std::vector<int> expected[6];
        for (int i = 0; i < line; ++i) {
            expected[0].push_back(DistinctCode(capacity + i));
            expected[1].push_back(DistinctCode(i < line / 2 ? capacity + line + i : line + i));
            expected[2].push_back(DistinctCode(middle + i));
            expected[3].push_back(DistinctCode(last + i));
            expected[4].push_back(DistinctCode(capacity + i));
        }
        for (int i = 0; i < line / 2; ++i)
            expected[5].push_back(DistinctCode(capacity + line + i));
        for (int l = 0; l < 6; ++l)
            EXPECT_EQ(expected[l],
                      LineCodes(image, face, y[l], static_cast<int>(expected[l].size())))
                << "line " << l;

        // Pixel for pixel what a frame draws that shows those glyphs from a fresh cache.
        std::string shown[2];
        for (int l = 0; l < 2; ++l)
            for (int code : expected[l])
                shown[l] += Gbk(code);
        Recreate();
        const harness::CpuImage reference = Frame([&] {
            display->DrawText(4, y[0], shown[0].c_str(), kWhite, face.size, face.flags);
            display->DrawText(4, y[1], shown[1].c_str(), kWhite, face.size, face.flags);
            drawLate();
        });
        EXPECT_TRUE(harness::ImageNear(image, reference, 0, true));
    }
}

TEST_F(GlyphUploadTest, AGlyphEvictedAndBroughtBackInOneFrameTakesTheLeastRecentCell)
{
    GlyphSubCache& sub = TheGlyphCache().SubCache(0);
    const int capacity = sub.GetCapacity();
    const int fresh = capacity;   // the first code that finds the texture full
    const harness::CpuImage image = Frame([&] {
        display->DrawText(4, 10, CodeRun(0, 4).c_str(), kWhite, 12, 0);
        DrawUnseen(display.get(), 4, capacity - 4, 12, 0);
        // The new code takes code 0's cell; code 0 comes back into code 1's, code 1 into
        // code 2's.
        display->DrawText(4, 40, (Gbk(DistinctCode(fresh)) + CodeRun(0, 2)).c_str(), kWhite, 12, 0);
    });
    const GlyphNode* newcomer = sub.Find(DistinctCode(fresh));
    const GlyphNode* back = sub.Find(DistinctCode(0));
    const GlyphNode* second = sub.Find(DistinctCode(1));
    ASSERT_NE(nullptr, newcomer);
    ASSERT_NE(nullptr, back);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(0, newcomer->x);
    EXPECT_EQ(12, back->x);
    EXPECT_EQ(24, second->x);
    EXPECT_EQ(0, back->y);
    EXPECT_EQ(nullptr, sub.Find(DistinctCode(2))) << "its cell went to code 1";
    EXPECT_EQ(second, sub.MostRecent());
    EXPECT_EQ(capacity, sub.GetCount());

    const Face& face = kFaces[0];
    EXPECT_EQ(Codes({fresh, 0, 1, 3}), LineCodes(image, face, 10, 4))
        << "the early quads show what their cells hold at the end";
    EXPECT_EQ(Codes({fresh, 0, 1}), LineCodes(image, face, 40, 3));
}

TEST_F(GlyphUploadTest, DrawsInTheMiddleOfAFrameReadTheirCellsAsTheyStand)
{
    const Face& face = kFaces[0];
    int next = 0;   // every case draws codes that the cache has not met

    // An explicit flush draws the first line at once; the second follows at the end.
    harness::CpuImage image = Frame([&] {
        display->DrawText(4, 10, CodeRun(next, 8).c_str(), kWhite, 12, 0);
        display->Flush();
        display->DrawText(4, 30, CodeRun(next + 8, 8).c_str(), kWhite, 12, 0);
    });
    std::vector<int> first, later;
    for (int i = 0; i < 8; ++i) {
        first.push_back(DistinctCode(next + i));
        later.push_back(DistinctCode(next + 8 + i));
    }
    EXPECT_EQ(first, LineCodes(image, face, 10, 8)) << "flushed";
    EXPECT_EQ(later, LineCodes(image, face, 30, 8)) << "at the end of the scene";
    next += 16;

    // The staging array fills behind the text: the batcher flushes in line, text included.
    image = Frame([&] {
        display->DrawText(4, 10, CodeRun(next, 8).c_str(), kWhite, 12, 0);
        for (int i = 0; i <= SpriteQueue::kMaxVertices / 4; ++i)
            display->FillRect(-50, -50, 4, 4, kRed);
        EXPECT_LT(Queue().StagedVertexCount(), 100) << "flushed in line";
        display->DrawText(4, 30, CodeRun(next + 8, 8).c_str(), kWhite, 12, 0);
    });
    for (int i = 0; i < 8; ++i) {
        first[static_cast<size_t>(i)] = DistinctCode(next + i);
        later[static_cast<size_t>(i)] = DistinctCode(next + 8 + i);
    }
    EXPECT_EQ(first, LineCodes(image, face, 10, 8)) << "flushed in line";
    EXPECT_EQ(later, LineCodes(image, face, 30, 8));
    next += 16;

    // A host callback draws text while the batch replays; its quads are drawn right after it,
    // before the text queued behind the callback.
    struct DrawsText final : IDisplayCommand {
        CDisplayD3D9* display = nullptr;
        std::string text;
        void Execute() override { display->DrawText(4, 50, text.c_str(), kWhite, 12, 0); }
    } callback;
    callback.display = display.get();
    callback.text = CodeRun(next, 8);
    image = Frame([&] {
        display->DrawText(4, 10, CodeRun(next + 8, 8).c_str(), kWhite, 12, 0);
        display->QueueCommand(&callback);
        display->DrawText(4, 30, CodeRun(next + 16, 8).c_str(), kWhite, 12, 0);
    });
    std::vector<int> fromCallback;
    for (int i = 0; i < 8; ++i) {
        fromCallback.push_back(DistinctCode(next + i));
        first[static_cast<size_t>(i)] = DistinctCode(next + 8 + i);
        later[static_cast<size_t>(i)] = DistinctCode(next + 16 + i);
    }
    EXPECT_EQ(fromCallback, LineCodes(image, face, 50, 8)) << "drawn by the callback";
    EXPECT_EQ(first, LineCodes(image, face, 10, 8));
    EXPECT_EQ(later, LineCodes(image, face, 30, 8));
}

TEST_F(GlyphUploadTest, ACellTakenOverInTheMiddleOfAFrameIsDrawnWithItsNewGlyph)
{
    // The texture is full; a flush draws a line, then the line's first cells change hands
    // and a second flush draws the newcomers, which must not show the cells' old glyphs.
    GlyphSubCache& sub = TheGlyphCache().SubCache(0);
    const int capacity = sub.GetCapacity();
    const Face& face = kFaces[0];
    const harness::CpuImage image = Frame([&] {
        display->DrawText(4, 10, CodeRun(0, 8).c_str(), kWhite, 12, 0);
        DrawUnseen(display.get(), 8, capacity - 8, 12, 0);
        display->Flush();
        display->DrawText(4, 30, CodeRun(capacity, 4).c_str(), kWhite, 12, 0);
        display->Flush();
    });
    EXPECT_EQ(Codes({0, 1, 2, 3, 4, 5, 6, 7}), LineCodes(image, face, 10, 8))
        << "drawn before their cells changed hands";
    EXPECT_EQ(Codes({capacity, capacity + 1, capacity + 2, capacity + 3}),
              LineCodes(image, face, 30, 4));
    EXPECT_EQ(0, sub.Find(DistinctCode(capacity))->x);
}

} // namespace
