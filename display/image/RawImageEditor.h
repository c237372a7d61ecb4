#pragma once
// Holds one RawImage and edits it: 24-bit blits, opaque bounds, sub-rectangle copies.
// The held record is the editor's own and is freed with it; records it returns are the
// caller's (FreeRawImage).
#include <cstdint>
#include "RawImage.h"

class RawImageEditor {
public:
    RawImageEditor() = default;
    ~RawImageEditor();
    RawImageEditor(const RawImageEditor&) = delete;
    RawImageEditor& operator=(const RawImageEditor&) = delete;

    // Replaces the held record by a new one; true when it exists.
    bool Create(int width, int height, PixelFormat format);
    void Release();
    RawImage* Image() const { return m_pImage; }

    // Writes sourceWidth x sourceHeight pixels of R, G, B bytes at (x, y), clipped to the
    // image, with an optional plane of 8-bit alphas (null: opaque). Formats A1R5G5B5,
    // A4R4G4B4 and A8R8G8B8; false for others, a missing image or missing pixels.
    bool BlitRGB(int sourceWidth, int sourceHeight, const uint8_t* rgb, int x, int y,
                 const uint8_t* alpha);
    // In: an inclusive range, clamped to the image. Out: the smallest inclusive box of the
    // pixels with alpha inside it; when there are none, right < left and the result is false.
    bool GetOpaqueBounds(int* left, int* top, int* right, int* bottom) const;
    // A new record of that sub-rectangle, same format; null when the rectangle is empty or
    // leaves the image, and for formats without whole pixels (DXT, A16B16G16R16F).
    RawImage* CopyRect(int x, int y, int width, int height) const;
    // The copy of the opaque bounds within the inclusive range, null when there are none;
    // left and top receive the box's origin, right and bottom its last column and row.
    RawImage* Trim(int* left, int* top, int* right, int* bottom) const;

private:
    RawImage* m_pImage = nullptr;
};
