#include "XFontD3D.h"

#include <cstring>

#include "display/DisplayD3D9.h"
#include "display/sprites/SpriteVertex.h"
#include "display/textures/D3DTextureManager.h"
#include "GlyphBitmapFile.h"
#include "GlyphCache.h"

namespace {

constexpr int kOutlinedStyle = 2;

// The text preparation's buffers, shared by every font: text is drawn one string at a time.
uint32_t s_GlyphCodes[kMaxGlyphCodes + 1];
int s_nGlyphCodeCount = 0;
GlyphNode* s_GlyphNodes[kMaxGlyphCodes + 2];
SpriteVertex s_GlyphVertices[4 * (kMaxGlyphCodes + 2)];

bool IsLeadByte(uint8_t b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrailByte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

} // namespace

int DecodeGlyphCodes(const char* text, uint32_t* codes)
{
    int count = 0;
    if (text) {
        const auto* p = reinterpret_cast<const uint8_t*>(text);
        while (*p && count < kMaxGlyphCodes) {
            if (IsLeadByte(p[0]) && IsTrailByte(p[1])) {
                codes[count++] = static_cast<uint32_t>(p[0]) << 8 | p[1];
                p += 2;
            } else {
                codes[count++] = (p[0] >= 0x20 && p[0] <= 0x80) ? p[0] : 1;
                p += 1;
            }
        }
    }
    codes[count] = 0;
    s_nGlyphCodeCount = count;
    return count;
}

int GlyphAdvance(int cellSize, float scale)
{
    // scale = mantissa x 2^exponent exactly; the product is formed in integers.
    uint32_t bits = 0;
    std::memcpy(&bits, &scale, sizeof(bits));
    const bool negative = ((bits >> 31) != 0) != (cellSize < 0);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    uint64_t mantissa = bits & 0x7FFFFF;
    if (biased == 0xFF)
        return 0;   // not a number, or infinite
    if (biased != 0)
        mantissa |= 0x800000;
    const int exponent = (biased == 0 ? 1 : biased) - 150;
    const uint64_t magnitude = static_cast<uint64_t>(cellSize < 0 ? -1LL * cellSize : cellSize);
    uint64_t product = magnitude * mantissa;   // below 2^56
    if (exponent >= 0) {
        if (exponent > 8 || product > (0x7FFFFFFFull >> exponent))
            return negative ? -0x7FFFFFFF : 0x7FFFFFFF;
        product <<= exponent;
    } else {
        product = exponent <= -63 ? 0 : product >> -exponent;
    }
    if (product > 0x7FFFFFFFull)
        product = 0x7FFFFFFF;
    const int result = static_cast<int>(product);
    return negative ? -result : result;
}

XFontD3D::~XFontD3D()
{
    Release();
}

void XFontD3D::MakeUnusable()
{
    m_fScale = 0.0f;
    m_pszAtlasFile = nullptr;
    m_nCellSize = 0;
    m_pCodeRange = nullptr;
    m_nGlyphStyle = -1;
    m_nStyle = -1;
    m_nCacheSize = 0;
    m_pSubCache = nullptr;
}

bool XFontD3D::IsUsable() const
{
    return m_nStyle >= 0 && m_nCacheSize > 0 && m_pReader && m_pReader->IsOpen() && m_pSubCache;
}

int XFontD3D::Init(int style, int cacheSize, const FontTableRow* row,
                   GlyphBitmapFile* sharedReader)
{
    Release();
    if (sharedReader) {
        m_bSharedReader = true;
        m_pReader = sharedReader;
    } else {
        m_bSharedReader = false;
        m_pReader = new GlyphBitmapFile();
        m_pReader->Open(row);
    }
    // A shared reader whose atlas failed leaves this font as unusable as its owner.
    if (!row || !m_pReader->IsOpen() || style < 0 || style > kOutlinedStyle) {
        MakeUnusable();
        return 1;
    }
    m_nGlyphStyle = style;
    m_pszAtlasFile = row->pszAtlasFile;
    m_nCellSize = row->nCellSize;
    m_pCodeRange = row->pCodeRange;
    m_fScale = 1.0f;
    m_pSubCache = TheGlyphCache().GetSubCache(m_nCellSize, &m_nCacheWidth, &m_nCacheHeight,
                                              style == kOutlinedStyle);
    if (!m_pSubCache) {
        MakeUnusable();
        return 1;
    }
    m_nCacheSize = cacheSize;
    m_nStyle = style;
    return 0;
}

void XFontD3D::Release()
{
    if (!m_bSharedReader)
        delete m_pReader;
    m_pReader = nullptr;
    m_bSharedReader = false;
    MakeUnusable();
}

int XFontD3D::DrawText(CDisplayD3D9* display, float x, float y, const char* text,
                       D3DCOLOR color, float scale)
{
    if (!IsUsable() || !display)
        return 1;
    const int count = DecodeGlyphCodes(text, s_GlyphCodes);
    CD3DTexture* texture = TextureManager().GetTexture(m_pSubCache->GetTexture());
    if (count == 0 || !texture)
        return 0;   // nothing to draw, or the cache texture is gone: nothing is queued
    for (int i = 0; i < count; ++i) {
        s_GlyphNodes[i] = m_pSubCache->Get(m_pReader, static_cast<int>(s_GlyphCodes[i]),
                                           m_nGlyphStyle);
        if (!s_GlyphNodes[i])
            return 0;
    }

    const float quad = static_cast<float>(m_nCellSize + (m_nGlyphStyle == kOutlinedStyle ? 2 : 0));
    const int advance = GlyphAdvance(m_nCellSize, scale);
    const float textureWidth = static_cast<float>(m_nCacheWidth);
    const float textureHeight = static_cast<float>(m_nCacheHeight);
    float penX = x;
    for (int i = 0; i < count; ++i) {
        const GlyphNode& node = *s_GlyphNodes[i];
        const float u0 = node.x / textureWidth;
        const float v0 = node.y / textureHeight;
        const float u1 = (node.x + quad) / textureWidth;
        const float v1 = (node.y + quad) / textureHeight;
        const float xs[4] = {penX, penX + quad, penX + quad, penX};
        const float ys[4] = {y, y, y + quad, y + quad};
        const float us[4] = {u0, u1, u1, u0};
        const float vs[4] = {v0, v0, v1, v1};
        SpriteVertex* corner = &s_GlyphVertices[4 * i];
        for (int k = 0; k < 4; ++k) {
            corner[k] = SpriteVertex();
            corner[k].x = xs[k];
            corner[k].y = ys[k];
            corner[k].diffuse = color;
            corner[k].u0 = us[k];
            corner[k].v0 = vs[k];
        }
        penX += static_cast<float>(s_GlyphCodes[i] > 255 ? advance : advance / 2);
    }
    display->QueueTexturedVertices(texture->GetTexture(), count, s_GlyphVertices);
    return 0;
}
