// Places the vertices and multiplies their colour by the vertex constant c4.
#include "test_sprite.hlsli"

float4 vertexColour : register(c4);

SpriteOutput main(SpriteInput input)
{
    SpriteOutput output;
    output.position = Project(input.position);
    output.colour = input.colour * vertexColour;
    output.uv0 = input.uv0;
    return output;
}
