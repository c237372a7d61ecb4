// A post-effect pass's quad: placed by the display's projection, two texture stages passed on.
// The coordinates travel as float4, each in a register of its own.
#include "test_projection.hlsli"

struct PassInput {
    float4 position : POSITION;
    float4 colour : COLOR0;
    float4 uv0 : TEXCOORD0;
    float4 uv1 : TEXCOORD1;
};

struct PassOutput {
    float4 position : POSITION;
    float4 colour : COLOR0;
    float4 uv0 : TEXCOORD0;
    float4 uv1 : TEXCOORD1;
};

PassOutput main(PassInput input)
{
    PassOutput output;
    output.position = Project(input.position);
    output.colour = input.colour;
    output.uv0 = float4(input.uv0.xy, 0.0, 1.0);
    output.uv1 = float4(input.uv1.xy, 0.0, 1.0);
    return output;
}
