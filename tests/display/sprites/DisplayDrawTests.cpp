// The immediate drawing slots of the display: what each queues in the batcher (checked on the
// staged vertices and commands) and what reaches the pixels of the back buffer and of texture
// targets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "display/DisplayFixture.h"
#include "display/sprites/ImageQuad.h"
#include "display/sprites/SpriteQueue.h"
#include "display/textures/D3DTextureManager.h"
#include "math/CpuFeatures.h"
#include "SpriteFakes.h"

using namespace sprites_test;

namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kBlack = 0xFF000000;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
// The missing-texture tests rest on the pool not having given out this handle.
constexpr TextureHandle kNoTexture = 9999;

// Draw calls only stage vertices and commands until a flush, so a test can check them through
// Queue and Staged without drawing anything. Tests that need real pixels wrap their draws in Frame
// instead.
class DisplayDrawTest : public displaytest::DisplayTest {
protected:
    // Calls pixel once for each texel of level 0 and writes the result through a lock. The handle
    // is 0 when the pool has no texture for it.
    TextureHandle MakeTexture(int width, int height,
                              const std::function<D3DCOLOR(int, int)>& pixel)
    {
        // Managed textures can be locked directly and keep their contents over a device reset,
        // which the test that draws the same image before and after a reset depends on.
        const TextureHandle handle =
            display->CreateTexture(width, height, PIXEL_FORMAT_A8R8G8B8, false, D3DPOOL_MANAGED);
        CD3DTexture* texture = TextureManager().GetTexture(handle);
        if (!texture)
            return 0;
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(texture->GetTexture()->LockRect(0, &locked, nullptr, 0))) {
            for (int y = 0; y < height; ++y) {
                // Rows lie Pitch bytes apart, which may be more than width * 4, so the row address
                // is worked out in bytes before the cast.
                D3DCOLOR* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) +
                                                            y * locked.Pitch);
                for (int x = 0; x < width; ++x)
                    row[x] = pixel(x, y);
            }
            texture->GetTexture()->UnlockRect(0);
        }
        return handle;
    }
    TextureHandle Solid(int width, int height, D3DCOLOR color)
    {
        return MakeTexture(width, height, [color](int, int) { return color; });
    }
    // The handle must name a texture in the pool, since the result of GetTexture is dereferenced
    // directly.
    IDirect3DTexture9* D3DTextureOf(TextureHandle handle)
    {
        return TextureManager().GetTexture(handle)->GetTexture();
    }

    const SpriteQueue& Queue() const { return display->GetSpriteRender()->Queue(); }
    // All commands share one vertex array; nFirst is where this command's part begins, so index 0
    // of the result is its first vertex.
    const SpriteVertex* Staged(int command) const
    {
        return Queue().StagedVertices() + Queue().Command(command).nFirst;
    }
    // Starting a new batch throws away what is staged without drawing it. The next draw then opens
    // command 0 again and cannot join one left by an earlier case.
    void Drop() { display->GetSpriteRender()->BeginBatch(); }

};

// Corners come as x, y pairs in the order top left, top right, bottom right, bottom left of the
// unmirrored image. The tolerance absorbs rounding in rotated positions, while z has to be exactly
// 0.
void ExpectCorners(const SpriteVertex* v, const float (&xy)[8], float tolerance = 1e-3f)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(xy[2 * i], v[i].x, tolerance) << "corner " << i;
        EXPECT_NEAR(xy[2 * i + 1], v[i].y, tolerance) << "corner " << i;
        EXPECT_EQ(0.0f, v[i].z);
    }
}

// Spreads the two edges of each axis over the four vertices in the same corner order as
// ExpectCorners. Mirroring moves positions and not coordinates, so a mirrored image still expects
// left at vertex 0.
void ExpectStageZero(const SpriteVertex* v, float left, float top, float right, float bottom)
{
    const float us[4] = {left, right, right, left};
    const float vs[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(us[i], v[i].u0) << "corner " << i;
        EXPECT_FLOAT_EQ(vs[i], v[i].v0) << "corner " << i;
    }
}

// --- image quads --------------------------------------------------------------------------------

TEST_F(DisplayDrawTest, AMirroredImageTurnsAboutItsOrigin)
{
    const TextureHandle image = Solid(64, 32, kRed);
    display->SetOrigin(32, 16);
    display->DrawImage(100, 50, image, 0x100, 0xFF123456);
    ASSERT_EQ(1, Queue().CommandCount());
    const SpriteCommand& command = Queue().Command(0);
    EXPECT_EQ(eSpriteQuads, command.nType);
    EXPECT_EQ(0u, command.dwBlend) << "only the low byte of the flags is the blend word";
    // Unmirrored, the image would span 100 - 32 = 68 to 132 across and 34 to 66 down. Mirroring
    // reflects it about x = 100; with the origin in the centre the area stays the same, but vertex
    // 0 moves from 68 to 132.
    const float mirrored[8] = {132, 34, 68, 34, 68, 66, 132, 66};
    ExpectCorners(Staged(0), mirrored);
    ExpectStageZero(Staged(0), 0, 0, 1, 1);
    EXPECT_EQ(0xFF123456u, Staged(0)[2].diffuse);

    display->DrawImage(100, 50, image, 0x271, kWhite);   // vertically, blend word 0x71
    const float flipped[8] = {68, 66, 132, 66, 132, 34, 68, 34};
    // A different blend word cannot join the open command, so this image gets a command of its
    // own.
    ASSERT_EQ(2, Queue().CommandCount());
    EXPECT_EQ(0x71u, Queue().Command(1).dwBlend);
    ExpectCorners(Staged(1), flipped);
}

