#pragma once
// The raw image file form, little-endian: width, height, pitch and format as int32, then the
// pixel rows (pitch x rows bytes). The palette is not stored.
// The readers refuse, with *out null and nothing left allocated: a size below 1 or above
// kRawImageFileMaxSide (2048 for the VFS reader), a format without a layout, a stored pitch
// other than the format's own, and data that ends early.
#include <cstddef>
#include <cstdio>
#include "RawImage.h"

constexpr int kRawImageFileMaxSide = 16384;
constexpr int kRawImageVfsMaxSide = 2048;

// A null image writes a header of 16 zero bytes. False for a null file, a failed write, and an
// image that ReadRawImage would refuse (which writes nothing).
bool WriteRawImage(const RawImage* image, FILE* file);
bool ReadRawImage(RawImage** out, FILE* file);
// Reads through the host's virtual file system (vfread) from an open handle.
bool ReadRawImageVfs(RawImage** out, unsigned handle);
// Reads from *cursor, which holds `available` bytes; on success *cursor moves behind the
// image's data, on failure it stays.
bool ReadRawImageMemory(RawImage** out, const unsigned char** cursor, size_t available);
