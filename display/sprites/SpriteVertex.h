#pragma once
// The one vertex format of the display: a position in pixels, a colour and three pairs of
// texture coordinates. Every two-dimensional draw and every post-effect quad is made of these,
// and the batcher uploads them to the device exactly as laid out here.
#include <windows.h>
#include <d3d9.h>

#include <cstddef>

struct SpriteVertex {
    float x;
    float y;
    float z;            // 0 for every two-dimensional draw
    D3DCOLOR diffuse;   // ARGB
    float u0, v0;       // stage 0
    float u1, v1;       // stage 1
    float u2, v2;       // stage 2
};

constexpr DWORD kSpriteVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX3;
constexpr UINT kSpriteVertexStride = sizeof(SpriteVertex);

static_assert(kSpriteVertexFvf == 0x342, "position, diffuse, three coordinate pairs");
static_assert(sizeof(SpriteVertex) == 40, "the stride of the vertex buffer");
static_assert(offsetof(SpriteVertex, x) == 0 && offsetof(SpriteVertex, y) == 4 &&
                  offsetof(SpriteVertex, z) == 8,
              "position first");
static_assert(offsetof(SpriteVertex, diffuse) == 12, "diffuse after the position");
static_assert(offsetof(SpriteVertex, u0) == 16 && offsetof(SpriteVertex, v0) == 20 &&
                  offsetof(SpriteVertex, u1) == 24 && offsetof(SpriteVertex, v1) == 28 &&
                  offsetof(SpriteVertex, u2) == 32 && offsetof(SpriteVertex, v2) == 36,
              "the three coordinate pairs in stage order");
