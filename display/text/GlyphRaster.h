#pragma once
// Glyph pixels into A4R4G4B4 texels for the glyph cache: ink becomes white whose alpha is the
// coverage, the rest transparent, so the vertex colour gives the text its colour.
#include <cstdint>

struct GlyphRecord;

// The texel of a glyph value in an atlas of colorCount colours (2 or 16).
uint16_t GlyphTexel(int colorCount, int value);

// The glyph as nWidth x nHeight texels, row after row.
void RasterizeGlyphPlain(const GlyphRecord& glyph, uint16_t* out);
// The glyph with a one-pixel black border: (nWidth + 2) x (nHeight + 2) texels.
void RasterizeGlyphOutlined(const GlyphRecord& glyph, uint16_t* out);
