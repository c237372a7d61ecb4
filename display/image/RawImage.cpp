/*
 * Creates, checks, copies and blits picture records, and translates and packs their pixel formats.
 * Sizes come from two private helpers that give a format's pitch and row count in 64 bits; the
 * public functions narrow the results to int. IsRawImageSound is the gate in front of the pixels:
 * the byte count, the copy and the blit ask it before they use a record's pitch. Records come from
 * one allocation each and belong to the caller. The packing functions at the end are pure and
 * touch no record.
 */
#include "RawImage.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Relies on the enum's order: values 0 to 6 have a layout, 7 and anything outside do not. A format
// added to the enum has to respect this range.
bool HasLayout(PixelFormat format)
{
    return format >= PIXEL_FORMAT_A1R5G5B5 && format <= PIXEL_FORMAT_8BIT;
}

bool FitsInt(long long value)
{
    return value >= INT_MIN && value <= INT_MAX;
}

// The format's pitch for a width, in 64 bits so that no width can overflow it.
long long LayoutPitch(long long width, PixelFormat format)
{
    switch (format) {
    case PIXEL_FORMAT_A1R5G5B5:
    case PIXEL_FORMAT_A4R4G4B4:
        return 2 * width;
    case PIXEL_FORMAT_A8R8G8B8:
        return 4 * width;
    case PIXEL_FORMAT_DXT1:
        // Rounds up to whole 8-byte blocks: width 4 gives 14, cut to 8; width 5 gives 16, two
        // blocks.
        return (2 * width + 6) & ~7LL;
    case PIXEL_FORMAT_DXT3:
    case PIXEL_FORMAT_DXT5:
        // The same for 16-byte blocks: width 4 gives 28, cut to 16; width 5 gives 32.
        return (4 * width + 12) & ~15LL;
    case PIXEL_FORMAT_8BIT:
        return width;
    default:
        return 0;
    }
}

long long LayoutRows(long long height, PixelFormat format)
{
    // A partial block row counts as a full one: height 5 has 2 rows.
    return IsBlockFormat(format) ? (height + 3) >> 2 : height;
}

PixelFormat FormatOf(const RawImage* image)
{
    return static_cast<PixelFormat>(image->format);
}

} // namespace

D3DFORMAT ToD3DFormat(PixelFormat format)
{
    switch (format) {
    case PIXEL_FORMAT_A1R5G5B5: return D3DFMT_A1R5G5B5;
    case PIXEL_FORMAT_A4R4G4B4: return D3DFMT_A4R4G4B4;
    case PIXEL_FORMAT_A8R8G8B8: return D3DFMT_A8R8G8B8;
    case PIXEL_FORMAT_DXT1: return D3DFMT_DXT1;
    case PIXEL_FORMAT_DXT3: return D3DFMT_DXT3;
    case PIXEL_FORMAT_DXT5: return D3DFMT_DXT5;
    case PIXEL_FORMAT_A16B16G16R16F: return D3DFMT_A16B16G16R16F;
    default: return D3DFMT_UNKNOWN;
    }
}

PixelFormat FromD3DFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8: return PIXEL_FORMAT_A8R8G8B8;
    case D3DFMT_A1R5G5B5: return PIXEL_FORMAT_A1R5G5B5;
    case D3DFMT_A4R4G4B4: return PIXEL_FORMAT_A4R4G4B4;
    case D3DFMT_DXT1: return PIXEL_FORMAT_DXT1;
    case D3DFMT_DXT3: return PIXEL_FORMAT_DXT3;
    case D3DFMT_DXT5: return PIXEL_FORMAT_DXT5;
    case D3DFMT_A16B16G16R16F: return PIXEL_FORMAT_A16B16G16R16F;
    // The two translations are not inverse for every value: the 8-bit format becomes
    // D3DFMT_UNKNOWN, which comes back as A1R5G5B5.
    default: return PIXEL_FORMAT_A1R5G5B5;
    }
}

bool IsBlockFormat(PixelFormat format)
{
    return format == PIXEL_FORMAT_DXT1 || format == PIXEL_FORMAT_DXT3 ||
           format == PIXEL_FORMAT_DXT5;
}

