/*
 * Keeps recently used glyphs in texture cells. GetSubCache picks and sets up a sub-cache; Get
 * turns code and style into a key, Acquire finds or assigns a cell and puts it at the front of the
 * recency list, and Rasterize draws a new glyph into the system-memory copy. The changed rows wait
 * as one span until UploadStagedWrites sends them to the texture. SetUp has to succeed before Get
 * or Acquire can give a node.
 */
#include "GlyphCache.h"

#include <algorithm>
#include <vector>

#include "display/textures/D3DTextureManager.h"
#include "GlyphBitmapFile.h"
#include "GlyphRaster.h"

namespace {

// Index 1 serves outlined size 12: 12 pixels plus a border on both sides make 14.
constexpr int kSubCacheCells[GlyphCache::kSubCaches] = {12, 14, 16, 24};
constexpr int kOutlinedStyle = 2;

} // namespace

// Head and tail are sentinels with the real nodes between them, which spares the list code null
// checks. Nodes point at these members, so the object must stay at its address.
GlyphSubCache::GlyphSubCache()
{
    m_Head.pNext = &m_Tail;
    m_Tail.pPrev = &m_Head;
}

GlyphSubCache::~GlyphSubCache()
{
    ForgetStagedTextureWrites(this);
}

bool GlyphSubCache::SetUp(int cellSize)
{
    // An existing texture keeps its cell size whatever cellSize says; only after Reset can it
    // change.
    if (m_hTexture != 0)
        return true;
    if (cellSize < 1 || cellSize > kTextureSize)
        return false;
    m_hTexture = TextureManager().CreateTexture(kTextureSize, kTextureSize, D3DFMT_A4R4G4B4,
                                                false, D3DPOOL_MANAGED);
    if (m_hTexture == 0)
        return false;
    m_nCellSize = cellSize;
    m_nTextureSize = kTextureSize;
    m_nCellsPerRow = kTextureSize / cellSize;
    // Size 12 gives 42 x 42 = 1764 cells, size 24 gives 21 x 21 = 441.
    m_nCapacity = m_nCellsPerRow * m_nCellsPerRow;
    // A new texture holds no glyph yet: every cell starts free.
    m_Slots.assign(kKeyCount, Slot{false, nullptr});
    // Slots and list links hold raw pointers into this vector, so it must not be resized while
    // they are in use.
    m_Nodes.assign(static_cast<size_t>(m_nCapacity), GlyphNode{});
    m_Texels.assign(static_cast<size_t>(kTextureSize) * kTextureSize, 0);
    m_nStagedTop = m_nStagedBottom = 0;
    m_Head.pNext = &m_Tail;
    m_Tail.pPrev = &m_Head;
    m_nCount = 0;
    return true;
}

void GlyphSubCache::Reset()
{
    ForgetStagedTextureWrites(this);
    // Cleared together with the withdrawal above: Rasterize registers the writer only when no rows
    // are staged, so a leftover span would keep it from registering again.
    m_nStagedTop = m_nStagedBottom = 0;
    m_Texels.clear();
    m_Texels.shrink_to_fit();
    if (m_hTexture != 0)
        TextureManager().Release(m_hTexture);
    m_hTexture = 0;
    m_nCellSize = m_nTextureSize = m_nCellsPerRow = m_nCapacity = 0;
    m_Slots.clear();
    m_Slots.shrink_to_fit();
    m_Nodes.clear();
    m_Head.pNext = &m_Tail;
    m_Tail.pPrev = &m_Head;
    m_nCount = 0;
}

void GlyphSubCache::Unlink(GlyphNode* node)
{
    node->pPrev->pNext = node->pNext;
    node->pNext->pPrev = node->pPrev;
}

void GlyphSubCache::PushFront(GlyphNode* node)
{
    node->pPrev = &m_Head;
    node->pNext = m_Head.pNext;
    m_Head.pNext->pPrev = node;
    m_Head.pNext = node;
}

const GlyphNode* GlyphSubCache::MostRecent() const
{
    return m_Head.pNext == &m_Tail ? nullptr : m_Head.pNext;
}

const GlyphNode* GlyphSubCache::LeastRecent() const
{
    return m_Tail.pPrev == &m_Head ? nullptr : m_Tail.pPrev;
}

const GlyphNode* GlyphSubCache::Find(int key) const
{
    if (key < 0 || key >= static_cast<int>(m_Slots.size()) || !m_Slots[key].bUsed)
        return nullptr;
    return m_Slots[key].pNode;
}

// The caller must fill the cell when *fresh is true, since it does not hold the key's glyph yet.
// The node pointer lives until Reset, but a later call may hand its cell to another key.
GlyphNode* GlyphSubCache::Acquire(int key, bool* fresh)
{
    if (key < 0 || key >= static_cast<int>(m_Slots.size()) || m_nCapacity <= 0)
        return nullptr;
    Slot& slot = m_Slots[key];
    GlyphNode* node = nullptr;
    if (slot.bUsed) {
        node = slot.pNode;
        Unlink(node);
        *fresh = false;
    } else if (m_nCount < m_nCapacity) {
        node = &m_Nodes[static_cast<size_t>(m_nCount)];
        // Cells are handed out row by row: with size 12, node 43 lies at x = 12, y = 12.
        node->x = static_cast<uint16_t>((m_nCount % m_nCellsPerRow) * m_nCellSize);
        node->y = static_cast<uint16_t>((m_nCount / m_nCellsPerRow) * m_nCellSize);
        ++m_nCount;
        *fresh = true;
    } else {
        node = m_Tail.pPrev;   // the least recently used cell changes hands
        Unlink(node);
        // Without this the old key would still find the node, which now belongs to another glyph.
        m_Slots[node->nKey] = Slot{false, nullptr};
        *fresh = true;
    }
    node->nKey = key;
    PushFront(node);
    slot = Slot{true, node};
    return node;
}

