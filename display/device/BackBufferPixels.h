#pragma once
// Pixels of a captured back buffer, turned into A8R8G8B8 values.
#include <d3d9.h>

#include <cstdint>

// The A8R8G8B8 value of a 16-bit R5G6B5 pixel: each channel shifted up with its low bits zero
// (no replication), alpha 255.
inline uint32_t ExpandR5G6B5(uint16_t v)
{
    return 0xFF000000u | (static_cast<uint32_t>(v >> 11) << 19) |
           (static_cast<uint32_t>((v >> 5) & 0x3F) << 10) | (static_cast<uint32_t>(v & 0x1F) << 3);
}

// The same for X1R5G5B5 (and A1R5G5B5, whose alpha bit a back buffer does not show): five bits
// each, alpha 255.
inline uint32_t ExpandX1R5G5B5(uint16_t v)
{
    return 0xFF000000u | (static_cast<uint32_t>((v >> 10) & 0x1F) << 19) |
           (static_cast<uint32_t>((v >> 5) & 0x1F) << 11) | (static_cast<uint32_t>(v & 0x1F) << 3);
}

// The back-buffer formats a capture reads; any other is refused.
inline bool IsCapturableFormat(D3DFORMAT format)
{
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 ||
           format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
}

// One row of `width` pixels of a capturable format into A8R8G8B8 values; the 32-bit formats
// are copied as they are.
inline void DecodeBackBufferRow(D3DFORMAT format, const void* row, int width, uint32_t* out)
{
    if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) {
        const auto* source = static_cast<const uint32_t*>(row);
        for (int x = 0; x < width; ++x)
            out[x] = source[x];
        return;
    }
    const auto* source = static_cast<const uint16_t*>(row);
    const bool sixGreen = format == D3DFMT_R5G6B5;
    for (int x = 0; x < width; ++x)
        out[x] = sixGreen ? ExpandR5G6B5(source[x]) : ExpandX1R5G5B5(source[x]);
}
