#pragma once
// One bitmap font: an atlas reader, a cell size and a style. A string becomes one textured
// quad per character, all on the font's glyph-cache texture, queued as one batched draw.
#include <windows.h>
#include <d3d9.h>

#include <cstdint>

#include "FontTable.h"

// <windows.h> maps DrawText to its A/W forms; here it is the font's own operation.
#ifdef DrawText
#undef DrawText
#endif

class CDisplayD3D9;
class GlyphBitmapFile;
class GlyphSubCache;
struct GlyphNode;
struct SpriteVertex;

// Most codes that one string gives; further bytes are not drawn.
constexpr int kMaxGlyphCodes = 254;

// The character codes of a GBK string into codes (kMaxGlyphCodes + 1 entries, 0 after the last
// code); the number of codes. A lead byte 0x81-0xFE with a trail byte 0x40-0x7E or 0x80-0xFE
// gives lead << 8 | trail; a byte 0x20-0x80 gives itself; every other byte (control bytes, a
// lead byte without trail, 0xFF) gives 1. A null text gives no code.
int DecodeGlyphCodes(const char* text, uint32_t* codes);

// The pen advance of a full-width character: cell x scale, truncated toward zero. Exact for
// every float scale, whatever precision the FPU is set to (Direct3D lowers it).
int GlyphAdvance(int cellSize, float scale);

class XFontD3D {
public:
    XFontD3D() = default;
    virtual ~XFontD3D();
    XFontD3D(const XFontD3D&) = delete;
    XFontD3D& operator=(const XFontD3D&) = delete;

    // 0, or 1 when the font cannot draw: the atlas (or the shared reader's) is not open, or the
    // row's cell size has no glyph cache. A failed font stays unusable until the next Init.
    int Init(int style, int cacheSize, const FontTableRow* row, GlyphBitmapFile* sharedReader);
    // 0, or 1 when the font is unusable (drawing nothing). Quads keep the cell size (two
    // pixels more outlined); the pen advances by the cell scaled.
    int DrawText(CDisplayD3D9* display, float x, float y, const char* text, D3DCOLOR color,
                 float scale);
    // Deletes the reader unless it is shared; the font is unusable afterwards.
    void Release();

    bool IsUsable() const;
    int GetStyle() const { return m_nStyle; }
    int GetCellSize() const { return m_nCellSize; }
    GlyphBitmapFile* GetReader() const { return m_pReader; }
    GlyphSubCache* GetSubCache() const { return m_pSubCache; }

private:
    void MakeUnusable();

    int m_nStyle = -1;
    int m_nCacheSize = 0;
    int m_nGlyphStyle = -1;
    GlyphSubCache* m_pSubCache = nullptr;
    bool m_bSharedReader = false;
    GlyphBitmapFile* m_pReader = nullptr;
    const char* m_pszAtlasFile = nullptr;
    int m_nCellSize = 0;
    const CodeRange* m_pCodeRange = nullptr;
    int m_nCacheWidth = 0;
    int m_nCacheHeight = 0;
    float m_fScale = 0.0f;
};
