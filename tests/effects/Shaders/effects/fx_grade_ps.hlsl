// Stage 0 times a gain (c0) plus a lift (c1).
sampler2D image : register(s0);
float4 gain : register(c0);
float4 lift : register(c1);

float4 main(float4 uv : TEXCOORD0) : COLOR0
{
    return float4(tex2D(image, uv.xy).rgb * gain.rgb + lift.rgb, 1.0);
}
