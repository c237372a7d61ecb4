// Clip intersection, the texture pool's byte estimate and captured back-buffer pixels.
#include <gtest/gtest.h>

#include "display/device/BackBufferPixels.h"
#include "display/device/ClipState.h"
#include "display/textures/D3DTexture.h"

namespace {

// The default arguments match what both constructors leave behind, a disabled clip with depth 0 to
// 1, so a case names only the fields it is about.
ClipState Clip(int x, int y, int w, int h, bool enabled = false, int minZ = 0, int maxZ = 1)
{
    ClipState s(x, y, w, h, enabled);
    s.minZ = minZ;
    s.maxZ = maxZ;
    return s;
}

::testing::AssertionResult Same(const ClipState& a, const ClipState& b)
{
    // The flag and the depth range count as well, which lets a case tell from which operand the
    // result was taken even when the rectangles agree.
    if (a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
        a.enabled == b.enabled && a.minZ == b.minZ && a.maxZ == b.maxZ)
        return ::testing::AssertionSuccess();
    // Only the first argument is printed, so callers pass the computed state first and the
    // expected one second.
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ", "
           << a.enabled << ", " << a.minZ << ", " << a.maxZ << ")";
}

} // namespace

TEST(ClipState, Defaults)
{
    EXPECT_TRUE(Same(ClipState(), Clip(0, 0, 0, 0, false, 0, 1)));
    EXPECT_TRUE(Same(ClipState(1, 2, 3, 4, true), Clip(1, 2, 3, 4, true, 0, 1)));
}

// A partial overlap builds a new state with enabled false and depth 0 to 1, even when both
// operands are enabled. A rectangle wholly inside the other comes back with its own flag and
// depth, and a wins when the two are equal. Edges are exclusive: a starts at x = 100 where b ends
// at 0 + 100, so they share nothing and the default state results.
TEST(IntersectClip, Cases)
{
    const struct {
        const char* what;
        ClipState a, b, expected;
    } cases[] = {
        {"overlap", Clip(50, 50, 100, 100, true), Clip(0, 0, 100, 100),
         Clip(50, 50, 50, 50, false)},
        {"touching right edge", Clip(100, 0, 50, 50, true), Clip(0, 0, 100, 100), ClipState()},
        {"touching bottom edge", Clip(0, 100, 50, 50, true), Clip(0, 0, 100, 100), ClipState()},
        {"apart", Clip(200, 200, 10, 10), Clip(0, 0, 100, 100), ClipState()},
        {"a inside b keeps a whole", Clip(10, 10, 20, 20, true, 3, 7), Clip(0, 0, 100, 100),
         Clip(10, 10, 20, 20, true, 3, 7)},
        {"b inside a keeps b whole", Clip(0, 0, 100, 100, true), Clip(10, 10, 20, 20, false, 2, 5),
         Clip(10, 10, 20, 20, false, 2, 5)},
        {"equal rectangles give a", Clip(5, 5, 10, 10, true, 1, 2), Clip(5, 5, 10, 10, false, 0, 1),
         Clip(5, 5, 10, 10, true, 1, 2)},
        {"crossing bands", Clip(0, 40, 100, 20, true), Clip(40, 0, 20, 100, true),
         Clip(40, 40, 20, 20, false)},
        {"empty a inside b is a", Clip(10, 10, 0, 0, true), Clip(0, 0, 100, 100),
         Clip(10, 10, 0, 0, true)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Same(IntersectClip(c.a, c.b), c.expected)) << c.what;
}

TEST(TextureEstimate, BytesPerPixelByFormat)
{
    const struct {
        D3DFORMAT format;
        int perPixel;
    } cases[] = {
        {D3DFMT_A8R8G8B8, 4}, {D3DFMT_DXT3, 4}, {D3DFMT_DXT5, 4}, {D3DFMT_A16B16G16R16F, 8},
        {D3DFMT_DXT1, 2},     {D3DFMT_A1R5G5B5, 2}, {D3DFMT_A4R4G4B4, 2}, {D3DFMT_X8R8G8B8, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(16 * 8 * c.perPixel, EstimateTextureBytes(16, 8, c.format)) << c.format;
}

// Shifting leaves the low bits at 0, so full channels do not reach 0xFF: 31 << 3 is 0xF8 and 63 <<
// 2 is 0xFC. For 0x8410 the fields are 16, 32 and 16, and each becomes 0x80.
TEST(BackBufferPixels, R5G6B5ExpandsByShiftingWithOpaqueAlpha)
{
    const struct {
        uint16_t pixel;
        uint32_t expected;
    } cases[] = {
        {0xF800, 0xFFF80000}, {0x07E0, 0xFF00FC00}, {0x001F, 0xFF0000F8},
        {0xFFFF, 0xFFF8FCF8}, {0x0000, 0xFF000000}, {0x8410, 0xFF808080},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ExpandR5G6B5(c.pixel)) << std::hex << c.pixel;
}

TEST(BackBufferPixels, RowsDecodeByTheirFormat)
{
    // Room for the 32-bit formats' reading too: the format is the caller's to get right.
    const uint16_t sixteen[8] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    const struct {
        D3DFORMAT format;
        // With five bits a channel 0x07E0 has red 1 and green 31, giving 0x08 and 0xF8. The top
        // bit is ignored in both formats, so alpha is 0xFF even where an A1R5G5B5 word has it
        // clear.
        uint32_t expected[4];
    } cases[] = {
        {D3DFMT_R5G6B5, {0xFFF80000, 0xFF00FC00, 0xFF0000F8, 0xFFF8FCF8}},
        // The same words read with five bits a channel.
        {D3DFMT_X1R5G5B5, {0xFFF00000, 0xFF08F800, 0xFF0000F8, 0xFFF8F8F8}},
        {D3DFMT_A1R5G5B5, {0xFFF00000, 0xFF08F800, 0xFF0000F8, 0xFFF8F8F8}},
    };
    for (const auto& c : cases) {
        // A fresh buffer for each format matters because the last two expect equal pixels, and
        // leftovers of the one would pass for the other.
        uint32_t out[4] = {};
        ASSERT_TRUE(IsCapturableFormat(c.format));
        DecodeBackBufferRow(c.format, sixteen, 4, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.expected[i], out[i]) << "format " << c.format << " pixel " << i;
    }
    // The 32-bit words pass through unchanged, top byte included: 0x12 and 0x00 stay, where the
    // 16-bit formats get an opaque alpha.
    const uint32_t wide[2] = {0x12345678, 0x00ABCDEF};
    uint32_t out[2] = {};
    DecodeBackBufferRow(D3DFMT_X8R8G8B8, wide, 2, out);
    EXPECT_EQ(wide[0], out[0]);
    EXPECT_EQ(wide[1], out[1]);
    for (D3DFORMAT refused : {D3DFMT_A2R10G10B10, D3DFMT_A4R4G4B4, D3DFMT_R8G8B8, D3DFMT_A16B16G16R16F,
                              D3DFMT_UNKNOWN})
        EXPECT_FALSE(IsCapturableFormat(refused)) << refused;
}