// Image draws of one texture and blend word join while the clip rectangle stays as the open
// command took it, and only then, whatever was done to the clip in between: draws that follow
// one another quickly join without comparing rectangles, which a change must stop.
TEST_F(DisplayDrawTest, TheClipRectangleDecidesWhetherImagesJoin)
{
    // The SSE switch outlives the test, and a failed ASSERT returns early, so a destructor puts it
    // back on every way out.
    struct Restore {
        ~Restore() { SetImageQuadsSseForTests(true); }
    } restore;
    const TextureHandle image = Solid(8, 8, kRed);
    const D3DVIEWPORT9 whole = {0, 0, kWidth, kHeight, 0.0f, 1.0f};
    const D3DVIEWPORT9 inner = {4, 4, 32, 32, 0.0f, 1.0f};
    auto set = [this](const D3DVIEWPORT9& v, int minZ, int maxZ) {
        display->SetClipRect(static_cast<int>(v.X), static_cast<int>(v.Y),
                             static_cast<int>(v.Width), static_cast<int>(v.Height), minZ, maxZ);
    };
    struct Case {
        const char* what;
        std::function<void()> between;          // between the first draw and the last
        std::vector<D3DVIEWPORT9> commands;     // the rectangles the commands took
        // The total over all commands; it also locates the last quad, which starts at vertex 4 *
        // (quads - 1).
        int quads;
    };
    // What counts is the rectangle in force at the next draw, compared with that of the open
    // command alone. Going to inner and back without drawing leaves one command. A draw under
    // inner closes the first, so the return to whole opens a third although its rectangle equals
    // the first one. The depth range plays no part in the comparison.
    const Case cases[] = {
        {"nothing", [] {}, {whole}, 2},
        {"another rectangle", [&] { set(inner, 0, 1); }, {whole, inner}, 2},
        {"the same rectangle again", [&] { set(whole, 0, 1); }, {whole}, 2},
        {"only the depth range", [&] { set(whole, 1, 1); }, {whole}, 2},
        {"another rectangle and back", [&] { set(inner, 0, 1); set(whole, 0, 1); }, {whole}, 2},
        {"another rectangle with a draw under it, and back",
         [&] {
             set(inner, 0, 1);
             display->DrawImage(3, 4, image, 0, kWhite);
             set(whole, 0, 1);
         },
         {whole, inner, whole}, 3},
        {"a clip pushed, narrowed and popped",
         [&] {
             // Each of the two push calls needs its own pop before the whole rectangle is in force
             // again.
             display->PushClip();
             display->PushClipIntersect(4, 4, 32, 32, 0, 1);
             display->PopClip();
             display->PopClip();
         },
         {whole}, 2},
        {"a clip pushed and narrowed",
         [&] {
             // Both entries stay pushed on purpose, so that the last draw sees the narrowed clip;
             // the two pops at the end of the loop body take them off before the next case.
             display->PushClip();
             display->PushClipIntersect(4, 4, 32, 32, 0, 1);
         },
         {whole, inner}, 2},
    };
    for (bool sse : {true, false}) {
        SCOPED_TRACE(sse ? "the SSE way" : "the plain way");
        // On a processor without SSE only the plain way is run.
        if (sse && !GetCpuFeatures()->sse)
            continue;
        SetImageQuadsSseForTests(sse);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            set(whole, 0, 1);
            // The first image sits at (1, 2) and the last at (5, 6), so the corner check at the
            // end can tell which quad it found.
            display->DrawImage(1, 2, image, 0, kWhite);
            c.between();
            display->DrawImage(5, 6, image, 0, kWhite);
            ASSERT_EQ(static_cast<int>(c.commands.size()), Queue().CommandCount());
            int quads = 0;
            for (int i = 0; i < Queue().CommandCount(); ++i) {
                const D3DVIEWPORT9& taken = Queue().Command(i).Viewport;
                EXPECT_TRUE(SpriteQueue::SameRectangle(c.commands[static_cast<size_t>(i)], taken))
                    << "command " << i << " took " << taken.X << ", " << taken.Y << ", "
                    << taken.Width << " x " << taken.Height;
                quads += Queue().Command(i).nCount;
            }
            EXPECT_EQ(c.quads, quads);
            // The 8 x 8 image at (5, 6) ends at (13, 14). Checking the final quad shows that
            // joining appended the right vertices and not merely the right number.
            const float last[8] = {5, 6, 13, 6, 13, 14, 5, 14};
            ExpectCorners(Queue().StagedVertices() + 4 * (c.quads - 1), last);
            Drop();
            display->PopClip();   // more pops than pushes leave the clip as it is
            display->PopClip();
        }
    }
}

TEST_F(DisplayDrawTest, RotatingAndScalingTurnAboutTheOrigin)
{
    const TextureHandle image = Solid(64, 32, kRed);
    // The scale starts at 0: the transform flag draws a quad of no size.
    display->DrawImage(10, 20, image, 0x400, kWhite);
    const float point[8] = {10, 20, 10, 20, 10, 20, 10, 20};
    ExpectCorners(Staged(0), point);
    Drop();

    display->SetScale(0.5f, 2.0f);
    display->SetOrigin(32, 16);
    display->DrawImage(100, 50, image, 0x800, kWhite);
    // The origin is scaled along with the image: (32, 16) becomes (16, 32), so the quad starts at
    // (84, 18) and measures 32 x 64. Flag 0x800 selects the transform just as 0x400 does.
    const float scaled[8] = {84, 18, 116, 18, 116, 82, 84, 82};
    ExpectCorners(Staged(0), scaled);
    Drop();

    // 90 degrees clockwise on the screen (y grows downwards).
    display->SetScale(1, 1);
    // Origin, scale and rotation outlast a draw and also Drop, so the values of the previous step
    // have to be replaced before the next one.
    display->SetOrigin(0, 0);
    display->SetRotation(90);
    display->DrawImage(100, 50, image, 0x400, kWhite);
    // A quarter turn takes an offset (x, y) to (-y, x). The top right corner at (64, 0) goes to
    // (0, 64) and lands on (100, 114); the bottom right at (64, 32) goes to (-32, 64) and lands on
    // (68, 114).
    const float turned[8] = {100, 50, 100, 114, 68, 114, 68, 50};
    ExpectCorners(Staged(0), turned);
}

