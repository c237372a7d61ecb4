// The pixel constant c0 as a colour.
float4 value : register(c0);

float4 main() : COLOR0
{
    return float4(value.rgb, 1.0);
}
