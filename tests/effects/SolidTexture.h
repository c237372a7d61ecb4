#pragma once
// A texture of one colour, made through the display from an image record as the host makes
// them; 0 when it could not be made.
#include <cstdlib>
#include <cstring>

#include "display/IDisplay.h"
#include "display/image/RawImage.h"

namespace shadertest {

inline TextureHandle SolidTexture(IDisplay* display, int size, D3DCOLOR colour)
{
    const size_t bytes = static_cast<size_t>(size) * size * 4;
    auto* image = static_cast<RawImage*>(std::calloc(1, kRawImageHeaderSize + bytes));
    if (!image)
        return 0;
    image->width = size;
    image->height = size;
    image->pitch = size * 4;
    image->format = PIXEL_FORMAT_A8R8G8B8;
    for (size_t i = 0; i < bytes; i += 4)
        std::memcpy(image->pixels + i, &colour, 4);
    TextureHandle handle = display->CreateTextureFromImage(image);
    std::free(image);
    return handle;
}

} // namespace shadertest
