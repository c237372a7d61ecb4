#include "BmpFileStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The file's length, or -1 when it cannot be told.
long long FileLength(FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(file);
    return length < 0 ? -1 : length;
}

} // namespace

BmpFileStream::~BmpFileStream()
{
    Close();
}

void BmpFileStream::Close()
{
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    m_nColorCount = m_nWidth = m_nHeight = m_nBytesPerRow = m_nDataOffset = 0;
    m_Rows.clear();
}

int BmpFileStream::Open(const char* path)
{
    Close();
    if (!path)
        return 1;
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return 1;
    // Every read of glyph rows seeks first, which empties a stream buffer anyway: unbuffered,
    // a read goes to the file once and straight into the rows.
    std::setvbuf(file, nullptr, _IONBF, 0);

    uint8_t header[kHeaderSize];
    const long long length = FileLength(file);
    const bool headerRead = length >= kHeaderSize && std::fseek(file, 0, SEEK_SET) == 0 &&
                            std::fread(header, 1, kHeaderSize, file) == kHeaderSize;
    if (!headerRead) {
        std::fclose(file);
        return 1;
    }
    const uint32_t offset = ReadU32(header + 10);
    const int32_t width = static_cast<int32_t>(ReadU32(header + 18));
    const int32_t height = static_cast<int32_t>(ReadU32(header + 22));
    const int bits = ReadU16(header + 28);
    // Rows are width x bits / 8 bytes; the size must give at least one whole byte a row.
    const long long bytesPerRow = static_cast<long long>(width) * bits / 8;
    const bool sound = (bits == 1 || bits == 4) && width > 0 && height > 0 && bytesPerRow > 0 &&
                       offset <= static_cast<uint64_t>(length) &&
                       bytesPerRow * height <= length - static_cast<long long>(offset);
    if (!sound) {
        std::fclose(file);
        return 1;
    }
    m_pFile = file;
    m_nColorCount = 1 << bits;
    m_nWidth = width;
    m_nHeight = height;
    m_nBytesPerRow = static_cast<int>(bytesPerRow);
    m_nDataOffset = static_cast<int>(offset);
    return 0;
}

long BmpFileStream::RowOffset(int y) const
{
    return m_nDataOffset + static_cast<long>(m_nHeight - 1 - y) * m_nBytesPerRow;
}

int BmpFileStream::PixelOf(const uint8_t* row, int x) const
{
    if (m_nColorCount == 2)
        return (row[x / 8] & (0x80 >> (x % 8))) ? 1 : 0;
    return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
}

int BmpFileStream::GetPixel(int x, int y)
{
    uint8_t value = 0;
    ReadPixels(x, y, 1, 1, &value);
    return value;
}

void BmpFileStream::ReadPixels(int x, int y, int width, int height, uint8_t* out)
{
    if (!out || width <= 0 || height <= 0)
        return;
    std::memset(out, 0, static_cast<size_t>(width) * height);
    if (!m_pFile)
        return;
    // The part of the block inside the image, in pixels and in the bytes of a row.
    const int bits = GetBitsPerPixel();
    const int heldWidth =
        static_cast<int>(std::min<long long>(m_nWidth, 8LL * m_nBytesPerRow / bits));
    const int left = std::max(x, 0);
    const int right = static_cast<int>(std::min<long long>(0LL + x + width, heldWidth));
    const int top = std::max(y, 0);
    const int bottom = static_cast<int>(std::min<long long>(0LL + y + height, m_nHeight));
    if (left >= right || top >= bottom)
        return;
    // The block's rows in one read: a seek empties the stream's buffer, so a seek and a read
    // a row would cost a read of the file each.
    const size_t bytesRead = ReadRows(top, bottom);
    const size_t lastByte = static_cast<size_t>(right * bits + 7) / 8;   // exclusive
    for (int iy = top; iy < bottom; ++iy) {
        // Stored bottom-up: the block's lowest row comes first.
        const size_t rowStart = static_cast<size_t>(bottom - 1 - iy) * m_nBytesPerRow;
        if (rowStart + lastByte > bytesRead)
            continue;   // that row stays empty
        const uint8_t* row = m_Rows.data() + rowStart;
        uint8_t* target = out + static_cast<size_t>(iy - y) * width;
        for (int ix = left; ix < right; ++ix)
            target[ix - x] = static_cast<uint8_t>(PixelOf(row, ix));
    }
}

size_t BmpFileStream::ReadRows(int top, int bottom)
{
    const size_t bytes = static_cast<size_t>(bottom - top) * m_nBytesPerRow;
    m_Rows.resize(bytes);
    if (std::fseek(m_pFile, RowOffset(bottom - 1), SEEK_SET) != 0)
        return 0;
    return std::fread(m_Rows.data(), 1, bytes, m_pFile);
}