// A 64 x 32 image drawn at (100, 50) through the transform, with both mirror flags.
struct TransformedCase {
    const char* what;
    DWORD flags;
    // Handed to the display's setters before the draw; positive degrees turn clockwise on the
    // screen.
    float originX, originY, scaleX, scaleY, degrees;
    float corners[8];
};

// The flags join a transform bit, 0x400 or 0x800, with 0x100 for across and 0x200 for down, so
// 0xB00 asks for both mirrors. Mirroring negates the offset from the origin. In the last row the
// offsets across run from -8 to 56; negated they are 8 and -56, which puts the corners at 108 and
// 44.
const TransformedCase kTransformedCases[] = {
    {"plain", 0x400, 32, 16, 0.5f, 2, 0, {84, 18, 116, 18, 116, 82, 84, 82}},
    {"mirrored across", 0x500, 32, 16, 0.5f, 2, 0, {116, 18, 84, 18, 84, 82, 116, 82}},
    {"mirrored down", 0x600, 32, 16, 0.5f, 2, 0, {84, 82, 116, 82, 116, 18, 84, 18}},
    {"mirrored both ways", 0xB00, 32, 16, 0.5f, 2, 0, {116, 82, 84, 82, 84, 18, 116, 18}},
    // The mirrored offsets turn with the image: a quarter turn clockwise about (100, 50).
    {"mirrored and turned", 0x500, 0, 0, 1, 1, 90, {100, 50, 100, -14, 68, -14, 68, 50}},
    {"off-centre origin", 0x900, 8, 4, 1, 1, 0, {108, 46, 44, 46, 44, 78, 108, 78}},
};

TEST_F(DisplayDrawTest, TransformedImagesMirrorAboutTheirOrigin)
{
    const TextureHandle image = Solid(64, 32, kRed);
    for (const TransformedCase& c : kTransformedCases) {
        SCOPED_TRACE(c.what);
        // All three settings are written for each case, as any left out would carry over from the
        // case before.
        display->SetOrigin(c.originX, c.originY);
        display->SetScale(c.scaleX, c.scaleY);
        display->SetRotation(c.degrees);
        display->DrawImage(100, 50, image, c.flags, kWhite);
        ASSERT_EQ(1, Queue().CommandCount());
        ExpectCorners(Staged(0), c.corners);
        Drop();
    }
}

TEST_F(DisplayDrawTest, ASourceRectangleIsStretchedOverTheImage)
{
    const TextureHandle image = Solid(64, 64, kRed);
    const RECT source = {0, 0, 16, 16};
    // The source rectangle changes the texture coordinates alone. The quad keeps the full 64 x 64
    // size of the texture, from (5, 6) to (69, 70), and shows the first 16 / 64 = 0.25 of it on
    // each axis.
    display->DrawImageRect(5, 6, image, &source, 0, kWhite, nullptr, nullptr);
    const float whole[8] = {5, 6, 69, 6, 69, 70, 5, 70};
    ExpectCorners(Staged(0), whole);
    ExpectStageZero(Staged(0), 0, 0, 0.25f, 0.25f);
    Drop();

    // The offset is in texels and is added to both edges, so the sampled area moves without
    // changing size. With the source rectangle the right edge is 16.5 / 64; without one it passes
    // the end of the texture, at 64.5 / 64.
    const float offset[2] = {0.5f, 0.25f};
    display->DrawImageRect(0, 0, image, nullptr, 0, kWhite, offset, nullptr);
    ExpectStageZero(Staged(0), 0.5f / 64, 0.25f / 64, 64.5f / 64, 64.25f / 64);
    Drop();
    display->DrawImageRect(0, 0, image, &source, 0, kWhite, offset, nullptr);
    ExpectStageZero(Staged(0), 0.5f / 64, 0.25f / 64, 16.5f / 64, 16.25f / 64);
}

TEST_F(DisplayDrawTest, AnImageDrawCarriesItsProgram)
{
    const TextureHandle image = Solid(8, 8, kRed);
    FakeProgram program;
    // The value 4 marks these constants, so reading it back from the command's pixel entry proves
    // that they came from this program.
    program.pixel.Constants = MakeConstants(4.0f);
    display->DrawImageRect(0, 0, image, nullptr, 0x05, kWhite, nullptr, &program);
    ASSERT_EQ(1, Queue().CommandCount());
    ASSERT_NE(nullptr, Queue().Command(0).PixelEntry.Constants);
    EXPECT_EQ(4.0f, RegisterZero(Queue().Command(0).PixelEntry.Constants));
    EXPECT_EQ(D3DTextureOf(image), Queue().Command(0).Textures[0]);
    Drop();
}

// An unused handle, 0 and a negative one are all dropped before anything is staged, through both
// image calls.
TEST_F(DisplayDrawTest, AHandleThatNamesNoTextureDrawsNoImage)
{
    display->DrawImage(0, 0, kNoTexture, 0, kWhite);
    display->DrawImage(0, 0, 0, 0, kWhite);
    display->DrawImageRect(0, 0, -3, nullptr, 0, kWhite, nullptr, nullptr);
    EXPECT_EQ(0, Queue().CommandCount());
}

