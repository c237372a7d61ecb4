#include "RawImageEditor.h"

#include <algorithm>
#include <cstring>

namespace {

PixelFormat FormatOf(const RawImage* image)
{
    return static_cast<PixelFormat>(image->format);
}

bool IsPackedRgb(PixelFormat format)
{
    return format == PIXEL_FORMAT_A1R5G5B5 || format == PIXEL_FORMAT_A4R4G4B4 ||
           format == PIXEL_FORMAT_A8R8G8B8;
}

uint32_t ReadPixel(const RawImage* image, int x, int y)
{
    const unsigned char* at = image->pixels + y * image->pitch;
    if (FormatOf(image) == PIXEL_FORMAT_A8R8G8B8) {
        uint32_t value;
        std::memcpy(&value, at + 4 * x, 4);
        return value;
    }
    uint16_t value;
    std::memcpy(&value, at + 2 * x, 2);
    return value;
}

void WritePixel(RawImage* image, int x, int y, uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    unsigned char* at = image->pixels + y * image->pitch;
    switch (FormatOf(image)) {
    case PIXEL_FORMAT_A8R8G8B8: {
        uint32_t value = Pack8888(a, r, g, b);
        std::memcpy(at + 4 * x, &value, 4);
        break;
    }
    case PIXEL_FORMAT_A4R4G4B4: {
        uint16_t value = Pack4444(a, r, g, b);
        std::memcpy(at + 2 * x, &value, 2);
        break;
    }
    default: {
        uint16_t value = Pack1555(a, r, g, b);
        std::memcpy(at + 2 * x, &value, 2);
        break;
    }
    }
}

bool HasAlpha(PixelFormat format, uint32_t value)
{
    switch (format) {
    case PIXEL_FORMAT_A1R5G5B5: return (value & 0x8000) != 0;
    case PIXEL_FORMAT_A4R4G4B4: return value > 0x0FFF;
    case PIXEL_FORMAT_A8R8G8B8: return value > 0x00FFFFFF;
    default: return false;
    }
}

} // namespace

RawImageEditor::~RawImageEditor()
{
    Release();
}

bool RawImageEditor::Create(int width, int height, PixelFormat format)
{
    Release();
    m_pImage = CreateRawImage(width, height, format);
    return m_pImage != nullptr;
}

void RawImageEditor::Release()
{
    FreeRawImage(&m_pImage);
}

bool RawImageEditor::BlitRGB(int sourceWidth, int sourceHeight, const uint8_t* rgb, int x,
                             int y, const uint8_t* alpha)
{
    if (!IsRawImageSound(m_pImage) || !IsPackedRgb(FormatOf(m_pImage)) || !rgb ||
        sourceWidth < 1 || sourceHeight < 1)
        return false;
    long long left = std::max<long long>(x, 0);
    long long top = std::max<long long>(y, 0);
    long long right = std::min<long long>(static_cast<long long>(x) + sourceWidth,
                                          m_pImage->width);
    long long bottom = std::min<long long>(static_cast<long long>(y) + sourceHeight,
                                           m_pImage->height);
    for (long long row = top; row < bottom; ++row) {
        for (long long column = left; column < right; ++column) {
            size_t source = static_cast<size_t>((row - y) * sourceWidth + (column - x));
            const uint8_t* pixel = rgb + 3 * source;
            uint8_t a = alpha ? alpha[source] : 0xFF;
            WritePixel(m_pImage, static_cast<int>(column), static_cast<int>(row), a, pixel[0],
                       pixel[1], pixel[2]);
        }
    }
    return true;
}

bool RawImageEditor::GetOpaqueBounds(int* left, int* top, int* right, int* bottom) const
{
    if (!left || !top || !right || !bottom || !IsRawImageSound(m_pImage))
        return false;
    int firstColumn = std::max(*left, 0);
    int firstRow = std::max(*top, 0);
    int lastColumn = std::min(*right, m_pImage->width - 1);
    int lastRow = std::min(*bottom, m_pImage->height - 1);

    // Nothing found: an empty box at the range's corner.
    int boxLeft = firstColumn;
    int boxTop = firstRow;
    int boxRight = firstColumn - 1;
    int boxBottom = firstRow - 1;
    bool found = false;
    PixelFormat format = FormatOf(m_pImage);
    if (IsPackedRgb(format)) {
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                if (!HasAlpha(format, ReadPixel(m_pImage, column, row)))
                    continue;
                if (!found) {
                    boxLeft = boxRight = column;
                    boxTop = boxBottom = row;
                    found = true;
                }
                boxLeft = std::min(boxLeft, column);
                boxRight = std::max(boxRight, column);
                boxTop = std::min(boxTop, row);
                boxBottom = std::max(boxBottom, row);
            }
        }
    }
    *left = boxLeft;
    *top = boxTop;
    *right = boxRight;
    *bottom = boxBottom;
    return found;
}

RawImage* RawImageEditor::CopyRect(int x, int y, int width, int height) const
{
    if (!IsRawImageSound(m_pImage) || width < 1 || height < 1 || x < 0 || y < 0 ||
        x > m_pImage->width - width || y > m_pImage->height - height)
        return nullptr;
    int pixelBytes = BytesPerPixel(FormatOf(m_pImage));
    if (pixelBytes == 0)
        return nullptr;
    RawImage* copy = CreateRawImage(width, height, FormatOf(m_pImage));
    if (!copy)
        return nullptr;
    std::memcpy(copy->palette, m_pImage->palette, sizeof copy->palette);
    for (int row = 0; row < height; ++row)
        std::memcpy(copy->pixels + row * copy->pitch,
                    m_pImage->pixels + (y + row) * m_pImage->pitch + x * pixelBytes,
                    static_cast<size_t>(width) * pixelBytes);
    return copy;
}

RawImage* RawImageEditor::Trim(int* left, int* top, int* right, int* bottom) const
{
    if (!GetOpaqueBounds(left, top, right, bottom))
        return nullptr;
    return CopyRect(*left, *top, *right - *left + 1, *bottom - *top + 1);
}
