/*
 * Turns glyph values into texels, either one per pixel or with a black border around the ink. Both
 * rasterizers convert values through GlyphTexel, and the caller supplies a buffer big enough for
 * the plain or the padded size.
 */
#include "GlyphRaster.h"

#include <algorithm>

#include "GlyphBitmapFile.h"

namespace {

constexpr uint16_t kTransparent = 0x0000;
constexpr uint16_t kOpaqueWhite = 0xFFFF;
constexpr uint16_t kOpaqueBlack = 0xF000;

} // namespace

uint16_t GlyphTexel(int colorCount, int value)
{
    if (value == 0)
        return kTransparent;
    // The value becomes the alpha nibble over white: 9 gives 0x9FFF.
    if (colorCount == 16)
        return static_cast<uint16_t>((value & 0x0F) << 12 | 0x0FFF);
    return kOpaqueWhite;
}

void RasterizeGlyphPlain(const GlyphRecord& glyph, uint16_t* out)
{
    const int count = glyph.nWidth * glyph.nHeight;
    for (int i = 0; i < count; ++i)
        out[i] = GlyphTexel(glyph.nColorCount, glyph.pPixels[i]);
}

// Border and glyph need separate passes: in a single one, a later pixel's border would blacken ink
// already written.
void RasterizeGlyphOutlined(const GlyphRecord& glyph, uint16_t* out)
{
    const int width = glyph.nWidth;
    const int height = glyph.nHeight;
    const int pitch = width + 2;
    std::fill(out, out + pitch * (height + 2), kTransparent);
    // The border first: the eight neighbours of every inked pixel.
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j) {
            if (glyph.pPixels[i * width + j] == 0)
                continue;
            // Offsets 0-2 address the padded grid, where the pixel itself sits at +1, so the
            // border of edge pixels stays inside the buffer.
            for (int di = 0; di <= 2; ++di)
                for (int dj = 0; dj <= 2; ++dj)
                    if (di != 1 || dj != 1)
                        out[(i + di) * pitch + j + dj] = kOpaqueBlack;
        }
    // Then the glyph over it.
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j) {
            const uint16_t texel = GlyphTexel(glyph.nColorCount, glyph.pPixels[i * width + j]);
            // A partly covered pixel replaces the black under it; an empty one leaves the border
            // visible.
            if (texel >> 12)
                out[(i + 1) * pitch + j + 1] = texel;
        }
}
