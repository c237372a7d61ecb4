#pragma once
// An atlas file kept open for reading glyph pixels: a Windows BMP of 1 or 4 bits a pixel, rows
// stored bottom-up and not padded. Only the pixel-data offset, the size and the bit depth of the
// header are used; they are checked against the file before anything is read through them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class BmpFileStream {
public:
    static constexpr int kHeaderSize = 62;

    BmpFileStream() = default;
    ~BmpFileStream();
    BmpFileStream(const BmpFileStream&) = delete;
    BmpFileStream& operator=(const BmpFileStream&) = delete;

    // 0, or 1 when the file cannot be opened or its header does not describe it: a bit depth
    // other than 1 or 4, a size below one pixel, a file shorter than its header or than the
    // rows that the header promises. A file held before is closed first; on failure none is.
    int Open(const char* path);
    void Close();
    bool IsOpen() const { return m_pFile != nullptr; }

    // The pixel at (x, y) from the top left: 0-1 or 0-15. Outside the image, or when the read
    // fails, 0.
    int GetPixel(int x, int y);
    // A block of width x height pixels with its top left at (x, y), row after row into out
    // (one value a byte). Reads the block's whole rows at once; pixels outside the image, or of
    // rows that cannot be read, are 0.
    void ReadPixels(int x, int y, int width, int height, uint8_t* out);

    int GetColorCount() const { return m_nColorCount; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBytesPerRow() const { return m_nBytesPerRow; }
    int GetDataOffset() const { return m_nDataOffset; }
    int GetBitsPerPixel() const { return m_nColorCount == 16 ? 4 : 1; }

private:
    // Byte offset in the file of the row that holds image row y (from the top).
    long RowOffset(int y) const;
    int PixelOf(const uint8_t* row, int x) const;
    // Reads the image rows top .. bottom - 1 into m_Rows as stored, the lowest first; the
    // bytes that the file gave.
    size_t ReadRows(int top, int bottom);

    int m_nColorCount = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBytesPerRow = 0;
    int m_nDataOffset = 0;
    FILE* m_pFile = nullptr;
    std::vector<uint8_t> m_Rows;   // the rows of the last read
};