TEST(TextureQuad, ATextureWithoutSizeWritesNoCoordinates)
{
    CD3DTexture empty;
    // Coordinates are texels divided by the texture's size, so a size of 0 has to be caught before
    // the division. The value 7 shows that the quad was left untouched, with and without a source
    // rectangle.
    SpriteVertex quad[4] = {};
    for (SpriteVertex& v : quad)
        v.u0 = v.v0 = 7.0f;
    empty.SetQuadUV(quad, nullptr);
    empty.SetQuadUVRect(quad, 0, 0, 4, 4, nullptr);
    for (const SpriteVertex& v : quad) {
        EXPECT_EQ(7.0f, v.u0);
        EXPECT_EQ(7.0f, v.v0);
    }
}

// --- quads with colours -------------------------------------------------------------------------

TEST_F(DisplayDrawTest, VertexColoursArePreparedForTheBlendWord)
{
    // Bit 0x40 of the blend word multiplies the colour by its alpha before staging: with alpha
    // 0x80 the channels FF, 80, 40 become 80, 40, 20. Mode 0x03 replaces the colour with fixed
    // weights and keeps only the alpha. Without colours the alpha is opaque.
    struct Case {
        const char* what;
        DWORD blend;
        bool colors;
        D3DCOLOR in;
        D3DCOLOR out;
    } cases[] = {
        {"as given", 0x00, true, 0x80FF8040, 0x80FF8040},
        {"premultiplied", 0x40, true, 0x80FF8040, 0x80804020},
        {"premultiplied, any mode", 0x47, true, 0x00FFFFFF, 0x00000000},
        {"grey weights with the colour's alpha", 0x03, true, 0x40FF8040, 0x40A5CB8C},
        {"no colours: opaque white", 0x40, false, 0, 0xFFFFFFFF},
        {"no colours, grey: opaque weights", 0x03, false, 0, 0xFFA5CB8C},
    };
    const TextureHandle image = Solid(8, 8, kRed);
    const float corners[8] = {0, 0, 8, 0, 8, 8, 0, 8};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const D3DCOLOR colors[4] = {test.in, test.in, test.in, test.in};
        display->DrawTexturedQuad(corners, image, nullptr, test.blend,
                                  test.colors ? colors : nullptr, nullptr);
        ASSERT_EQ(1, Queue().CommandCount());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(test.out, Staged(0)[i].diffuse);
        // Preparing the colours does not alter the word itself; the command still carries all of
        // it for the blend states.
        EXPECT_EQ(test.blend, Queue().Command(0).dwBlend);
        Drop();

        // The static helper must agree with what the draw staged. Looking at the last of the four
        // entries shows that the whole array was filled.
        D3DCOLOR prepared[4] = {};
        CDisplayD3D9::PrepareVertexColors(4, prepared, test.colors ? colors : nullptr, test.blend);
        EXPECT_EQ(test.out, prepared[3]);
    }
}

