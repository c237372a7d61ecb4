// The vertices that every drawing slot stages, bit for bit against vertices computed the plain
// way from the drawing rules: each float operation rounded to single precision on its own, in
// the rules' order. Values are chosen so that the roundings matter.
#include <gtest/gtest.h>

#include <cmath>
#include <float.h>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

#include "display/DisplayFixture.h"
#include "display/sprites/ImageQuadSse.h"
#include "display/sprites/SpriteQueue.h"
#include "display/textures/D3DTextureManager.h"
#include "math/CpuFeatures.h"
#include "SpriteFakes.h"

namespace {

// --- the plain way ------------------------------------------------------------------------------

// Single precision after every operation, whatever precision the x87 unit keeps meanwhile.
float Round(float v)
{
    // The volatile store and reload force the value into 32 bits of memory. Without them the
    // compiler could keep it in a wider x87 register, and the extra bits would leak into the next
    // operation.
    volatile float r = v;
    return r;
}
// Each helper does one operation and rounds once, so nesting them spells out the order of the
// roundings: Diff(Sum(x, o), w) rounds x + o first, then rounds the difference.
float Sum(float a, float b) { return Round(a + b); }
float Diff(float a, float b) { return Round(a - b); }
float Prod(float a, float b) { return Round(a * b); }
float Quot(float a, float b) { return Round(a / b); }

// Builds an expected vertex. Texture coordinates that are not given stay 0, so a draw that writes
// to a stage it should leave alone fails the comparison.
SpriteVertex Vertex(float x, float y, D3DCOLOR color, float u0 = 0, float v0 = 0, float u1 = 0,
                    float v1 = 0, float u2 = 0, float v2 = 0)
{
    SpriteVertex v;
    // Vertices are compared with memcmp over the whole struct, so the fields not set below, z
    // among them, need known bytes too.
    std::memset(&v, 0, sizeof v);
    v.x = x;
    v.y = y;
    v.diffuse = color;
    v.u0 = u0;
    v.v0 = v0;
    v.u1 = u1;
    v.v1 = v1;
    v.u2 = u2;
    v.v2 = v2;
    return v;
}

// Four corners (x, y pairs in quad order) with one rectangle on stage 0 and a colour each.
std::vector<SpriteVertex> QuadOf(const float xy[8], const float rect[4], const D3DCOLOR colors[4])
{
    // The rectangle is left, top, right, bottom, and the corners run left top, right top, right
    // bottom, left bottom. {0.1, 0.2, 0.7, 0.9} gives (0.1, 0.2), (0.7, 0.2), (0.7, 0.9), (0.1,
    // 0.9).
    const float us[4] = {rect[0], rect[2], rect[2], rect[0]};
    const float vs[4] = {rect[1], rect[1], rect[3], rect[3]};
    std::vector<SpriteVertex> quad;
    for (int i = 0; i < 4; ++i)
        quad.push_back(Vertex(xy[2 * i], xy[2 * i + 1], colors[i], us[i], vs[i]));
    return quad;
}

// The corner colours of the quad draws that take colours.
D3DCOLOR Prepared(const D3DCOLOR* colors, int i, DWORD blend)
{
    // A draw without colours counts as opaque white at each corner.
    D3DCOLOR c = colors ? colors[i] : 0xFFFFFFFF;
    // Taken before c is rewritten, because both steps below put this same alpha back on top.
    const D3DCOLOR a = c >> 24;
    // A high nibble of 4 in the blend byte multiplies each channel by alpha in integers, dropping
    // the remainder. 0x80FF8040 has alpha 128, so 255, 128 and 64 become 128, 64 and 32, giving
    // 0x80804020.
    if (colors && (blend & 0xF0) == 0x40)
        c = a << 24 | ((c >> 16) & 0xFF) * a / 255 << 16 | ((c >> 8) & 0xFF) * a / 255 << 8 |
            (c & 0xFF) * a / 255;
    // A low nibble of 3 replaces the three channels with one fixed colour and keeps only alpha, so
    // 0x80FF8040 becomes 0x80A5CB8C. It comes after the multiplication and overrides it, and it
    // applies to the default white as well.
    if ((blend & 0xF) == 3)
        c = a << 24 | 0xA5CB8C;
    return c;
}

// Shows a vertex as ten hexadecimal words for failure messages. Printed as decimals, two floats
// that differ in the last bit, or 0 and -0, could look alike.
std::string Bits(const SpriteVertex& v)
{
    uint32_t words[10];
    std::memcpy(words, &v, sizeof words);
    std::ostringstream out;
    out << std::hex;
    for (uint32_t w : words)
        out << w << ' ';
    return out.str();
}

// Compares bytes, not float values: 0 and -0 differ, while NaNs with equal bits match. Only
// expected.size() vertices are looked at, so surplus staged vertices go unnoticed here and tests
// that care check the command's count as well.
void ExpectBits(const SpriteVertex* staged, const std::vector<SpriteVertex>& expected)
{
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(0, std::memcmp(&staged[i], &expected[i], sizeof(SpriteVertex)))
            << "vertex " << i << "\n  staged   " << Bits(staged[i]) << "\n  expected "
            << Bits(expected[i]);
    }
}

// --- the fixture --------------------------------------------------------------------------------

