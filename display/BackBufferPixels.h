#pragma once
// Pixels of a captured back buffer.
#include <cstdint>

// The A8R8G8B8 value of a 16-bit R5G6B5 pixel: each channel shifted up with its low bits zero
// (no replication), alpha 255.
inline uint32_t ExpandR5G6B5(uint16_t v)
{
    return 0xFF000000u | (static_cast<uint32_t>(v >> 11) << 19) |
           (static_cast<uint32_t>((v >> 5) & 0x3F) << 10) | (static_cast<uint32_t>(v & 0x1F) << 3);
}
