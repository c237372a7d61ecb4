// Padding to multiples of four, so that an image fits DXT blocks and textures of any adapter.
#include "RawImage.h"

#include <cstring>

namespace {

int RoundUpTo4(int value)
{
    return static_cast<int>((static_cast<long long>(value) + 3) & ~3LL);
}

// Repeats the row's last source pixel over the rest of the destination row.
void FillRowMargin(unsigned char* row, int usedBytes, int rowBytes, int pixelBytes)
{
    const unsigned char* last = row + usedBytes - pixelBytes;
    for (int offset = usedBytes; offset + pixelBytes <= rowBytes; offset += pixelBytes)
        std::memcpy(row + offset, last, pixelBytes);
}

} // namespace

bool PadImageTo4(const RawImage* source, RawImage** out)
{
    if (!out)
        return false;
    *out = nullptr;
    if (!IsRawImageSound(source) || source->width > INT32_MAX - 3 ||
        source->height > INT32_MAX - 3)
        return false;

    PixelFormat format = static_cast<PixelFormat>(source->format);
    RawImage* padded = CreateRawImage(RoundUpTo4(source->width), RoundUpTo4(source->height),
                                      format);
    if (!padded)
        return false;
    std::memcpy(padded->palette, source->palette, sizeof padded->palette);

    // Only the layout's part of a source row is pixels; a wider source pitch is slack.
    int sourceRowBytes = 0;
    RawImagePitch(source->width, source->height, format, &sourceRowBytes, nullptr);
    int pixelBytes = BytesPerPixel(format);
    int sourceRows = RawImageRows(source->height, format);
    int rows = RawImagePixelBytes(padded) ? RawImageRows(padded->height, format) : 0;
    for (int row = 0; row < rows; ++row) {
        // Rows below the source repeat its last one.
        int from = row < sourceRows ? row : sourceRows - 1;
        unsigned char* to = padded->pixels + row * padded->pitch;
        std::memcpy(to, source->pixels + from * source->pitch, sourceRowBytes);
        if (pixelBytes)
            FillRowMargin(to, sourceRowBytes, padded->pitch, pixelBytes);
    }
    *out = padded;
    return true;
}

RawImage* PadRawImageTo4(const RawImage* source)
{
    if (!source || IsBlockFormat(static_cast<PixelFormat>(source->format)) ||
        (source->width % 4 == 0 && source->height % 4 == 0))
        return nullptr;
    RawImage* padded = nullptr;
    PadImageTo4(source, &padded);
    return padded;
}