TEST_F(DisplayDrawTest, ATexturedQuadTakesItsCornersAndRectangle)
{
    const TextureHandle image = Solid(8, 8, kRed);
    const float corners[8] = {1, 2, 30, 3, 31, 40, 0, 41};
    const float rect[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const D3DCOLOR colors[4] = {kRed, kGreen, kBlue, kWhite};
    // The corners need not form a rectangle and are staged as given. Of the flags 0x1A5 only the
    // low byte 0xA5 reaches the command.
    display->DrawTexturedQuad(corners, image, rect, 0x1A5, colors, nullptr);
    ExpectCorners(Staged(0), corners);
    ExpectStageZero(Staged(0), 0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(kGreen, Staged(0)[1].diffuse);
    EXPECT_EQ(0xA5u, Queue().Command(0).dwBlend);
    Drop();
    display->DrawTexturedQuad(corners, image, nullptr, 0, nullptr, nullptr);
    ExpectStageZero(Staged(0), 0, 0, 1, 1);
    // Without corners nothing is queued, so the count remains at the one command of the draw
    // before.
    display->DrawTexturedQuad(nullptr, image, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(1, Queue().CommandCount());
}

// The fallback is a solid fill of two triangles. Its six vertices take the first colour and ignore
// the other three, and blend word 4 replaces the 0x30 passed in.
TEST_F(DisplayDrawTest, WithoutATextureAQuadIsFilledInItsFirstColour)
{
    const float corners[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    const D3DCOLOR colors[4] = {kGreen, kRed, kRed, kRed};
    display->DrawTexturedQuad(corners, kNoTexture, nullptr, 0x30, colors, nullptr);
    ASSERT_EQ(1, Queue().CommandCount());
    const SpriteCommand& fill = Queue().Command(0);
    EXPECT_EQ(eSpriteTriangles, fill.nType);
    EXPECT_EQ(2, fill.nCount);
    EXPECT_EQ(4u, fill.dwBlend);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(kGreen, Staged(0)[i].diffuse);
    Drop();
    // With neither texture nor colours the fill is opaque white.
    display->DrawTexturedQuad(corners, kNoTexture, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(kWhite, Staged(0)[0].diffuse);
}

TEST_F(DisplayDrawTest, AQuadFanIsFourTrianglesAroundTheCentre)
{
    const TextureHandle image = Solid(8, 8, kRed);
    // No parallelogram: the midpoint of the top-right and bottom-left corners (10, 5) is not
    // that of the other diagonal (15, 10).
    const float corners[8] = {0, 0, 20, 0, 30, 20, 0, 10};
    const float rect[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    const D3DCOLOR colors[4] = {kRed, kGreen, kBlue, kBlack};
    display->DrawQuadFan(corners, image, rect, 0x02, colors, nullptr);
    ASSERT_EQ(1, Queue().CommandCount()) << "the four triangles join";
    EXPECT_EQ(eSpriteTriangles, Queue().Command(0).nType);
    EXPECT_EQ(4, Queue().Command(0).nCount);
    const SpriteVertex* v = Staged(0);
    // The centre closes the first triangle, hence index 2. Its position is the middle of the
    // corners (20, 0) and (0, 10) alone, its coordinates are the middle of the rectangle, (0.5 +
    // 1) / 2 = 0.75, and its colour is white whatever the corners carry.
    const SpriteVertex& centre = v[2];
    EXPECT_FLOAT_EQ(10.0f, centre.x);
    EXPECT_FLOAT_EQ(5.0f, centre.y);
    EXPECT_FLOAT_EQ(0.75f, centre.u0);
    EXPECT_FLOAT_EQ(0.75f, centre.v0);
    EXPECT_EQ(kWhite, centre.diffuse);
    // (top left, top right, centre), (top right, bottom right, centre),
    // (bottom left, centre, bottom right), (bottom left, top left, centre)
    const D3DCOLOR order[12] = {kRed,   kGreen, kWhite, kGreen, kBlue, kWhite,
                                kBlack, kWhite, kBlue,  kBlack, kRed,  kWhite};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(order[i], v[i].diffuse) << "vertex " << i;
    Drop();
    display->DrawQuadFan(corners, image, nullptr, 0, nullptr, nullptr);
    EXPECT_FLOAT_EQ(0.5f, Staged(0)[2].u0) << "half the whole image";
}

TEST_F(DisplayDrawTest, ABatchOfQuadsStopsAtTheLimit)
{
    const TextureHandle image = Solid(8, 8, kRed);
    std::vector<float> corners(2000 * 8, 1.0f);
    // Quads past the limit are left out rather than moved to a second command: of 2000 only 1024
    // are staged, which makes 1024 * 4 = 4096 vertices.
    display->DrawTexturedQuads(2000, corners.data(), image, 0x10, nullptr, nullptr);
    ASSERT_EQ(1, Queue().CommandCount());
    EXPECT_EQ(1024, Queue().Command(0).nCount);
    EXPECT_EQ(4096, Queue().StagedVertexCount());
    Drop();
    // A count below one or missing corners stage nothing at all.
    display->DrawTexturedQuads(-1, corners.data(), image, 0, nullptr, nullptr);
    display->DrawTexturedQuads(0, corners.data(), image, 0, nullptr, nullptr);
    display->DrawTexturedQuads(3, nullptr, image, 0, nullptr, nullptr);
    EXPECT_EQ(0, Queue().CommandCount());
}

TEST_F(DisplayDrawTest, ABatchWithoutATextureFillsEachQuadOnItsOwn)
{
    const float corners[16] = {0, 0, 10, 0, 10, 10, 0, 10, 50, 50, 60, 50, 60, 60, 50, 60};
    const D3DCOLOR colors[8] = {kRed, kBlack, kBlack, kBlack, kBlue, kBlack, kBlack, kBlack};
    // Each quad is filled in the first of its own four colours, so the second takes colors[4],
    // blue. Both fills have the same state and join into one command of four triangles, vertices 0
    // to 5 for the first quad and 6 to 11 for the second.
    display->DrawTexturedQuads(2, corners, kNoTexture, 0, colors, nullptr);
    ASSERT_EQ(1, Queue().CommandCount());
    ASSERT_EQ(4, Queue().Command(0).nCount);
    const SpriteVertex* v = Staged(0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_LE(v[i].x, 10.0f) << "the first quad's triangles stay on its corners";
        EXPECT_EQ(kRed, v[i].diffuse);
    }
    for (int i = 6; i < 12; ++i) {
        EXPECT_GE(v[i].x, 50.0f);
        EXPECT_EQ(kBlue, v[i].diffuse);
    }
}

TEST_F(DisplayDrawTest, MultipleStagesSkipHandlesThatNameNoTexture)
{
    const TextureHandle a = Solid(4, 4, kRed);
    const TextureHandle b = Solid(4, 4, kBlue);
    const float corners[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    const std::vector<TextureHandle> handles = {a, kNoTexture, b};
    const std::vector<TextureRect> rects = {
        {0, 0, 1, 1}, {0.5f, 0.5f, 1, 1}, {0, 0, 0.25f, 0.25f}, {9, 9, 9, 9}};
    // Skipping a handle closes the gap in the texture list but not in the rectangles. Texture b
    // moves up to index 1, while coordinate set 1 still comes from the second rectangle and set 2
    // from the third.
    display->DrawMultiTexturedQuad(corners, &handles, &rects, 0x171, nullptr);
    ASSERT_EQ(1, Queue().CommandCount());
    const SpriteCommand& command = Queue().Command(0);
    ASSERT_EQ(2u, command.Textures.size());
    EXPECT_EQ(D3DTextureOf(a), command.Textures[0]);
    EXPECT_EQ(D3DTextureOf(b), command.Textures[1]);
    EXPECT_EQ(0x71u, command.dwBlend);
    const SpriteVertex& bottomRight = Staged(0)[2];
    EXPECT_EQ(1.0f, bottomRight.u0);
    EXPECT_EQ(1.0f, bottomRight.v1);
    EXPECT_EQ(0.25f, bottomRight.u2);
    EXPECT_EQ(0.5f, Staged(0)[0].u1);
    EXPECT_EQ(kWhite, bottomRight.diffuse);
    Drop();

    // Without lists the quad is still drawn, with no texture and coordinates 0.
    display->DrawMultiTexturedQuad(corners, nullptr, nullptr, 0x71, nullptr);
    ASSERT_EQ(1, Queue().CommandCount());
    EXPECT_TRUE(Queue().Command(0).Textures.empty());
    EXPECT_EQ(0.0f, Staged(0)[2].u0);
}

TEST_F(DisplayDrawTest, GlyphQuadsTakeBlendWordZero)
{
    const TextureHandle cache = Solid(16, 16, kWhite);
    SpriteVertex quads[8] = {};
    // This call takes finished vertices and a Direct3D texture directly, with no handle to look up
    // and no flags.
    display->QueueTexturedVertices(D3DTextureOf(cache), 2, quads);
    ASSERT_EQ(1, Queue().CommandCount());
    EXPECT_EQ(2, Queue().Command(0).nCount);
    EXPECT_EQ(0u, Queue().Command(0).dwBlend);
    display->QueueTexturedVertices(D3DTextureOf(cache), -1, quads);
    // A quad has four vertices, and 0x40000001 * 4 wraps to 4 in 32 bits, so the count itself must
    // be tested and not the product. Both refused calls leave the two quads already staged as they
    // were.
    display->QueueTexturedVertices(D3DTextureOf(cache), 0x40000001, quads);
    EXPECT_EQ(2, Queue().Command(0).nCount);
}

// --- primitives ---------------------------------------------------------------------------------

TEST_F(DisplayDrawTest, APolygonIsAFanWithCyclingColours)
{
    const float points[10] = {0, 0, 10, 0, 12, 8, 5, 12, -2, 8};
    const D3DCOLOR colors[3] = {kRed, kGreen, kBlue};
    display->DrawPolygon(5, points, 3, colors);
    ASSERT_EQ(1, Queue().CommandCount());
    EXPECT_EQ(3, Queue().Command(0).nCount);
    EXPECT_EQ(4u, Queue().Command(0).dwBlend);
    // Five points give the triangles (0, 1, 2), (0, 2, 3) and (0, 3, 4). A point takes the colour
    // of its index modulo 3, so point 3 is red again and point 4 is green.
    const D3DCOLOR expected[9] = {kRed, kGreen, kBlue, kRed, kBlue, kRed, kRed, kRed, kGreen};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i], Staged(0)[i].diffuse) << "vertex " << i;
    EXPECT_EQ(-2.0f, Staged(0)[8].x);
    Drop();

    // Fewer than three points, a negative count or no points at all queue nothing.
    display->DrawPolygon(2, points, 3, colors);
    display->DrawPolygon(-5, points, 3, colors);
    display->DrawPolygon(5, nullptr, 3, colors);
    EXPECT_EQ(0, Queue().CommandCount());

    // No colour to take: opaque white, never a division by the count.
    display->DrawPolygon(4, points, 0, colors);
    display->DrawPolygon(4, points, -2, colors);
    display->DrawPolygon(4, points, 3, nullptr);
    // Four points make two triangles, and the three white polygons join: 3 * 2 = 6 triangles, or
    // 18 vertices.
    ASSERT_EQ(1, Queue().CommandCount());
    EXPECT_EQ(6, Queue().Command(0).nCount);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(kWhite, Staged(0)[i].diffuse);
}

TEST_F(DisplayDrawTest, RectanglesLinesAndTriangles)
{
    display->FillRect(2, 3, 10, 20, kGreen);
    const SpriteCommand& fill = Queue().Command(0);
    EXPECT_EQ(eSpriteQuads, fill.nType);
    EXPECT_EQ(4u, fill.dwBlend);
    ASSERT_EQ(1u, fill.Textures.size());
    // A plain fill has one texture entry that holds null, unlike a multi-stage quad without
    // handles, whose list is empty.
    EXPECT_EQ(nullptr, fill.Textures[0]);
    const float box[8] = {2, 3, 12, 3, 12, 23, 2, 23};
    ExpectCorners(Staged(0), box);
    EXPECT_EQ(kGreen, Staged(0)[3].diffuse);

    display->DrawRect(2, 3, 10, 20, kRed);
    ASSERT_EQ(2, Queue().CommandCount());
    EXPECT_EQ(eSpriteLines, Queue().Command(1).nType);
    EXPECT_EQ(4, Queue().Command(1).nCount);
    // The outline is four separate lines, so each corner appears twice, as the end of one side and
    // the start of the next. The far edges are 2 + 10 = 12 and 3 + 20 = 23.
    const float outline[16] = {2, 3, 12, 3, 12, 3, 12, 23, 12, 23, 2, 23, 2, 23, 2, 3};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(outline[2 * i], Staged(1)[i].x);
        EXPECT_EQ(outline[2 * i + 1], Staged(1)[i].y);
    }

    const float triangles[12] = {0, 0, 4, 0, 0, 4, 10, 10, 14, 10, 10, 14};
    display->DrawTriangles(2, triangles, kBlue);
    // None of these three calls may add a command or extend the open one, which keeps its two
    // triangles.
    display->DrawTriangles(0, triangles, kBlue);
    display->DrawTriangles(-1, triangles, kBlue);
    display->DrawTriangles(2, nullptr, kBlue);
    ASSERT_EQ(3, Queue().CommandCount());
    EXPECT_EQ(2, Queue().Command(2).nCount);
    EXPECT_EQ(kBlue, Staged(2)[5].diffuse);
    EXPECT_EQ(14.0f, Staged(2)[5].y);
}

// The filter starts off as point sampling. The switch reaches the device without a draw and covers
// more than the first sampler, which is why stage 2 is read as well as stage 0.
TEST_F(DisplayDrawTest, TheLinearFilterSwitchGivesThePreviousSetting)
{
    EXPECT_FALSE(display->SetLinearFilter(true));
    DWORD filter = 0;
    Device()->GetSamplerState(2, D3DSAMP_MAGFILTER, &filter);
    EXPECT_EQ(static_cast<DWORD>(D3DTEXF_LINEAR), filter);
    EXPECT_TRUE(display->SetLinearFilter(true));
    EXPECT_TRUE(display->SetLinearFilter(false));
    Device()->GetSamplerState(0, D3DSAMP_MINFILTER, &filter);
    EXPECT_EQ(static_cast<DWORD>(D3DTEXF_POINT), filter);
}

// --- on the pixels ------------------------------------------------------------------------------

// Red on the left half, blue on the right.
std::function<D3DCOLOR(int, int)> LeftRed(int width)
{
    // The width is captured by value because the returned function is used after this call has
    // ended.
    return [width](int x, int) { return x < width / 2 ? kRed : kBlue; };
}

TEST_F(DisplayDrawTest, MirroredRotatedAndScaledImagesOnTheScreen)
{
    const TextureHandle image = MakeTexture(64, 64, LeftRed(64));
    harness::CpuImage plain = Frame([&] { display->DrawImage(0, 0, image, 0x71, kWhite); });
    EXPECT_TRUE(harness::PixelNear(plain, 16, 32, kRed));
    EXPECT_TRUE(harness::PixelNear(plain, 48, 32, kBlue));

    harness::CpuImage mirrored = Frame([&] {
        // With the origin at the right edge the offsets run from -64 to 0; mirrored they run from
        // 64 to 0, so the image covers the same pixels as the plain one with its halves exchanged.
        display->SetOrigin(64, 0);
        display->DrawImage(0, 0, image, 0x171, kWhite);
        display->SetOrigin(0, 0);
    });
    EXPECT_TRUE(harness::PixelNear(mirrored, 16, 32, kBlue));
    EXPECT_TRUE(harness::PixelNear(mirrored, 48, 32, kRed));

    // A quarter turn clockwise about the image's centre puts its left half on top.
    harness::CpuImage turned = Frame([&] {
        display->SetOrigin(32, 32);
        display->SetScale(1, 1);
        display->SetRotation(90);
        display->DrawImage(32, 32, image, 0x471, kWhite);
    });
    EXPECT_TRUE(harness::PixelNear(turned, 32, 16, kRed));
    EXPECT_TRUE(harness::PixelNear(turned, 32, 48, kBlue));

    harness::CpuImage scaled = Frame([&] {
        display->SetOrigin(0, 0);
        display->SetRotation(0);
        // Half size puts the 64-pixel image on 0 to 32: red up to 16, blue up to 32. The pixel at
        // (48, 48) lies outside and stays black.
        display->SetScale(0.5f, 0.5f);
        display->DrawImage(0, 0, image, 0x471, kWhite);
    });
    EXPECT_TRUE(harness::PixelNear(scaled, 8, 16, kRed));
    EXPECT_TRUE(harness::PixelNear(scaled, 24, 16, kBlue));
    EXPECT_TRUE(harness::PixelNear(scaled, 48, 48, kBlack));
}

TEST_F(DisplayDrawTest, DrawingIsClippedToTheClipRectangle)
{
    harness::CpuImage image = Frame([&] {
        // Each fill has to keep the clip that was set when it was queued. If the later, wider clip
        // applied to both, the green would reach x = 60.
        display->SetClip(0, 0, 40, kHeight, true, 0, 1);
        display->FillRect(0, 0, kWidth, kHeight, kGreen);
        display->SetClip(0, 0, kWidth, kHeight, true, 0, 1);
        display->FillRect(100, 100, 50, 50, kRed);
    });
    EXPECT_TRUE(harness::PixelNear(image, 20, 50, kGreen));
    EXPECT_TRUE(harness::PixelNear(image, 60, 50, kBlack));
    EXPECT_TRUE(harness::PixelNear(image, 120, 120, kRed));
}

TEST_F(DisplayDrawTest, PrimitivesReachThePixels)
{
    const float triangle[6] = {150, 10, 250, 10, 150, 110};
    harness::CpuImage image = Frame([&] {
        display->FillRect(10, 10, 40, 40, kGreen);
        // The quarter fractions keep the lines clear of pixel centres and edges alike, where
        // rounding could pick the neighbouring row.
        display->DrawLine(0, 80.25f, kWidth, 80.25f, kRed);
        display->DrawRect(60.25f, 10.25f, 50, 50, kBlue);
        display->DrawPolygonSolid(3, triangle, kRed);
    });
    EXPECT_TRUE(harness::PixelNear(image, 30, 30, kGreen));
    EXPECT_TRUE(harness::PixelNear(image, 30, 80, kRed));
    EXPECT_TRUE(harness::PixelNear(image, 85, 10, kBlue));
    EXPECT_TRUE(harness::PixelNear(image, 85, 35, kBlack)) << "an outline, not a fill";
    // The slanted side runs along x + y = 260. The point (170, 30) lies inside it, while (240,
    // 100) is within the bounding box but outside the triangle.
    EXPECT_TRUE(harness::PixelNear(image, 170, 30, kRed));
    EXPECT_TRUE(harness::PixelNear(image, 240, 100, kBlack));
}

TEST_F(DisplayDrawTest, DrawingIntoATextureTargetAndBack)
{
    // Direct3D 9 requires render targets to be in the default pool, so MakeTexture with its
    // managed pool cannot serve here.
    const TextureHandle target =
        display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, true, D3DPOOL_DEFAULT);
    ASSERT_NE(0, target);
    // Neither black nor one of the drawn colours, so a pixel that was cleared can be told from one
    // that was never touched or was drawn over.
    const D3DCOLOR clearColor = 0xFF204060;
    display->SetClearColor(clearColor);
    harness::CpuImage image = Frame([&] {
        display->FillRect(0, 0, kWidth, kHeight, kRed);   // on the back buffer, before the switch
        // The switch is queued among the draws and takes effect in their order: fills before it go
        // to the back buffer, fills after it to the texture.
        display->QueueSetRenderTarget(target);
        // A clip of the target's size draws in its own pixels (a larger one is stretched).
        display->SetClipRect(0, 0, 32, 32, 0, 1);
        display->FillRect(0, 0, 16, 32, kGreen);
        display->FillRect(16, 0, 16, 32, kBlue);
        display->SetClipRect(0, 0, kWidth, kHeight, 0, 1);
        // Handle 0 stands for the back buffer. The switch has to come before the next draw, which
        // reads the target as an image.
        display->QueueSetRenderTarget(0);
        display->DrawImage(100, 50, target, 0x71, kWhite);
    });
    // The target is drawn at (100, 50), so these two pixels are its (8, 16) and (24, 16), one in
    // each half.
    EXPECT_TRUE(harness::PixelNear(image, 108, 66, kGreen));
    EXPECT_TRUE(harness::PixelNear(image, 124, 66, kBlue));
    EXPECT_TRUE(harness::PixelNear(image, 20, 20, clearColor))
        << "the switch back cleared the red with the display's clear colour";

    std::vector<uint32_t> pixels(32 * 32);
    EXPECT_EQ(S_OK, display->ReadBackRenderTarget(target, 0, 0, pixels.data(), 32));
    // Row 16 starts at 16 * 32, as the rows of the copy are 32 pixels apart; column 4 is in the
    // green half and column 28 in the blue one.
    EXPECT_TRUE(harness::ColorNear(pixels[16 * 32 + 4], kGreen));
    EXPECT_TRUE(harness::ColorNear(pixels[16 * 32 + 28], kBlue));
    display->ReleaseTexture(target);
}

TEST_F(DisplayDrawTest, QueuedCommandsRunInOrderAtAFlush)
{
    const TextureHandle image = Solid(8, 8, kRed);
    display->DrawImage(0, 0, image, 0, kWhite);
    display->QueueCommand(nullptr);   // ignored: the next image still joins
    display->DrawImage(8, 0, image, 0, kWhite);
    ASSERT_EQ(1, Queue().CommandCount());
    EXPECT_EQ(2, Queue().Command(0).nCount);
    Drop();

    // A command that draws through the display while the queue is being flushed. The queue is
    // given a pointer to it, so the object is declared outside the frame that runs it.
    struct FillLeft final : IDisplayCommand {
        CDisplayD3D9* display = nullptr;
        int executed = 0;
        void Execute() override
        {
            ++executed;
            display->FillRect(0, 0, kWidth / 2, kHeight, kBlue);
        }
    } fillLeft;
    fillLeft.display = display.get();
    harness::CpuImage drawn = Frame([&] {
        display->FillRect(0, 0, kWidth, kHeight, kGreen);
        display->QueueCommand(&fillLeft);
        EXPECT_EQ(0, fillLeft.executed) << "queued, not run";
        display->Flush();
        EXPECT_EQ(1, fillLeft.executed);
        // The callback's own fill was drawn by the same flush; had it stayed in the queue, a
        // command would be left here.
        EXPECT_EQ(0, Queue().CommandCount());
        display->FillRect(kWidth - 32, 0, 32, kHeight, kRed);
    });
    // The end of the frame flushes again for the red fill, and that must not run the finished
    // command a second time.
    EXPECT_EQ(1, fillLeft.executed);
    EXPECT_TRUE(harness::PixelNear(drawn, 40, 96, kBlue)) << "the callback drew after the green";
    EXPECT_TRUE(harness::PixelNear(drawn, 180, 96, kGreen));
    EXPECT_TRUE(harness::PixelNear(drawn, kWidth - 16, 96, kRed));
}

// The queued command has to keep the Direct3D texture alive by itself, since the pool gives up the
// handle before the frame is flushed.
TEST_F(DisplayDrawTest, AnImageReleasedBeforeTheFlushIsStillDrawn)
{
    const TextureHandle image = Solid(32, 32, kGreen);
    harness::CpuImage drawn = Frame([&] {
        display->DrawImage(10, 10, image, 0x71, kWhite);
        EXPECT_EQ(0, display->ReleaseTexture(image)) << "the pool lets it go";
        EXPECT_EQ(nullptr, TextureManager().GetTexture(image));
    });
    EXPECT_TRUE(harness::PixelNear(drawn, 26, 26, kGreen));
    EXPECT_TRUE(harness::PixelNear(drawn, 60, 26, kBlack));
}

TEST_F(DisplayDrawTest, AdditiveDrawingStaysAdditiveAfterAReset)
{
    const TextureHandle grey = Solid(16, 16, 0x80404040);
    auto additive = [&] {
        // Adding gives 0x20 + 0x40 = 0x60 in each channel and ignores the image's alpha of 0x80.
        // Blending by that alpha would give about 0x30, well beyond the tolerance of 3.
        harness::CpuImage image = Frame([&] { display->DrawImage(0, 0, grey, 0x31, kWhite); },
                                        0xFF202020);
        return image.At(8, 8) & 0x00FFFFFF;
    };
    EXPECT_TRUE(harness::ColorNear(additive(), 0x606060, 3, true));
    // A reset returns the device's render states to their defaults. Any blend state remembered
    // from before must be forgotten, or the next draw would skip setting it.
    ASSERT_EQ(S_OK, display->OnWindowResized());
    EXPECT_TRUE(harness::ColorNear(additive(), 0x606060, 3, true))
        << "the first draw after the reset blended by alpha";
}

} // namespace