// 41 * (1 / 41) is not 1 in single precision, and (23 + 0.3) / 23 is not (23 + 0.3) * (1 / 23).
constexpr int kImageWidth = 41;
constexpr int kImageHeight = 23;

// Gives each test a display with one managed texture. Draws are made and then read back from the
// sprite queue while they are still staged, so most tests need no scene.
class DrawVertexTest : public displaytest::DisplayTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the texture is created through its display; TearDown
        // runs the other way round for the same reason.
        DisplayTest::SetUp();
        image = display->CreateTexture(kImageWidth, kImageHeight, PIXEL_FORMAT_A8R8G8B8, false,
                                       D3DPOOL_MANAGED);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // image without checking it again.
        ASSERT_NE(nullptr, TextureManager().GetTexture(image));
    }
    void TearDown() override
    {
        display->ReleaseTexture(image);
        DisplayTest::TearDown();
    }

    const SpriteQueue& Queue() const { return display->GetSpriteRender()->Queue(); }
    // Points into the queue's own array at the command's first vertex and copies nothing, so
    // compare before later draws reuse the space.
    const SpriteVertex* Staged(int command = 0) const
    {
        return Queue().StagedVertices() + Queue().Command(command).nFirst;
    }
    // Empties the queue between cases. Otherwise the next draw would join or follow the old
    // command, and the checks for a single command at index 0 would fail.
    void Drop() { display->GetSpriteRender()->BeginBatch(); }
    // Leaves the staging array full of other bits, so that a field a draw fails to write shows.
    void Dirty()
    {
        // 64 vertices are 16 quads, which covers the largest single draw compared after it in the
        // per-case loops, a fan of 12 vertices or a batch of 24.
        std::vector<SpriteVertex> junk(64);
        std::memset(junk.data(), 0xCD, junk.size() * sizeof(SpriteVertex));
        // The queue is only readable from here, so the junk goes in through the draw that stages
        // vertices unchanged. Drop then forgets the command but leaves the bytes behind.
        display->QueueTexturedVertices(D3DTexture(), 16, junk.data());
        Drop();
    }
    // Runs draws inside a scene. A fatal assertion within the callback returns from the callback
    // alone, so EndScene still runs and the scene is not left open.
    void Frame(const std::function<void()>& draws)
    {
        ASSERT_EQ(S_OK, display->BeginScene());
        draws();
        display->EndScene(false);
    }
    IDirect3DTexture9* D3DTexture() const
    {
        return TextureManager().GetTexture(image)->GetTexture();
    }

    // The image's whole-image rectangle: image size over texture size.
    static void WholeImage(float rect[4])
    {
        // The texture is exactly as large as the image, so the direct divisions 41 / 41 and 23 /
        // 23 give exactly 1.
        rect[0] = 0.0f;
        rect[1] = 0.0f;
        rect[2] = Quot(static_cast<float>(kImageWidth), static_cast<float>(kImageWidth));
        rect[3] = Quot(static_cast<float>(kImageHeight), static_cast<float>(kImageHeight));
    }

    TextureHandle image = 0;
};

// --- images -------------------------------------------------------------------------------------

struct ImageCase {
    const char* what;
    float x, y, originX, originY;
    // The low byte is the blend. 0x100 mirrors across, 0x200 mirrors down, and either bit of 0xC00
    // selects placing by scale and rotation. 0x271 is thus blend 0x71, mirrored down.
    DWORD flags;
    // These count only when a bit of 0xC00 is set in the flags.
    float scaleX, scaleY, degrees;
    bool source;   // the rectangle (3, 4, 20, 17)
    bool offset;   // the texel offset (0.3, 0.6)
};

// The order matters: the test of joined images takes the first five entries by index, and they
// must stay free of rectangles, offsets and the 0xC00 bits. The staging limit test takes entry 2.
const ImageCase kImageCases[] = {
    {"plain", 100.3f, 50.7f, 0, 0, 0x00, 0, 0, 0, false, false},
    {"about an origin", 100.3f, 50.7f, 7.7f, 3.1f, 0x05, 0, 0, 0, false, false},
    {"mirrored across", 100.3f, 50.7f, 7.7f, 3.1f, 0x100, 0, 0, 0, false, false},
    {"mirrored down", 0.1f, -20.9f, 7.7f, 3.1f, 0x271, 0, 0, 0, false, false},
    {"mirrored both ways", 33.33f, 44.44f, 1.5f, 2.5f, 0x3A4, 0, 0, 0, false, false},
    {"a texel rectangle", 100.3f, 50.7f, 7.7f, 3.1f, 0x00, 0, 0, 0, true, false},
    {"a texel offset", 100.3f, 50.7f, 7.7f, 3.1f, 0x00, 0, 0, 0, false, true},
    {"a rectangle with an offset", 100.3f, 50.7f, 7.7f, 3.1f, 0x100, 0, 0, 0, true, true},
    {"scaled without turning", 100.3f, 50.7f, 7.7f, 3.1f, 0x400, 0.7f, 1.3f, 0, false, false},
    {"turned and scaled", 100.3f, 50.7f, 7.7f, 3.1f, 0x800, 0.7f, 1.3f, 33.0f, false, false},
    {"turned, mirrored, rectangle and offset", 10.1f, 20.2f, 7.7f, 3.1f, 0xF00, 1.1f, 0.9f,
     -71.5f, true, true},
    {"scale not yet set", 10.1f, 20.2f, 7.7f, 3.1f, 0x400, 0, 0, 0, false, false},
};

