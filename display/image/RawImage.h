#pragma once
// The picture record that the host and the display exchange: a 1040-byte header (size, pitch,
// format, a palette nobody reads) followed by the pixels, all in one malloc block of the C
// run-time heap that every module of the process shares, so the host may free what we make
// (and we what it makes) with plain free().
#include <cstddef>
#include <cstdint>
#include <d3d9.h>

// Values are stored in files and exchanged with the host: never renumber.
enum PixelFormat : int {
    PIXEL_FORMAT_A1R5G5B5 = 0,       // 2 bytes a pixel
    PIXEL_FORMAT_A4R4G4B4 = 1,       // 2 bytes a pixel
    PIXEL_FORMAT_A8R8G8B8 = 2,       // 4 bytes a pixel
    PIXEL_FORMAT_DXT1 = 3,           // 8 bytes a 4x4 block
    PIXEL_FORMAT_DXT3 = 4,           // 16 bytes a 4x4 block
    PIXEL_FORMAT_DXT5 = 5,           // 16 bytes a 4x4 block
    PIXEL_FORMAT_8BIT = 6,           // 1 byte a pixel, no Direct3D format
    PIXEL_FORMAT_A16B16G16R16F = 7,  // textures only: a record of this format holds no pixels
};

struct RawImage {
    int32_t width;          // pixels
    int32_t height;         // pixels
    int32_t pitch;          // bytes a pixel row; for DXT formats bytes a row of 4x4 blocks
    int32_t format;         // PixelFormat
    uint32_t palette[256];  // zeroed at creation, copied with the image, never interpreted
    unsigned char pixels[]; // RawImagePitch's size bytes
};

constexpr int kRawImageHeaderSize = 1040;
static_assert(offsetof(RawImage, width) == 0, "host record layout");
static_assert(offsetof(RawImage, height) == 4, "host record layout");
static_assert(offsetof(RawImage, pitch) == 8, "host record layout");
static_assert(offsetof(RawImage, format) == 12, "host record layout");
static_assert(offsetof(RawImage, palette) == 16, "host record layout");
static_assert(offsetof(RawImage, pixels) == kRawImageHeaderSize, "host record layout");
static_assert(sizeof(RawImage) == kRawImageHeaderSize, "host record layout");

// D3DFMT_UNKNOWN for the 8-bit format and for any value outside the table.
D3DFORMAT ToD3DFormat(PixelFormat format);
// Formats without an engine equivalent (X8R8G8B8 among them) read as A1R5G5B5 (0).
PixelFormat FromD3DFormat(D3DFORMAT format);
// DXT1, DXT3 and DXT5: pitch and rows count 4x4 blocks.
bool IsBlockFormat(PixelFormat format);

// Pitch and pixel bytes of a width x height image; both 0 for a format without a layout
// (and for sizes whose pixel bytes would not fit an int).
void RawImagePitch(int width, int height, PixelFormat format, int* pitch, int* size);
// Rows of pitch bytes that the pixels hold: the height, or its 4x4 block rows.
int RawImageRows(int height, PixelFormat format);
// Bytes a pixel for A1R5G5B5, A4R4G4B4, A8R8G8B8 and 8-bit; 0 for the others.
int BytesPerPixel(PixelFormat format);
// A record whose header can be trusted: a width and height of at least 1 and, for a format
// with a layout, pitch x rows fitting an int and a pitch of at least the format's own, for
// the DXT formats exactly their own. Every reader of a record's pixels asks this first.
bool IsRawImageSound(const RawImage* image);
// Pixel bytes of a record by its own pitch and rows; 0 for an unsound record and for a
// format without a layout.
int RawImagePixelBytes(const RawImage* image);

// Null for a width or height below 1, or when the allocation fails. Palette and pixels zeroed.
RawImage* CreateRawImage(int width, int height, PixelFormat format);
// Frees *image (when not null) and sets it to null.
void FreeRawImage(RawImage** image);
// Same width, height, format, pitch, palette and pixels; null for a null image.
RawImage* CopyRawImage(const RawImage* image);
// Zeroes the palette and the pixels.
void ClearRawImage(RawImage* image);
// Copies source into destination with its top left at (x, y), clipped to the destination.
// Both must have the same pixel format (A1R5G5B5, A4R4G4B4, A8R8G8B8 or 8-bit); false when
// they do not, when either record is unsound, or when nothing of the source lands.
bool BlitRawImage(RawImage* destination, int x, int y, const RawImage* source);

// A copy with width and height rounded up to multiples of four, the last column and row
// repeated into the margin (DXT formats: whole block rows copied, margin left zero). Always
// copies, also when no padding was needed. *out is null on failure.
bool PadImageTo4(const RawImage* source, RawImage** out);
// Like PadImageTo4, but null (no copy) for DXT formats and for sizes already multiples of 4.
RawImage* PadRawImageTo4(const RawImage* source);

// Converts source's pixels into destination's format through a managed texture of the
// source's size on `device` (D3DX does the conversion, DXT compression included). Copies at
// most what both the destination record and the locked surface hold. False for a null
// argument, a record that is not sound, a format without a Direct3D format, or any failed
// device step.
bool ConvertImagePixels(IDirect3DDevice9* device, const RawImage* source,
                        RawImage* destination);

// Pixel packing from 8-bit channels; the dropped low bits are simply cut off.
uint16_t Pack1555(uint8_t a, uint8_t r, uint8_t g, uint8_t b);
uint16_t Pack4444(uint8_t a, uint8_t r, uint8_t g, uint8_t b);
uint32_t Pack8888(uint8_t a, uint8_t r, uint8_t g, uint8_t b);
// Unpacking into 8-bit channels; the low bits stay zero (no replication).
void Unpack1555(uint32_t value, uint8_t* a, uint8_t* r, uint8_t* g, uint8_t* b);
void Unpack4444(uint32_t value, uint8_t* a, uint8_t* r, uint8_t* g, uint8_t* b);
void Unpack8888(uint32_t value, uint8_t* a, uint8_t* r, uint8_t* g, uint8_t* b);
// For formats without a per-pixel packing: all four channels 0.
void UnpackNone(uint32_t value, uint8_t* a, uint8_t* r, uint8_t* g, uint8_t* b);
