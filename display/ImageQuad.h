#pragma once
// The corners of an image quad placed at a point, shared by the texture record's quad
// operations and the display's whole-image draw, which writes its four vertices in one pass
// straight into the batcher's staging array.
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

// The same with 16-byte stores, for processors with SSE (ImageQuadSse.cpp).
void WriteImageQuadSse(SpriteVertex quad[4], const QuadEdges& position, const float uv[4],
                       D3DCOLOR color);
// Whether this processor has SSE, from its probe at load.
extern const bool g_bImageQuadsUseSse;

inline void WriteImageQuad(SpriteVertex quad[4], const QuadEdges& position, const float uv[4],
                           D3DCOLOR color)
{
    if (g_bImageQuadsUseSse)
        WriteImageQuadSse(quad, position, uv, color);
    else
        WriteImageQuadPlain(quad, position, uv, color);
}