// Works out the texture rectangle first, then the corner positions on one of two paths, depending
// on the 0xC00 bits. Mirroring acts on the positions alone; the texture coordinates keep their
// order.
std::vector<SpriteVertex> ExpectedImage(const ImageCase& c)
{
    // Texture size and image size are equal here but kept apart, since the first divides and the
    // second sets the extent of the quad.
    const float tw = static_cast<float>(kImageWidth);
    const float th = static_cast<float>(kImageHeight);
    const float iw = static_cast<float>(kImageWidth);
    const float ih = static_cast<float>(kImageHeight);
    const float ox = c.offset ? 0.3f : 0.0f;
    const float oy = c.offset ? 0.6f : 0.0f;
    float uv[4];
    if (c.source) {
        // The offset is in texels, so it is added and rounded before the division. With an offset
        // of 0.3, the left edge is 3.3 / 41.
        uv[0] = Quot(Sum(ox, 3.0f), tw);
        uv[1] = Quot(Sum(oy, 4.0f), th);
        uv[2] = Quot(Sum(ox, 20.0f), tw);
        uv[3] = Quot(Sum(oy, 17.0f), th);
    } else {
        uv[0] = Quot(ox, tw);
        uv[1] = Quot(oy, th);
        // With an offset the far edge passes 1, as (41 + 0.3) / 41 does: the whole rectangle
        // shifts instead of being cut off at the texture's edge.
        uv[2] = Quot(Sum(iw, ox), tw);
        uv[3] = Quot(Sum(ih, oy), th);
    }
    const bool mirrorX = (c.flags & 0x100) != 0;
    const bool mirrorY = (c.flags & 0x200) != 0;
    float xs[4], ys[4];
    if (!(c.flags & 0xC00)) {
        // Mirroring puts the left corners at x + originX and the right ones a width before them,
        // so the quad is turned over. For x 100.3 and origin 7.7 the edges are 108 and 67;
        // unmirrored they are 92.6 and 133.6.
        const float left = mirrorX ? Sum(c.x, c.originX) : Diff(c.x, c.originX);
        // The far edge starts from the already rounded near edge. Folding origin and width
        // together first could round to a different last bit.
        const float right = mirrorX ? Diff(Sum(c.x, c.originX), iw) : Sum(Diff(c.x, c.originX), iw);
        const float top = mirrorY ? Sum(c.y, c.originY) : Diff(c.y, c.originY);
        const float bottom =
            mirrorY ? Diff(Sum(c.y, c.originY), ih) : Sum(Diff(c.y, c.originY), ih);
        const float x4[4] = {left, right, right, left};
        const float y4[4] = {top, top, bottom, bottom};
        std::copy(x4, x4 + 4, xs);
        std::copy(y4, y4 + 4, ys);
    } else {
        // On this path the edges are distances from the origin, scaled before the position is
        // added. Origin 7.7 and scale 0.7 give -5.39 on the left and (41 - 7.7) * 0.7 = 23.31 on
        // the right, so x 100.3 puts them at 94.91 and 123.61.
        const float left = mirrorX ? Prod(c.originX, c.scaleX) : Prod(-c.originX, c.scaleX);
        const float right =
            mirrorX ? Prod(Diff(c.originX, iw), c.scaleX) : Prod(Diff(iw, c.originX), c.scaleX);
        const float top = mirrorY ? Prod(c.originY, c.scaleY) : Prod(-c.originY, c.scaleY);
        const float bottom =
            mirrorY ? Prod(Diff(c.originY, ih), c.scaleY) : Prod(Diff(ih, c.originY), c.scaleY);
        const float dx[4] = {left, right, right, left};
        const float dy[4] = {top, top, bottom, bottom};
        // The conversion is one rounded product in single precision; a double constant or a
        // division by 180 could change the angle's last bit and with it the sine and cosine.
        const float radians = Prod(c.degrees, 0.017453292f);
        for (int i = 0; i < 4; ++i) {
            // An unturned image adds its distances directly, with no sine or cosine involved. With
            // a scale of 0 the distances are zeros, so all four corners land on (x, y).
            if (radians == 0.0f) {
                xs[i] = Sum(c.x, dx[i]);
                ys[i] = Sum(c.y, dy[i]);
            } else {
                const float cs = Round(static_cast<float>(std::cos(radians)));
                const float sn = Round(static_cast<float>(std::sin(radians)));
                // Both products are rounded first, then joined to the position from left to right.
                // Adding the rotated distance to the position in one step would round differently.
                // A positive angle turns a distance along x towards positive y.
                xs[i] = Diff(Sum(c.x, Prod(cs, dx[i])), Prod(sn, dy[i]));
                ys[i] = Sum(Sum(c.y, Prod(sn, dx[i])), Prod(cs, dy[i]));
            }
        }
    }
    const float xy[8] = {xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], xs[3], ys[3]};
    // Has to match the colour that the tests pass to their image draws.
    const D3DCOLOR color = 0x80C0FFEE;
    const D3DCOLOR colors[4] = {color, color, color, color};
    return QuadOf(xy, uv, colors);
}

