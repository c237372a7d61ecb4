// The display's vertex, its pixel projection (the rows of the matrix in c0-c3) and what the
// demo's vertex shaders pass on to the pixel stage.
float4 projectionRow0 : register(c0);
float4 projectionRow1 : register(c1);
float4 projectionRow2 : register(c2);
float4 projectionRow3 : register(c3);

struct SpriteInput {
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv0 : TEXCOORD0;
};

struct SpriteOutput {
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv0 : TEXCOORD0;
};

float4 Project(float4 position)
{
    return position.x * projectionRow0 + position.y * projectionRow1 +
           position.z * projectionRow2 + projectionRow3;
}
