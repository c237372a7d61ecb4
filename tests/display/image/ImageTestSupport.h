#pragma once
// Helpers of the image tests: records made by hand (as the host may make them), guard bytes
// that show an overflow past a record, and the C heap's bytes in use to show leaks.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>
#include <windows.h>
#include "display/image/RawImage.h"

namespace image_test {

constexpr unsigned char kGuardByte = 0xCD;
constexpr size_t kGuardSize = 64;

// A record of `pixelBytes` pixel bytes with any header values, followed by guard bytes.
inline RawImage* MakeRecord(int width, int height, int pitch, int format, size_t pixelBytes)
{
    auto* image = static_cast<RawImage*>(std::malloc(kRawImageHeaderSize + pixelBytes + kGuardSize));
    std::memset(image, 0, kRawImageHeaderSize + pixelBytes);
    std::memset(image->pixels + pixelBytes, kGuardByte, kGuardSize);
    image->width = width;
    image->height = height;
    image->pitch = pitch;
    image->format = format;
    return image;
}

inline bool GuardIntact(const RawImage* image, size_t pixelBytes)
{
    for (size_t i = 0; i < kGuardSize; ++i)
        if (image->pixels[pixelBytes + i] != kGuardByte)
            return false;
    return true;
}

// A record whose pixel bytes end where a page that cannot be read begins: a read past them
// faults at once instead of going unseen, as a host's record at the end of its heap would.
class FencedRecord {
public:
    FencedRecord(int width, int height, int pitch, int format, size_t pixelBytes)
    {
        SYSTEM_INFO system = {};
        GetSystemInfo(&system);
        const size_t page = system.dwPageSize;
        const size_t used = kRawImageHeaderSize + pixelBytes;
        const size_t pages = (used + page - 1) / page;
        m_base = VirtualAlloc(nullptr, (pages + 1) * page, MEM_RESERVE | MEM_COMMIT,
                              PAGE_READWRITE);
        if (!m_base)
            return;
        DWORD old = 0;
        VirtualProtect(static_cast<char*>(m_base) + pages * page, page, PAGE_NOACCESS, &old);
        m_image = reinterpret_cast<RawImage*>(static_cast<char*>(m_base) + pages * page - used);
        m_image->width = width;
        m_image->height = height;
        m_image->pitch = pitch;
        m_image->format = format;
    }
    ~FencedRecord()
    {
        if (m_base)
            VirtualFree(m_base, 0, MEM_RELEASE);
    }
    FencedRecord(const FencedRecord&) = delete;
    FencedRecord& operator=(const FencedRecord&) = delete;
    RawImage* Get() const { return m_image; }

private:
    void* m_base = nullptr;
    RawImage* m_image = nullptr;
};

// Bytes in use on the C run-time heap that the module allocates from.
inline size_t HeapBytesInUse()
{
    size_t used = 0;
    _HEAPINFO entry = {};
    while (_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY)
            used += entry._size;
    return used;
}

inline uint32_t Pixel32(const RawImage* image, int x, int y)
{
    uint32_t value;
    std::memcpy(&value, image->pixels + y * image->pitch + 4 * x, 4);
    return value;
}

inline uint16_t Pixel16(const RawImage* image, int x, int y)
{
    uint16_t value;
    std::memcpy(&value, image->pixels + y * image->pitch + 2 * x, 2);
    return value;
}

inline void SetPixel32(RawImage* image, int x, int y, uint32_t value)
{
    std::memcpy(image->pixels + y * image->pitch + 4 * x, &value, 4);
}

inline void SetPixel16(RawImage* image, int x, int y, uint16_t value)
{
    std::memcpy(image->pixels + y * image->pitch + 2 * x, &value, 2);
}

// Frees a record at the end of a scope.
struct ImageHolder {
    RawImage* image = nullptr;
    ImageHolder() = default;
    explicit ImageHolder(RawImage* held) : image(held) {}
    ~ImageHolder() { FreeRawImage(&image); }
    ImageHolder(ImageHolder&& other) noexcept : image(other.image) { other.image = nullptr; }
    ImageHolder(const ImageHolder&) = delete;
    ImageHolder& operator=(const ImageHolder&) = delete;
    RawImage* operator->() const { return image; }
    // For functions that store a new record: the held one is freed first.
    RawImage** Out()
    {
        FreeRawImage(&image);
        return &image;
    }
    operator RawImage*() const { return image; }
};

} // namespace image_test
