#pragma once
// The glyph cache: four 512 x 512 A4R4G4B4 textures of the pool, one per cell size, whose
// cells hold the glyphs drawn lately. A glyph is rasterized into a cell at its first use; when
// a texture is full the least recently used cell is taken for the next new glyph.
//
// A new glyph is rasterized into a copy of the texture in system memory; the rows that changed
// reach the texture in one upload before the next draw (StagedTextureWrites.h). Every draw
// therefore reads each cell as it stands at that draw, as if each glyph had been uploaded on
// its own, while a string or a frame of new glyphs locks the texture once.
//
// The textures live in the managed pool and survive resets, but not the device: the display
// empties the cache when it lets the device go.
#include <cstdint>
#include <vector>

#include "display/textures/StagedTextureWrites.h"
#include "display/textures/TextureHandle.h"

class GlyphBitmapFile;

struct GlyphNode {
    int nKey;                 // code + (style << 16)
    uint16_t x, y;            // pixel position of the cell in the texture
    uint8_t width, height;    // size of the rasterized glyph
    GlyphNode* pNext;         // recency list, most recent first
    GlyphNode* pPrev;
};

class GlyphSubCache final : public IStagedTextureWriter {
public:
    static constexpr int kTextureSize = 512;
    static constexpr int kStyles = 3;
    static constexpr int kKeyCount = 65536 * kStyles;

    GlyphSubCache();
    virtual ~GlyphSubCache();
    GlyphSubCache(const GlyphSubCache&) = delete;
    GlyphSubCache& operator=(const GlyphSubCache&) = delete;

    // Creates the texture and lays out the cells; true when the texture is there.
    bool SetUp(int cellSize);
    // Gives the texture back to the pool and forgets every cell.
    void Reset();

    // The node whose cell holds the code's glyph in the style, rasterizing it there first when
    // it is not cached (outlined for style 2); the texture has the glyph by the next draw.
    // Null for a style outside 0-2 or without texture.
    GlyphNode* Get(GlyphBitmapFile* reader, int code, int style);
    // The node of a key: the cached one (*fresh false), a free cell, or the least recently
    // used one taken over (*fresh true). Moves it to the front. Null for a key out of range or
    // before SetUp.
    GlyphNode* Acquire(int key, bool* fresh);

    TextureHandle GetTexture() const { return m_hTexture; }
    int GetCellSize() const { return m_nCellSize; }
    int GetCellsPerRow() const { return m_nCellsPerRow; }
    int GetCapacity() const { return m_nCapacity; }
    int GetCount() const { return m_nCount; }
    // Nodes from the most recently used on.
    const GlyphNode* MostRecent() const;
    const GlyphNode* LeastRecent() const;
    const GlyphNode* Find(int key) const;

    // The rows rasterized since the last upload, into the texture at once.
    void UploadStagedWrites() override;

private:
    struct Slot {
        bool bUsed;
        GlyphNode* pNode;
    };

    void Unlink(GlyphNode* node);
    void PushFront(GlyphNode* node);
    void Rasterize(GlyphBitmapFile* reader, int code, bool outlined, GlyphNode* node);
    bool HasStagedRows() const { return m_nStagedTop < m_nStagedBottom; }

    TextureHandle m_hTexture = 0;
    int m_nCellSize = 0;
    int m_nTextureSize = 0;
    int m_nCellsPerRow = 0;
    int m_nCapacity = 0;
    std::vector<Slot> m_Slots;        // kKeyCount entries once set up
    std::vector<GlyphNode> m_Nodes;   // one a cell
    // The texture's texels as the cells hold them, and the rows not yet uploaded.
    std::vector<uint16_t> m_Texels;
    int m_nStagedTop = 0;
    int m_nStagedBottom = 0;
    std::vector<uint16_t> m_Glyph;    // one glyph as rasterized
    GlyphNode m_Head = {};
    GlyphNode m_Tail = {};
    int m_nCount = 0;
};

class GlyphCache {
public:
    static constexpr int kSubCaches = 4;

    GlyphCache() = default;
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // The sub-cache of a cell size (12 plain, 12 outlined, 16, 24), set up on first use; the
    // texture size goes to width and height. Null for another cell size, and when the texture
    // cannot be made.
    GlyphSubCache* GetSubCache(int cellSize, int* width, int* height, bool outlined);
    // Every texture back to the pool, every cell forgotten.
    void Reset();
    // Estimated bytes of the textures the cache holds.
    int GetTextureBytes() const;

    GlyphSubCache& SubCache(int index) { return m_SubCaches[index]; }

private:
    GlyphSubCache m_SubCaches[kSubCaches];
};

// The one cache of the library (built at load).
GlyphCache& TheGlyphCache();
