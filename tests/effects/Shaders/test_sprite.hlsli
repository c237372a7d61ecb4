// The display's vertex as a vertex shader reads it, and what the sprite shaders pass on.
#include "test_projection.hlsli"

struct SpriteInput {
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv0 : TEXCOORD0;
};

struct SpriteOutput {
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv0 : TEXCOORD0;
};
