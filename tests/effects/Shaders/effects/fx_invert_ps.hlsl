// The negative of stage 0.
sampler2D image : register(s0);

float4 main(float4 uv : TEXCOORD0) : COLOR0
{
    return float4(1.0 - tex2D(image, uv.xy).rgb, 1.0);
}