int BytesPerPixel(PixelFormat format)
{
    switch (format) {
    case PIXEL_FORMAT_A1R5G5B5:
    case PIXEL_FORMAT_A4R4G4B4:
        return 2;
    case PIXEL_FORMAT_A8R8G8B8:
        return 4;
    case PIXEL_FORMAT_8BIT:
        return 1;
    // Block formats have no size per pixel; BlitRawImage takes this 0 as its reason to refuse
    // them.
    default:
        return 0;
    }
}

void RawImagePitch(int width, int height, PixelFormat format, int* pitch, int* size)
{
    long long rowBytes = LayoutPitch(width, format);
    long long bytes = rowBytes * LayoutRows(height, format);
    // Both results drop to 0 together, so no caller sees a pitch without a matching size. A8R8G8B8
    // at 40000x20000 needs 3,200,000,000 bytes and ends here.
    if (!FitsInt(rowBytes) || !FitsInt(bytes))
        rowBytes = bytes = 0;
    if (pitch)
        *pitch = static_cast<int>(rowBytes);
    if (size)
        *size = static_cast<int>(bytes);
}

int RawImageRows(int height, PixelFormat format)
{
    return static_cast<int>(LayoutRows(height, format));
}

bool IsRawImageSound(const RawImage* image)
{
    if (!image || image->width < 1 || image->height < 1)
        return false;
    PixelFormat format = FormatOf(image);
    // A format without a layout passes on its dimensions alone. Code that goes on to read pixels
    // must ask HasLayout as well, as RawImagePixelBytes and CopyRawImage do.
    if (!HasLayout(format))
        return true;
    long long rowBytes = LayoutPitch(image->width, format);
    long long bytes = static_cast<long long>(image->pitch) * LayoutRows(image->height, format);
    // A row of pixels may carry slack past its pixels, a row of blocks none: D3DX steps
    // through block rows by its own count of blocks, whatever the pitch says.
    bool pitchFits = IsBlockFormat(format) ? image->pitch == rowBytes : image->pitch >= rowBytes;
    // At width 100, an A8R8G8B8 record may have a pitch of 512 although 400 would do, while a DXT1
    // record must have exactly 200.
    return pitchFits && bytes <= INT_MAX;
}

int RawImagePixelBytes(const RawImage* image)
{
    if (!IsRawImageSound(image) || !HasLayout(FormatOf(image)))
        return 0;
    // The int product cannot overflow, because the soundness check above has already bounded it.
    return image->pitch * RawImageRows(image->height, FormatOf(image));
}

RawImage* CreateRawImage(int width, int height, PixelFormat format)
{
    if (width < 1 || height < 1)
        return nullptr;
    int pitch = 0;
    int size = 0;
    RawImagePitch(width, height, format, &pitch, &size);
    // Size 0 has two meanings: for a format with a layout it signals overflow, for one without it
    // is normal and yields a record that is header only.
    if (HasLayout(format) && size == 0)
        return nullptr;  // too large for the record's int fields
    // Header and pixels share one block, so one free releases both, and calloc supplies the zeroed
    // palette and pixels.
    auto* image = static_cast<RawImage*>(
        std::calloc(1, static_cast<size_t>(kRawImageHeaderSize) + static_cast<size_t>(size)));
    if (!image)
        return nullptr;
    image->width = width;
    image->height = height;
    image->pitch = pitch;
    image->format = format;
    return image;
}

// Clearing the caller's pointer makes a second call harmless, since free accepts null.
void FreeRawImage(RawImage** image)
{
    if (!image)
        return;
    std::free(*image);
    *image = nullptr;
}

RawImage* CopyRawImage(const RawImage* image)
{
    if (!IsRawImageSound(image))
        return nullptr;
    // The copy gets the layout's own pitch, not the source's: a 100-wide A8R8G8B8 source with a
    // pitch of 512 yields a copy with 400.
    RawImage* copy = CreateRawImage(image->width, image->height, FormatOf(image));
    if (!copy)
        return nullptr;
    std::memcpy(copy->palette, image->palette, sizeof copy->palette);
    // The source may carry a wider pitch than the layout's; keep the layout's part of each row.
    int rows = HasLayout(FormatOf(image)) ? RawImageRows(image->height, FormatOf(image)) : 0;
    // Copied row by row because the two pitches may differ; a single copy would carry the slack
    // into the pixels.
    for (int row = 0; row < rows; ++row)
        std::memcpy(copy->pixels + row * copy->pitch, image->pixels + row * image->pitch,
                    copy->pitch);
    return copy;
}

