// Red is 16 times the blend mode that the batcher sets; green the texture's green.
#ifndef BLENDMODE
#define BLENDMODE 0
#endif
sampler2D image : register(s0);

float4 main(float4 colour : COLOR0, float2 uv : TEXCOORD0) : COLOR0
{
    return float4(BLENDMODE * 16.0 / 255.0, tex2D(image, uv).g, colour.b, 1.0);
}
