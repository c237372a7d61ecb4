#include "RawImageIo.h"

#include <cstring>
#include "host/Vfs.h"

namespace {

constexpr int kHeaderSize = 16;

int32_t ReadLe32(const unsigned char* bytes)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) |
                                static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 |
                                static_cast<uint32_t>(bytes[3]) << 24);
}

void WriteLe32(unsigned char* bytes, int32_t value)
{
    auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(v >> (8 * i));
}

struct FileHeader {
    int32_t width;
    int32_t height;
    int32_t pitch;
    int32_t format;
};

FileHeader ParseHeader(const unsigned char* bytes)
{
    return {ReadLe32(bytes), ReadLe32(bytes + 4), ReadLe32(bytes + 8), ReadLe32(bytes + 12)};
}

// The header comes from a file: everything in it is checked before it sizes an allocation.
// Only formats with pixels are stored, and only at the format's own pitch, so the data is
// exactly the record's pixel bytes.
bool HeaderIsAcceptable(const FileHeader& header, int maxSide)
{
    if (header.width < 1 || header.width > maxSide || header.height < 1 ||
        header.height > maxSide)
        return false;
    auto format = static_cast<PixelFormat>(header.format);
    if (header.format < PIXEL_FORMAT_A1R5G5B5 || header.format > PIXEL_FORMAT_8BIT)
        return false;
    int pitch = 0;
    int size = 0;
    RawImagePitch(header.width, header.height, format, &pitch, &size);
    return size > 0 && header.pitch == pitch;
}

// Reads a header and the pixels through `read(buffer, bytes)`, which tells whether all the
// bytes arrived. `remaining` (after the header), when known, spares allocating for data that
// is not there. Nothing stays allocated on failure.
constexpr long long kUnknownRemaining = -1;

template <typename ReadExactly>
bool ReadImage(RawImage** out, int maxSide, long long remaining, ReadExactly read)
{
    unsigned char bytes[kHeaderSize];
    if (!read(bytes, kHeaderSize))
        return false;
    FileHeader header = ParseHeader(bytes);
    if (!HeaderIsAcceptable(header, maxSide))
        return false;
    int pitch = 0;
    int size = 0;
    RawImagePitch(header.width, header.height, static_cast<PixelFormat>(header.format), &pitch,
                  &size);
    if (remaining != kUnknownRemaining && remaining < size)
        return false;
    RawImage* image =
        CreateRawImage(header.width, header.height, static_cast<PixelFormat>(header.format));
    if (!image)
        return false;
    if (!read(image->pixels, size)) {
        FreeRawImage(&image);
        return false;
    }
    *out = image;
    return true;
}

// What a seekable file holds behind the header that is about to be read.
long long RemainingAfterHeader(FILE* file)
{
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return kUnknownRemaining;
    long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here)
        return kUnknownRemaining;
    long long remaining = static_cast<long long>(end) - here - kHeaderSize;
    return remaining > 0 ? remaining : 0;
}

} // namespace

bool WriteRawImage(const RawImage* image, FILE* file)
{
    if (!file)
        return false;
    unsigned char header[kHeaderSize] = {};
    if (!image)
        return std::fwrite(header, 1, kHeaderSize, file) == kHeaderSize;
    // Only what the file reader reads back: a format with pixels, at its own pitch, in sizes
    // the reader takes.
    const FileHeader fields = {image->width, image->height, image->pitch, image->format};
    if (!HeaderIsAcceptable(fields, kRawImageFileMaxSide))
        return false;
    WriteLe32(header, image->width);
    WriteLe32(header + 4, image->height);
    WriteLe32(header + 8, image->pitch);
    WriteLe32(header + 12, image->format);
    size_t size = static_cast<size_t>(RawImagePixelBytes(image));
    return std::fwrite(header, 1, kHeaderSize, file) == kHeaderSize &&
           std::fwrite(image->pixels, 1, size, file) == size;
}

bool ReadRawImage(RawImage** out, FILE* file)
{
    if (!out)
        return false;
    *out = nullptr;
    if (!file)
        return false;
    return ReadImage(out, kRawImageFileMaxSide, RemainingAfterHeader(file), [file](void* buffer, int bytes) {
        return std::fread(buffer, 1, bytes, file) == static_cast<size_t>(bytes);
    });
}

bool ReadRawImageVfs(RawImage** out, unsigned handle)
{
    if (!out)
        return false;
    *out = nullptr;
    if (!handle)
        return false;
    return ReadImage(out, kRawImageVfsMaxSide, kUnknownRemaining, [handle](void* buffer, int bytes) {
        return vfread(buffer, 1, bytes, handle) == bytes;
    });
}

bool ReadRawImageMemory(RawImage** out, const unsigned char** cursor, size_t available)
{
    if (!out)
        return false;
    *out = nullptr;
    if (!cursor || !*cursor)
        return false;
    const unsigned char* position = *cursor;
    const unsigned char* end = position + available;
    long long remaining = available >= static_cast<size_t>(kHeaderSize)
                              ? static_cast<long long>(available - kHeaderSize)
                              : 0;
    bool read = ReadImage(out, kRawImageFileMaxSide, remaining, [&position, end](void* buffer, int bytes) {
        if (static_cast<size_t>(end - position) < static_cast<size_t>(bytes))
            return false;
        std::memcpy(buffer, position, bytes);
        position += bytes;
        return true;
    });
    if (read)
        *cursor = position;
    return read;
}
