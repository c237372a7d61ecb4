// A trail: the scene (stage 0) over the last final image (stage 1), which it keeps by an amount
// that swings with the sine in c0.x.
sampler2D scene : register(s0);
sampler2D last : register(s1);
float4 swing : register(c0);

float4 main(float4 uv0 : TEXCOORD0, float4 uv1 : TEXCOORD1) : COLOR0
{
    float keep = 0.55 + 0.25 * swing.x;
    return float4(lerp(tex2D(scene, uv0.xy).rgb, tex2D(last, uv1.xy).rgb, keep), 1.0);
}
