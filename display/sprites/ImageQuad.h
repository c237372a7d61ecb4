#pragma once
// The corners of an image quad placed at a point, shared by the texture record's quad
// operations and the display's whole-image draw, and the writers of whole quads that the
// display's draws use to fill the batcher's staging array in one pass. Each writer sets every
// field of its four vertices; on processors with SSE they move the same bytes in 16-byte
// stores (ImageQuadSse.cpp).
#include <windows.h>
#include <d3d9.h>

#include "SpriteVertex.h"

struct QuadEdges {
    float left;
    float top;
    float right;
    float bottom;
};

// Edges of an image of width x height whose point (originX, originY) lands on (x, y).
// Mirrored, the left corners carry the image's right edge (and the top ones its bottom).
inline QuadEdges ImagePositionEdges(float x, float y, float originX, float originY,
                                    bool mirrorX, bool mirrorY, float width, float height)
{
    QuadEdges edges;
    edges.left = mirrorX ? x + originX : x - originX;
    edges.right = mirrorX ? x + originX - width : x - originX + width;
    edges.top = mirrorY ? y + originY : y - originY;
    edges.bottom = mirrorY ? y + originY - height : y - originY + height;
    return edges;
}

// Every field of one vertex: z 0 and no coordinates on stages 1 and 2.
inline void WriteQuadVertex(SpriteVertex& vertex, float x, float y, D3DCOLOR color, float u,
                            float v)
{
    vertex.x = x;
    vertex.y = y;
    vertex.z = 0.0f;
    vertex.diffuse = color;
    vertex.u0 = u;
    vertex.v0 = v;
    vertex.u1 = 0.0f;
    vertex.v1 = 0.0f;
    vertex.u2 = 0.0f;
    vertex.v2 = 0.0f;
}

// The four corners in quad order (top left, top right, bottom right, bottom left), each with
// the matching edges of the stage-0 rectangle uv (left, top, right, bottom).
inline void WriteImageQuadPlain(SpriteVertex quad[4], const QuadEdges& position, const float uv[4],
                           D3DCOLOR color)
{
    WriteQuadVertex(quad[0], position.left, position.top, color, uv[0], uv[1]);
    WriteQuadVertex(quad[1], position.right, position.top, color, uv[2], uv[1]);
    WriteQuadVertex(quad[2], position.right, position.bottom, color, uv[2], uv[3]);
    WriteQuadVertex(quad[3], position.left, position.bottom, color, uv[0], uv[3]);
}

// Corners given as x, y pairs in quad order, each with its colour, and the stage-0 rectangle
// rect (left, top, right, bottom) in the usual corner pattern.
inline void WriteQuadPlain(SpriteVertex quad[4], const float corners[8], const float rect[4],
                           const D3DCOLOR colors[4])
{
    const float us[4] = {rect[0], rect[2], rect[2], rect[0]};
    const float vs[4] = {rect[1], rect[1], rect[3], rect[3]};
    for (int i = 0; i < 4; ++i)
        WriteQuadVertex(quad[i], corners[2 * i], corners[2 * i + 1], colors[i], us[i], vs[i]);
}

// The same with 16-byte stores, for processors with SSE.
void WriteImageQuadSse(SpriteVertex quad[4], const QuadEdges& position, const float uv[4],
                       D3DCOLOR color);
void WriteQuadSse(SpriteVertex quad[4], const float corners[8], const float rect[4],
                  const D3DCOLOR colors[4]);
// Whether quads are written the SSE way: this processor has SSE, from its probe at load.
extern bool g_bImageQuadsUseSse;
// Tests only: whether to write quads the SSE way where the processor has it (true, as at
// load) or the plain way everywhere (false).
void SetImageQuadsSseForTests(bool sse);

inline void WriteImageQuad(SpriteVertex quad[4], const QuadEdges& position, const float uv[4],
                           D3DCOLOR color)
{
    if (g_bImageQuadsUseSse)
        WriteImageQuadSse(quad, position, uv, color);
    else
        WriteImageQuadPlain(quad, position, uv, color);
}

inline void WriteQuad(SpriteVertex quad[4], const float corners[8], const float rect[4],
                      const D3DCOLOR colors[4])
{
    if (g_bImageQuadsUseSse)
        WriteQuadSse(quad, corners, rect, colors);
    else
        WriteQuadPlain(quad, corners, rect, colors);
}
