/*
 * Unpacks DXT blocks in software into 32-bit ARGB pixels. The three public functions differ only
 * in the format they accept, the block kind and the bytes per block; one shared loop checks the
 * record, allocates the output and walks it block by block. Each block is decoded into a scratch
 * array of 16 pixels and then copied into four output rows. Colour comes first and writes whole
 * pixels; the DXT3 and DXT5 alpha steps then replace only the top byte, so that order must hold.
 * No state survives a call.
 */
#include "Dxt.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
// DXT1's fourth colour in three-colour blocks: yellow, fully transparent.
constexpr uint32_t kDxt1Transparent = 0x00FFFF00u;

uint16_t ReadLe16(const unsigned char* bytes)
{
    // Built byte by byte, so neither alignment nor the machine's byte order matters: 34 12 reads
    // as 0x1234.
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

struct Rgb {
    uint32_t r, g, b;
};

// Shifting only: the low bits stay zero, as the texture path has always decoded them.
Rgb Expand565(uint16_t colour)
{
    // White, 0xFFFF, therefore becomes 248, 252, 248 and not 255 in each channel.
    return {static_cast<uint32_t>((colour >> 11) & 0x1F) << 3,
            static_cast<uint32_t>((colour >> 5) & 0x3F) << 2,
            static_cast<uint32_t>(colour & 0x1F) << 3};
}

uint32_t ToArgb(Rgb c)
{
    return kOpaque | c.r << 16 | c.g << 8 | c.b;
}

// Weighted mean, rounded down; the weights must not both be 0. Red 248 and 0 at 2:1 give 496 / 3 =
// 165.
Rgb Blend(Rgb c0, uint32_t w0, Rgb c1, uint32_t w1)
{
    uint32_t total = w0 + w1;
    return {(w0 * c0.r + w1 * c1.r) / total, (w0 * c0.g + w1 * c1.g) / total,
            (w0 * c0.b + w1 * c1.b) / total};
}

// Bytes 0-7 of a colour block: c0, c1 and sixteen 2-bit indices, byte 4 + i for row i.
void DecodeColourBlock(const unsigned char* block, bool allowThreeColour, uint32_t pixels[16])
{
    uint16_t raw0 = ReadLe16(block);
    uint16_t raw1 = ReadLe16(block + 2);
    Rgb c0 = Expand565(raw0);
    Rgb c1 = Expand565(raw1);
    uint32_t palette[4] = {ToArgb(c0), ToArgb(c1), 0, 0};
    // The order of the two packed end points selects the mode, so the raw words are compared.
    // Equal words count as three-colour. DXT3 and DXT5 pass false and get four colours whatever
    // the order.
    if (!allowThreeColour || raw0 > raw1) {
        palette[2] = ToArgb(Blend(c0, 2, c1, 1));
        palette[3] = ToArgb(Blend(c0, 1, c1, 2));
    } else {
        palette[2] = ToArgb(Blend(c0, 1, c1, 1));
        palette[3] = kDxt1Transparent;
    }
    for (int row = 0; row < 4; ++row) {
        // The lowest two bits belong to the leftmost pixel: 0xE4 selects palette entries 0, 1, 2,
        // 3 from left to right.
        unsigned indices = block[4 + row];
        for (int column = 0; column < 4; ++column)
            pixels[row * 4 + column] = palette[(indices >> (2 * column)) & 0x03];
    }
}

void SetAlpha(uint32_t* pixel, uint32_t alpha)
{
    *pixel = (*pixel & 0x00FFFFFFu) | alpha << 24;
}

// Bytes 0-7 of a DXT3 block: one little-endian word per row, a nibble per column.
void DecodeExplicitAlpha(const unsigned char* block, uint32_t pixels[16])
{
    for (int row = 0; row < 4; ++row) {
        // Column 0 is the lowest nibble. The factor 17 spreads 0-15 over the full range: 8 becomes
        // 136 and 15 becomes 255.
        uint16_t nibbles = ReadLe16(block + 2 * row);
        for (int column = 0; column < 4; ++column)
            SetAlpha(&pixels[row * 4 + column], ((nibbles >> (4 * column)) & 0x0F) * 17);
    }
}

// Bytes 0-7 of a DXT5 block: two end points, then sixteen 3-bit indices in 48 bits.
void DecodeInterpolatedAlpha(const unsigned char* block, uint32_t pixels[16])
{
    uint32_t a0 = block[0];
    uint32_t a1 = block[1];
    uint32_t values[8] = {a0, a1};
    // With a0 above a1 there are six steps between them: 255 and 0 give 218 as the first.
    // Otherwise, equality included, there are four steps, 0 and 255 giving 51 first, and the last
    // two entries are exact 0 and 255.
    if (a0 > a1) {
        for (uint32_t i = 1; i <= 6; ++i)
            values[1 + i] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (uint32_t i = 1; i <= 4; ++i)
            values[1 + i] = ((5 - i) * a0 + i * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    // Some indices straddle bytes (pixel 5 uses bits 15 to 17), so all 48 bits are gathered first.
    // Each byte is widened before its shift, which reaches 40.
    uint64_t indices = 0;
    for (int i = 0; i < 6; ++i)
        indices |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int pixel = 0; pixel < 16; ++pixel)
        SetAlpha(&pixels[pixel], values[(indices >> (3 * pixel)) & 0x07]);
}

enum class BlockKind { Dxt1, Dxt3, Dxt5 };

void DecodeBlock(BlockKind kind, const unsigned char* block, uint32_t pixels[16])
{
    switch (kind) {
    case BlockKind::Dxt1:
        DecodeColourBlock(block, true, pixels);
        break;
    case BlockKind::Dxt3:
        DecodeColourBlock(block + 8, false, pixels);
        DecodeExplicitAlpha(block, pixels);
        break;
    case BlockKind::Dxt5:
        DecodeColourBlock(block + 8, false, pixels);
        DecodeInterpolatedAlpha(block, pixels);
        break;
    }
}

bool Decompress(const RawImage* image, uint32_t** out, PixelFormat format, BlockKind kind,
                int blockBytes)
{
    if (!out)
        return false;
    *out = nullptr;
    if (!image || image->format != format)
        return false;

    // 64-bit sums keep the rounding from overflowing near INT_MAX. A 5x5 image becomes 8x8, two
    // blocks each way.
    long long padWidth = (static_cast<long long>(image->width) + 3) & ~3LL;
    long long padHeight = (static_cast<long long>(image->height) + 3) & ~3LL;
    long long blocksX = padWidth / 4;
    long long blocksY = (static_cast<long long>(image->height) + 3) >> 2;
    // IsRawImageSound refuses sizes below 1, so an empty image bypasses it and succeeds with a
    // small buffer.
    bool empty = blocksX <= 0 || blocksY <= 0;
    // Block rows follow each other at the format's own pitch, which the record must have.
    if (!empty && !IsRawImageSound(image))
        return false;

    long long pixelCount = empty ? 0 : padWidth * padHeight;
    // Keeps the byte count within an int: 32768x16384 is one pixel over the limit and is refused.
    if (pixelCount > 0x7FFFFFFF / 4)
        return false;
    // An empty image still hands back a buffer the caller frees.
    void* buffer = std::malloc(pixelCount ? static_cast<size_t>(pixelCount) * 4 : 4);
    if (!buffer)
        return false;
    auto* decoded = static_cast<uint32_t*>(buffer);

    uint32_t pixels[16];
    for (long long by = 0; by < blocksY; ++by) {
        const unsigned char* row = image->pixels + by * image->pitch;
        for (long long bx = 0; bx < blocksX; ++bx) {
            DecodeBlock(kind, row + bx * blockBytes, pixels);
            // The output has the padded size, so edge blocks are copied whole without leaving the
            // buffer.
            for (int y = 0; y < 4; ++y)
                std::memcpy(decoded + (4 * by + y) * padWidth + 4 * bx, pixels + 4 * y,
                            4 * sizeof(uint32_t));
        }
    }
    *out = decoded;
    return true;
}

} // namespace

bool DecompressDXT1(const RawImage* image, uint32_t** out)
{
    return Decompress(image, out, PIXEL_FORMAT_DXT1, BlockKind::Dxt1, 8);
}

bool DecompressDXT3(const RawImage* image, uint32_t** out)
{
    return Decompress(image, out, PIXEL_FORMAT_DXT3, BlockKind::Dxt3, 16);
}

bool DecompressDXT5(const RawImage* image, uint32_t** out)
{
    return Decompress(image, out, PIXEL_FORMAT_DXT5, BlockKind::Dxt5, 16);
}