TEST_F(DrawVertexTest, ImageQuadsBitForBit)
{
    // The rectangle and offset repeat the numbers written into ExpectedImage; change them
    // together.
    const RECT source = {3, 4, 20, 17};
    const float offset[2] = {0.3f, 0.6f};
    for (const ImageCase& c : kImageCases) {
        SCOPED_TRACE(c.what);
        // Origin, scale and rotation stay on the display from one draw to the next, so each case
        // sets all three, even those it does not use, and inherits nothing from the case before.
        display->SetOrigin(c.originX, c.originY);
        display->SetScale(c.scaleX, c.scaleY);
        display->SetRotation(c.degrees);
        const std::vector<SpriteVertex> expected = ExpectedImage(c);
        // Through both slots wherever both can draw the case.
        if (!c.source && !c.offset) {
            Dirty();
            display->DrawImage(c.x, c.y, image, c.flags, 0x80C0FFEE);
            ASSERT_EQ(1, Queue().CommandCount());
            // Only the low byte reaches the command as its blend; the mirror and scale bits have
            // been used up in placing the vertices.
            EXPECT_EQ(c.flags & 0xFF, Queue().Command(0).dwBlend);
            ExpectBits(Staged(), expected);
            Drop();
        }
        Dirty();
        display->DrawImageRect(c.x, c.y, image, c.source ? &source : nullptr, c.flags,
                               0x80C0FFEE, c.offset ? offset : nullptr, nullptr);
        ASSERT_EQ(1, Queue().CommandCount());
        ExpectBits(Staged(), expected);
        Drop();
    }
}

TEST_F(DrawVertexTest, JoinedImagesKeepTheirOwnVertices)
{
    // Every later quad joins the first command: each is written where its own vertices go.
    display->SetOrigin(7.7f, 3.1f);
    Dirty();
    std::vector<SpriteVertex> expected;
    for (int i = 0; i < 50; ++i) {
        // Clearing the low byte gives all the draws the same blend, which lets them share one
        // command, while the mirror bits still vary from quad to quad.
        ImageCase c = kImageCases[i % 5];
        // Moves each quad a little, so a quad written into another's place does not match by
        // chance.
        c.x += 0.37f * i;
        display->DrawImage(c.x, c.y, image, c.flags & ~0xFFu, 0x80C0FFEE);
        // The display keeps one origin for the whole run, so the expected vertices use that origin
        // and not the one in the table.
        ImageCase shifted = c;
        shifted.originX = 7.7f;
        shifted.originY = 3.1f;
        const std::vector<SpriteVertex> quad = ExpectedImage(shifted);
        expected.insert(expected.end(), quad.begin(), quad.end());
    }
    ASSERT_EQ(1, Queue().CommandCount());
    // 50 quads in one command make 200 vertices in a row, compared below in the order they were
    // drawn.
    EXPECT_EQ(50, Queue().Command(0).nCount);
    ExpectBits(Staged(), expected);
}

TEST_F(DrawVertexTest, AnImageAtTheStagingLimitIsDrawnAfterTheFlushWithItsVertices)
{
    // Zeroed vertices make quads without area. 24999 quads are 99996 vertices, the fill at which
    // one more image makes the queue draw what it holds first.
    std::vector<SpriteVertex> hidden(24999 * 4);
    const ImageCase c = kImageCases[2];
    // The flush issues real draws, which Direct3D expects between BeginScene and EndScene. The
    // checks sit inside the callback, while the new quad is still staged.
    Frame([&] {
        display->QueueTexturedVertices(D3DTexture(), 24999, hidden.data());
        display->SetOrigin(c.originX, c.originY);
        display->DrawImage(c.x, c.y, image, c.flags, 0x80C0FFEE);
        ASSERT_EQ(1, Queue().CommandCount()) << "the staged quads went first";
        // The array starts again from the beginning after the flush, so the image must be written
        // at vertex 0 and not behind the quads that were drawn.
        EXPECT_EQ(0, Queue().Command(0).nFirst);
        EXPECT_EQ(4, Queue().StagedVertexCount());
        ExpectBits(Staged(), ExpectedImage(c));
    });
}

// --- textured quads -----------------------------------------------------------------------------

const float kCorners[8] = {10.1f, 20.2f, 130.7f, 21.3f, 129.9f, 90.05f, 9.7f, 88.8f};
const float kRect[4] = {0.1f, 0.2f, 0.7f, 0.9f};
// The alphas cover half, full, zero and an odd value. Premultiplied, 0xFF123456 stays as it is,
// 0x00FFFFFF becomes 0, and 0x7F7F7F7F becomes 0x7F3F3F3F, since 127 * 127 / 255 is 63 after
// truncation.
const D3DCOLOR kColors[4] = {0x80FF8040, 0xFF123456, 0x00FFFFFF, 0x7F7F7F7F};