void ClearRawImage(RawImage* image)
{
    if (!image)
        return;
    std::memset(image->palette, 0, sizeof image->palette);
    // An unsound record counts as 0 bytes, so only its palette is cleared. Otherwise the slack at
    // the end of each row is zeroed too.
    std::memset(image->pixels, 0, RawImagePixelBytes(image));
}

bool BlitRawImage(RawImage* destination, int x, int y, const RawImage* source)
{
    if (!IsRawImageSound(destination) || !IsRawImageSound(source) ||
        destination->format != source->format)
        return false;
    int pixelBytes = BytesPerPixel(FormatOf(destination));
    if (pixelBytes == 0)
        return false;

    // Clip in 64 bits: x + width may pass INT_MAX.
    long long left = std::max<long long>(x, 0);
    long long top = std::max<long long>(y, 0);
    long long right = std::min<long long>(static_cast<long long>(x) + source->width,
                                          destination->width);
    long long bottom = std::min<long long>(static_cast<long long>(y) + source->height,
                                           destination->height);
    // Nothing overlaps, and no pixel has been written.
    if (left >= right || top >= bottom)
        return false;

    size_t rowBytes = static_cast<size_t>(right - left) * pixelBytes;
    // Skips the columns cut off at the left. A source 10 wide at x = -3 on a destination 8 wide
    // covers columns 0 to 6, seven pixels, starting at source column 3.
    int sourceColumn = static_cast<int>(left - x);
    // Runs from the bottom up: when a record is blitted onto itself further down, each source row
    // is read before it is overwritten. Overlap within a row is left to memmove.
    for (long long row = bottom - 1; row >= top; --row) {
        const unsigned char* from = source->pixels + (row - y) * source->pitch +
                                    sourceColumn * pixelBytes;
        unsigned char* to = destination->pixels + row * destination->pitch + left * pixelBytes;
        std::memmove(to, from, rowBytes);  // the same record may be both ends
    }
    return true;
}

uint16_t Pack1555(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    // Alpha keeps only its top bit, so 128 and above is opaque. Channels 255, 255, 128, 8 pack to
    // 0xFE01.
    return static_cast<uint16_t>((a & 0x80) << 8 | (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3);
}

uint16_t Pack4444(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    // Each channel keeps its high nibble: 0x12, 0x34, 0x56, 0x78 pack to 0x1357.
    return static_cast<uint16_t>((a & 0xF0) << 8 | (r & 0xF0) << 4 | (g & 0xF0) | b >> 4);
}

uint32_t Pack8888(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    // Widened before the shift, because an alpha of 128 or more moved up 24 places would not fit a
    // signed int.
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 |
           static_cast<uint32_t>(g) << 8 | b;
}

// Alpha becomes 0 or 255, while a full colour channel reaches only 248. In the blue line the mask
// cuts off the green bits that the shift pushes past bit 7.
void Unpack1555(uint32_t value, uint8_t* a, uint8_t* r, uint8_t* g, uint8_t* b)
{
    *a = (value & 0x8000) ? 0xFF : 0;
    *r = static_cast<uint8_t>((value >> 7) & 0xF8);
    *g = static_cast<uint8_t>((value >> 2) & 0xF8);
    *b = static_cast<uint8_t>((value << 3) & 0xFF);
}

// Alpha follows the colours here: a full nibble reads as 240, not 255. Packing the result again
// gives the same 16-bit value.
void Unpack4444(uint32_t value, uint8_t* a, uint8_t* r, uint8_t* g, uint8_t* b)
{
    *a = static_cast<uint8_t>((value >> 8) & 0xF0);
    *r = static_cast<uint8_t>((value >> 4) & 0xF0);
    *g = static_cast<uint8_t>(value & 0xF0);
    *b = static_cast<uint8_t>((value << 4) & 0xFF);
}

void Unpack8888(uint32_t value, uint8_t* a, uint8_t* r, uint8_t* g, uint8_t* b)
{
    *a = static_cast<uint8_t>(value >> 24);
    *r = static_cast<uint8_t>(value >> 16);
    *g = static_cast<uint8_t>(value >> 8);
    *b = static_cast<uint8_t>(value);
}

// Shares the signature of the other unpackers, so it can be used wherever one of them is expected;
// all four pointers are written.
void UnpackNone(uint32_t, uint8_t* a, uint8_t* r, uint8_t* g, uint8_t* b)
{
    *a = *r = *g = *b = 0;
}
