// The texture times the vertex colour times the tint in c0, which the demo host sets.
sampler2D image : register(s0);
float4 tint : register(c0);

float4 main(float4 colour : COLOR0, float2 uv : TEXCOORD0) : COLOR0
{
    return tex2D(image, uv) * colour * tint;
}
