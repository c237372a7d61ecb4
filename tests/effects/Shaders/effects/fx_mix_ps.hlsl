// Stage 0 moved toward stage 1 by c0.x.
sampler2D image : register(s0);
sampler2D other : register(s1);
float4 amount : register(c0);

float4 main(float4 uv0 : TEXCOORD0, float4 uv1 : TEXCOORD1) : COLOR0
{
    return float4(lerp(tex2D(image, uv0.xy).rgb, tex2D(other, uv1.xy).rgb, amount.x), 1.0);
}