TEST_F(DrawVertexTest, TexturedQuadsBitForBit)
{
    // A null rectangle stands for the whole image and null colours for opaque white; the cases mix
    // both with the blends that change colours.
    struct Case {
        const char* what;
        const float* rect;
        const D3DCOLOR* colors;
        DWORD blend;
    } cases[] = {
        {"rectangle and colours", kRect, kColors, 0x10},
        {"whole image, no colours", nullptr, nullptr, 0x00},
        {"premultiplied", kRect, kColors, 0x41},
        {"grey", nullptr, kColors, 0x23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float rect[4];
        if (c.rect)
            std::copy(c.rect, c.rect + 4, rect);
        else
            WholeImage(rect);
        D3DCOLOR colors[4];
        for (int i = 0; i < 4; ++i)
            colors[i] = Prepared(c.colors, i, c.blend);

        Dirty();
        display->DrawTexturedQuad(kCorners, image, c.rect, c.blend, c.colors, nullptr);
        ASSERT_EQ(1, Queue().CommandCount());
        ExpectBits(Staged(), QuadOf(kCorners, rect, colors));
        Drop();

        // The fan: four triangles around the centre, which is opaque white.
        const float cx = Quot(Sum(kCorners[2], kCorners[6]), 2.0f);
        // The centre is the middle of the diagonal from corner 1 to corner 3. As the quad is not a
        // parallelogram, the choice shows: this x is (130.7 + 9.7) / 2 = 70.2, while corners 0 and
        // 2 would give 70.
        const float cy = Quot(Sum(kCorners[3], kCorners[7]), 2.0f);
        // The centre's texture coordinates come from the rectangle's middle, (0.4, 0.55) for
        // kRect. Its colour does not pass through Prepared, so premultiplied and grey draws keep a
        // white centre too.
        const SpriteVertex centre =
            Vertex(cx, cy, 0xFFFFFFFF, Quot(Sum(rect[0], rect[2]), 2.0f),
                   Quot(Sum(rect[1], rect[3]), 2.0f));
        const std::vector<SpriteVertex> q = QuadOf(kCorners, rect, colors);
        // The comparison goes vertex by vertex, so the order counts: the third triangle is corner
        // 3, centre, corner 2, while the others end with the centre.
        const std::vector<SpriteVertex> fan = {q[0], q[1], centre, q[1], q[2], centre,
                                               q[3], centre, q[2], q[3], q[0], centre};
        display->DrawQuadFan(kCorners, image, c.rect, c.blend, c.colors, nullptr);
        ASSERT_EQ(1, Queue().CommandCount());
        ExpectBits(Staged(), fan);
        Drop();
    }
}

TEST_F(DrawVertexTest, BatchesOfQuadsBitForBit)
{
    std::vector<float> corners;
    std::vector<D3DCOLOR> colors;
    for (int q = 0; q < 6; ++q) {
        // The sum is stored as a float before anyone reads it, and both the draw and the
        // expectation use that stored value, so its rounding cannot cause a difference.
        for (int i = 0; i < 8; ++i)
            corners.push_back(kCorners[i] + 0.33f * q);
        // Gives each quad its own colours, alpha included, so reading the colours of the wrong
        // quad shows. Quad 0 keeps kColors unchanged.
        for (int i = 0; i < 4; ++i)
            colors.push_back(kColors[i] ^ static_cast<D3DCOLOR>(q * 0x01020304));
    }
    float whole[4];
    WholeImage(whole);
    const D3DCOLOR* choices[2] = {colors.data(), nullptr};
    for (const D3DCOLOR* given : choices) {
        SCOPED_TRACE(given ? "with colours" : "without colours");
        Dirty();
        display->DrawTexturedQuads(6, corners.data(), image, 0x47, given, nullptr);
        std::vector<SpriteVertex> expected;
        for (int q = 0; q < 6; ++q) {
            D3DCOLOR prepared[4];
            // Colours are laid out four to a quad, so quad q starts at 4 * q. Blend 0x47
            // premultiplies them and, with a low nibble of 7, does not replace them.
            for (int i = 0; i < 4; ++i)
                prepared[i] = Prepared(given ? given + 4 * q : nullptr, i, 0x47);
            const std::vector<SpriteVertex> quad = QuadOf(&corners[8 * q], whole, prepared);
            expected.insert(expected.end(), quad.begin(), quad.end());
        }
        ASSERT_EQ(1, Queue().CommandCount());
        EXPECT_EQ(6, Queue().Command(0).nCount);
        ExpectBits(Staged(), expected);
        Drop();
    }
}

TEST_F(DrawVertexTest, MultiTexturedQuadsAndGlyphsBitForBit)
{
    const std::vector<TextureHandle> handles = {image};
    // One texture with three rectangles: each rectangle supplies one pair of texture coordinates,
    // whatever the number of handles.
    const std::vector<TextureRect> rects = {
        {0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}, {0.15f, 0.25f, 0.35f, 0.45f}};
    Dirty();
    display->DrawMultiTexturedQuad(kCorners, &handles, &rects, 0x71, nullptr);
    std::vector<SpriteVertex> expected;
    for (int i = 0; i < 4; ++i) {
        // In quad order corners 1 and 2 are on the right, and corners 2 and 3 at the bottom.
        const bool right = i == 1 || i == 2;
        const bool bottom = i >= 2;
        float uv[6];
        for (int s = 0; s < 3; ++s) {
            uv[2 * s] = right ? rects[s].right : rects[s].left;
            uv[2 * s + 1] = bottom ? rects[s].bottom : rects[s].top;
        }
        expected.push_back(Vertex(kCorners[2 * i], kCorners[2 * i + 1], 0xFFFFFFFF, uv[0], uv[1],
                                  uv[2], uv[3], uv[4], uv[5]));
    }
    ExpectBits(Staged(), expected);
    Drop();

    // Glyph quads are staged as given, whatever their bits.
    std::vector<SpriteVertex> glyphs(8);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // The 80 words all differ, starting with a quiet NaN at 0x7FC00001. They are built as
        // integers and copied with memcpy, so no float load or store can alter them before the
        // draw.
        uint32_t words[10];
        for (uint32_t w = 0; w < 10; ++w)
            words[w] = 0x7FC00001u + static_cast<uint32_t>(i * 10 + w) * 0x01010101u;
        std::memcpy(&glyphs[i], words, sizeof words);
    }
    display->QueueTexturedVertices(D3DTexture(), 2, glyphs.data());
    ExpectBits(Staged(), glyphs);
}