void GlyphSubCache::Rasterize(GlyphBitmapFile* reader, int code, bool outlined, GlyphNode* node)
{
    GlyphRecord empty = {};
    std::vector<uint8_t> none;
    const GlyphRecord* glyph = reader ? reader->GetGlyph(code & 0xFFFF) : nullptr;
    // A missing glyph becomes a blank one of the cell's size and is cached like any other, so the
    // reader is not asked again until the cell is taken over.
    if (!glyph || glyph->nWidth <= 0) {
        none.assign(static_cast<size_t>(m_nCellSize) * m_nCellSize, 0);
        empty.nWidth = empty.nHeight = m_nCellSize;
        empty.pPixels = none.data();
        glyph = &empty;
    }
    const int width = glyph->nWidth + (outlined ? 2 : 0);
    const int height = glyph->nHeight + (outlined ? 2 : 0);
    m_Glyph.resize(static_cast<size_t>(width) * height);
    if (outlined)
        RasterizeGlyphOutlined(*glyph, m_Glyph.data());
    else
        RasterizeGlyphPlain(*glyph, m_Glyph.data());

    // What does not fit the cell stays out of the neighbouring cells.
    const int keptWidth = std::min(width, m_nCellSize);
    const int keptHeight = std::min(height, m_nCellSize);
    node->width = static_cast<uint8_t>(std::min(width, 255));
    node->height = static_cast<uint8_t>(std::min(height, 255));
    if (m_Texels.empty())
        return;
    for (int row = 0; row < keptHeight; ++row) {
        const auto from = m_Glyph.begin() + row * width;
        std::copy(from, from + keptWidth,
                  m_Texels.begin() + (node->y + row) * m_nTextureSize + node->x);
    }
    if (!HasStagedRows()) {
        m_nStagedTop = node->y;
        m_nStagedBottom = node->y + keptHeight;
        NoteStagedTextureWrites(this);
    } else {
        // Widens the span to cover both: rows 24-35 and then 0-11 become 0-35, and the rows
        // between them are uploaded as well.
        m_nStagedTop = std::min<int>(m_nStagedTop, node->y);
        m_nStagedBottom = std::max<int>(m_nStagedBottom, node->y + keptHeight);
    }
}

void GlyphSubCache::UploadStagedWrites()
{
    ForgetStagedTextureWrites(this);
    const int top = m_nStagedTop;
    const int rows = m_nStagedBottom - m_nStagedTop;
    // The span is copied and cleared before the early return, so the next rasterized glyph
    // registers the writer afresh.
    m_nStagedTop = m_nStagedBottom = 0;
    CD3DTexture* texture = TextureManager().GetTexture(m_hTexture);
    if (rows <= 0 || !texture || m_Texels.empty())
        return;
    // Whole rows: one rectangle, and the texels beside the new cells are the texture's own.
    texture->UpdateRect(0, top, m_nTextureSize, rows,
                        m_Texels.data() + static_cast<size_t>(top) * m_nTextureSize,
                        m_nTextureSize * static_cast<int>(sizeof(uint16_t)), D3DFMT_A4R4G4B4);
}

GlyphNode* GlyphSubCache::Get(GlyphBitmapFile* reader, int code, int style)
{
    if (style < 0 || style >= kStyles || !TextureManager().GetTexture(m_hTexture))
        return nullptr;
    // Code 0xB0A1 in style 2 gives 0x2B0A1. The reader is not part of the key, so a cached glyph
    // is returned whichever reader is passed.
    const int key = (code & 0xFFFF) + (style << 16);
    bool fresh = false;
    GlyphNode* node = Acquire(key, &fresh);
    if (node && fresh)
        Rasterize(reader, code, style == kOutlinedStyle, node);
    return node;
}

GlyphSubCache* GlyphCache::GetSubCache(int cellSize, int* width, int* height, bool outlined)
{
    // Both sizes are written before the cell size is checked, so they are set even when the result
    // is null.
    if (width)
        *width = GlyphSubCache::kTextureSize;
    if (height)
        *height = GlyphSubCache::kTextureSize;
    int index = -1;
    switch (cellSize) {
    case 12: index = outlined ? 1 : 0; break;
    case 16: index = 2; break;
    case 24: index = 3; break;
    default: return nullptr;
    }
    GlyphSubCache& sub = m_SubCaches[index];
    return sub.SetUp(kSubCacheCells[index]) ? &sub : nullptr;
}

void GlyphCache::Reset()
{
    for (auto& sub : m_SubCaches)
        sub.Reset();
}

int GlyphCache::GetTextureBytes() const
{
    int bytes = 0;
    for (const auto& sub : m_SubCaches)
        if (const CD3DTexture* texture = TextureManager().GetTexture(sub.GetTexture()))
            bytes += texture->GetBytes();
    return bytes;
}
