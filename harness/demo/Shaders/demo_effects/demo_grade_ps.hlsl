// A colour grade: the scene times a gain (c0) plus a lift (c1), both steered by the host.
sampler2D scene : register(s0);
float4 gain : register(c0);
float4 lift : register(c1);

float4 main(float4 uv : TEXCOORD0) : COLOR0
{
    return float4(tex2D(scene, uv.xy).rgb * gain.rgb + lift.rgb, 1.0);
}
