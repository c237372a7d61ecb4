// The colour that the vertices carry.
float4 main(float4 colour : COLOR0) : COLOR0
{
    return float4(colour.rgb, 1.0);
}