// --- primitives ---------------------------------------------------------------------------------

TEST_F(DrawVertexTest, RectanglesLinesAndPolygonsBitForBit)
{
    // Nothing is dropped between these draws, so the command index tells them apart: 0 is the
    // filled box, 1 the outline, 2 the polygon with the triangle that joins it, and 3 the line.
    const float x = 10.1f, y = 20.2f, w = 30.33f, h = 40.44f;
    const D3DCOLOR color = 0x80FF8040;
    Dirty();
    display->FillRect(x, y, w, h, color);
    const float box[8] = {x, y, Sum(x, w), y, Sum(x, w), Sum(y, h), x, Sum(y, h)};
    // Untextured primitives must write zero texture coordinates over the junk, not leave them
    // unset.
    const float none[4] = {0, 0, 0, 0};
    const D3DCOLOR colors[4] = {color, color, color, color};
    ExpectBits(Staged(0), QuadOf(box, none, colors));

    display->DrawRect(x, y, w, h, color);
    // The outline is four separate lines of two vertices, each starting where the last one ended,
    // so every corner appears twice.
    const std::vector<SpriteVertex> outline = {
        Vertex(x, y, color),                 Vertex(Sum(x, w), y, color),
        Vertex(Sum(x, w), y, color),         Vertex(Sum(x, w), Sum(y, h), color),
        Vertex(Sum(x, w), Sum(y, h), color), Vertex(x, Sum(y, h), color),
        Vertex(x, Sum(y, h), color),         Vertex(x, y, color)};
    ExpectBits(Staged(1), outline);

    const float points[10] = {0.5f, 0.25f, 10.1f, 0.3f, 12.7f, 8.9f, 5.05f, 12.2f, -2.2f, 8.8f};
    const D3DCOLOR three[3] = {0xFF102030, 0xFF405060, 0xFF708090};
    // Three colours for five points: they repeat, so points 3 and 4 take colours 0 and 1 again.
    display->DrawPolygon(5, points, 3, three);
    std::vector<SpriteVertex> fan;
    // Five points make three triangles around point 0: (0, 1, 2), (0, 2, 3) and (0, 3, 4), nine
    // vertices in all.
    for (int k = 2; k < 5; ++k) {
        fan.push_back(Vertex(points[0], points[1], three[0]));
        fan.push_back(Vertex(points[2 * (k - 1)], points[2 * (k - 1) + 1], three[(k - 1) % 3]));
        fan.push_back(Vertex(points[2 * k], points[2 * k + 1], three[k % 3]));
    }
    ExpectBits(Staged(2), fan);

    display->DrawTriangles(1, points, color);
    display->DrawLine(1.1f, 2.2f, 3.3f, 4.4f, color);
    // The single triangle follows the polygon's nine vertices in the same command, hence the
    // offset of 9. It uses the first three points.
    ExpectBits(Staged(2) + 9, {Vertex(points[0], points[1], color),
                               Vertex(points[2], points[3], color),
                               Vertex(points[4], points[5], color)});
    ExpectBits(Staged(3), {Vertex(1.1f, 2.2f, color), Vertex(3.3f, 4.4f, color)});
}

// --- the two ways of writing a quad ------------------------------------------------------

