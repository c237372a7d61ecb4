// Shader model 3 only: the pixel's position on the target (VPOS), which ps_2_0 does not have.
// Red is x / 256 and green y / 256 of the pixel; blue is half.
float4 main(float2 position : VPOS) : COLOR0
{
    return float4(position.x / 256.0, position.y / 256.0, 0.5, 1.0);
}