TEST(QuadWrites, SixteenByteStoresWriteTheSameBytes)
{
    // SSE instructions would fault on a processor that lacks them, so the test stops before
    // reaching any.
    if (!GetCpuFeatures()->sse)
        GTEST_SKIP() << "no SSE on this processor";
    // Makes a float from its bit pattern, since NaN payloads cannot be written as ordinary
    // literals.
    auto bits = [](uint32_t word) {
        float f;
        std::memcpy(&f, &word, sizeof f);
        return f;
    };
    struct Case {
        const char* what;
        QuadEdges edges;
        float uv[4];
        D3DCOLOR color;
    } cases[] = {
        {"ordinary", {1.5f, 2.25f, 3.75f, 4.125f}, {0.1f, 0.2f, 0.9f, 0.8f}, 0x80C0FFEE},
        {"signed zeros and a colour that reads as a NaN",
         {-0.0f, 0.0f, -0.0f, 0.0f},
         {0.0f, -0.0f, 1.0f, -1.0f},
         0xFFFFFFFF},
        // Quiet NaNs only: arithmetic never makes a signalling one, and the x87 unit would
        // quieten it on the plain way.
        {"NaN payloads, infinities and denormals",
         {bits(0x7FC12345), bits(0xFF800000), bits(0x00000001), bits(0x807FFFFF)},
         {bits(0x7FC00001), bits(0x3F800000), bits(0xFFC00000), bits(0x00400000)},
         0x7F800001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteVertex plain[4], wide[4];
        // The two arrays start with different bytes, so a byte that either writer leaves untouched
        // shows up as a difference. With the same fill, a field missed by both would pass.
        std::memset(plain, 0xCD, sizeof plain);
        std::memset(wide, 0xAB, sizeof wide);
        WriteImageQuadPlain(plain, c.edges, c.uv, c.color);
        WriteImageQuadSse(wide, c.edges, c.uv, c.color);
        EXPECT_EQ(0, std::memcmp(plain, wide, sizeof plain));
        // And both are the quad: corners in quad order, stage 0 only, z 0.
        const float xy[8] = {c.edges.left,  c.edges.top,    c.edges.right, c.edges.top,
                             c.edges.right, c.edges.bottom, c.edges.left,  c.edges.bottom};
        const D3DCOLOR colors[4] = {c.color, c.color, c.color, c.color};
        const std::vector<SpriteVertex> expected = QuadOf(xy, c.uv, colors);
        EXPECT_EQ(0, std::memcmp(plain, expected.data(), sizeof plain));

        // Corners of their own, a colour each.
        const float corners[8] = {c.edges.left, c.edges.top,   c.uv[0],       c.uv[1],
                                  c.uv[2],      c.edges.right, c.edges.bottom, c.uv[3]};
        // Four different colours reveal one that lands on the wrong corner. The last has the bits
        // of a quiet NaN, so a colour moved along with floats must still arrive unchanged.
        const D3DCOLOR four[4] = {c.color, ~c.color, c.color ^ 0x00FF00FF, 0x7FC00000};
        std::memset(plain, 0xCD, sizeof plain);
        std::memset(wide, 0xAB, sizeof wide);
        WriteQuadPlain(plain, corners, c.uv, four);
        WriteQuadSse(wide, corners, c.uv, four);
        EXPECT_EQ(0, std::memcmp(plain, wide, sizeof plain));
        EXPECT_EQ(0, std::memcmp(plain, QuadOf(corners, c.uv, four).data(), sizeof plain));
    }
}

// --- the two ways of writing an image quad, through the display --------------------------------

// The image draws again, the SSE way and the plain way: each gives the vertices of the rules.
TEST_F(DrawVertexTest, ImageQuadsAreTheSameBothWays)
{
    // The switch outlives the test, so the destructor turns the SSE way back on even when an
    // assertion returns from the middle of the loop.
    struct Restore {
        ~Restore() { SetImageQuadsSseForTests(true); }
    } restore;
    for (bool sse : {true, false}) {
        SCOPED_TRACE(sse ? "the SSE way" : "the plain way");
        // Skips this round only, not the test, so the plain way is still checked on a processor
        // without SSE.
        if (sse && !GetCpuFeatures()->sse)
            continue;
        SetImageQuadsSseForTests(sse);
        for (const ImageCase& c : kImageCases) {
            SCOPED_TRACE(c.what);
            if (c.source || c.offset)
                continue;
            display->SetOrigin(c.originX, c.originY);
            display->SetScale(c.scaleX, c.scaleY);
            display->SetRotation(c.degrees);
            const std::vector<SpriteVertex> expected = ExpectedImage(c);
            Dirty();
            // The first opens the command, the second joins it.
            display->DrawImage(c.x, c.y, image, c.flags, 0x80C0FFEE);
            display->DrawImage(c.x, c.y, image, c.flags, 0x80C0FFEE);
            ASSERT_EQ(1, Queue().CommandCount());
            EXPECT_EQ(2, Queue().Command(0).nCount);
            ExpectBits(Staged(), expected);
            // The joining quad starts four vertices on and must equal the first, although it may
            // be written along a shorter path.
            ExpectBits(Staged() + 4, expected);
            Drop();
            Dirty();
            display->DrawImageRect(c.x, c.y, image, nullptr, c.flags, 0x80C0FFEE, nullptr,
                                   nullptr);
            display->DrawImageRect(c.x, c.y, image, nullptr, c.flags, 0x80C0FFEE, nullptr,
                                   nullptr);
            ASSERT_EQ(1, Queue().CommandCount());
            ExpectBits(Staged(), expected);
            ExpectBits(Staged() + 4, expected);
            Drop();
        }
    }
}

TEST_F(DrawVertexTest, ImageQuadsCountForTheBoundsBothWays)
{
    struct Restore {
        ~Restore() { SetImageQuadsSseForTests(true); }
    } restore;
    for (bool sse : {true, false}) {
        SCOPED_TRACE(sse ? "the SSE way" : "the plain way");
        if (sse && !GetCpuFeatures()->sse)
            continue;
        SetImageQuadsSseForTests(sse);
        display->SetOrigin(0, 0);
        display->BeginBoundsTracking();
        // The first image covers 10.5 to 51.5 across and 20.5 to 43.5 down, the second 60.5 to
        // 101.5 and 5.5 to 28.5. Each supplies two sides of the bounds, so leaving either out
        // fails.
        display->DrawImage(10.5f, 20.5f, image, 0, 0xFFFFFFFF);   // opens the command
        display->DrawImage(60.5f, 5.5f, image, 0, 0xFFFFFFFF);    // joins it
        const BoundsRect* bounds = display->EndBoundsTracking();
        // Fractions are dropped on all four sides: 10.5 gives 10, 5.5 gives 5, 101.5 gives 101 and
        // 43.5 gives 43.
        EXPECT_EQ(10, bounds->left);
        EXPECT_EQ(5, bounds->top);
        EXPECT_EQ(60 + kImageWidth, bounds->right);
        EXPECT_EQ(20 + kImageHeight, bounds->bottom);
        Drop();
    }
}

// The whole image through DrawImageRect, the quad that joins included, and with a program
// (which never joins the quick way).
TEST_F(DrawVertexTest, WholeImageRectsCountForTheBoundsBothWays)
{
    struct Restore {
        ~Restore() { SetImageQuadsSseForTests(true); }
    } restore;
    // Lives outside the loops because the draws take its address; it must last as long as anything
    // queued with it.
    sprites_test::FakeProgram program;
    for (bool sse : {true, false}) {
        SCOPED_TRACE(sse ? "the SSE way" : "the plain way");
        if (sse && !GetCpuFeatures()->sse)
            continue;
        SetImageQuadsSseForTests(sse);
        // The casts give both entries one type; a bare nullptr next to a FakeProgram pointer would
        // leave the list's type undeducible.
        for (IShaderPath* shader : {static_cast<IShaderPath*>(nullptr),
                                    static_cast<IShaderPath*>(&program)}) {
            SCOPED_TRACE(shader ? "with a program" : "without a program");
            display->SetOrigin(0, 0);
            display->BeginBoundsTracking();
            display->DrawImageRect(10.5f, 20.5f, image, nullptr, 0, 0xFFFFFFFF, nullptr, shader);
            display->DrawImageRect(60.5f, 5.5f, image, nullptr, 0, 0xFFFFFFFF, nullptr, shader);
            const BoundsRect* bounds = display->EndBoundsTracking();
            ASSERT_EQ(1, Queue().CommandCount()) << "the second joins the first";
            EXPECT_EQ(10, bounds->left);
            EXPECT_EQ(5, bounds->top);
            EXPECT_EQ(60 + kImageWidth, bounds->right);
            EXPECT_EQ(20 + kImageHeight, bounds->bottom);
            Drop();
        }
    }
}

// The SSE way of placing an image: single precision after every operation, in the rules'
// order, whatever precision the x87 unit keeps; and the plain way's edges where the x87 unit
// rounds to single precision, as the display's device leaves it.
TEST(QuadWrites, SseEdgesAreTheRulesInSinglePrecision)
{
    if (!GetCpuFeatures()->sse)
        GTEST_SKIP() << "no SSE on this processor";
    struct Case {
        const char* what;
        float x, y, originX, originY, width, height;
    } cases[] = {
        {"ordinary", 100.3f, 50.7f, 7.7f, 3.1f, 41, 23},
        {"signed zeros", -0.0f, -0.0f, 0.0f, -0.0f, 0, 0},
        // x - originX rounds to -1 before the width is added: the rules give 0, not -2^-25.
        {"a distance that rounds before the width is added", -1.0f, -1.0f, 2.9802322e-8f,
         2.9802322e-8f, 1, 1},
        {"far from the origin", 1.0e30f, -3.0e-30f, -7.5e29f, 1.0e-38f, 16384, 3},
    };
    // A zero mask reads the control word without changing it. The precision bits are kept so they
    // can be put back after each plain call.
    const unsigned int precision = _controlfp(0, 0) & _MCW_PC;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Bit 0 mirrors across and bit 1 down, so 0 to 3 runs through all four combinations.
        for (int mirror = 0; mirror < 4; ++mirror) {
            SCOPED_TRACE(mirror);
            const bool mx = (mirror & 1) != 0;
            const bool my = (mirror & 2) != 0;
            // Called at whatever precision the test was started with, since the SSE result must
            // not depend on the x87 setting.
            const QuadEdges sse =
                ImagePositionEdgesSse(c.x, c.y, c.originX, c.originY, mx, my, c.width, c.height);
            QuadEdges rules;
            rules.left = mx ? Sum(c.x, c.originX) : Diff(c.x, c.originX);
            rules.right =
                mx ? Diff(Sum(c.x, c.originX), c.width) : Sum(Diff(c.x, c.originX), c.width);
            rules.top = my ? Sum(c.y, c.originY) : Diff(c.y, c.originY);
            rules.bottom =
                my ? Diff(Sum(c.y, c.originY), c.height) : Sum(Diff(c.y, c.originY), c.height);
            // The byte comparison also tells zeros apart: in the signed zeros case, unmirrored,
            // left is -0 - 0 = -0, while right is -0 + 0 = +0.
            EXPECT_EQ(0, std::memcmp(&sse, &rules, sizeof sse));

            // The plain way matches the rules only when the x87 unit rounds to 24 bits, so that
            // setting is made just for this call and undone before the check, leaving later code
            // at the earlier precision.
            _controlfp(_PC_24, _MCW_PC);
            const QuadEdges plain =
                ImagePositionEdges(c.x, c.y, c.originX, c.originY, mx, my, c.width, c.height);
            _controlfp(precision, _MCW_PC);
            EXPECT_EQ(0, std::memcmp(&plain, &rules, sizeof plain));
        }
    }
}

} // namespace
