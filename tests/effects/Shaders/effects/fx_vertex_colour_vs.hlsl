// The quad in the colour of vertex constant c4.
#include "test_projection.hlsli"

float4 vertexColour : register(c4);

struct PassVertex {
    float4 position : POSITION;
    float4 colour : COLOR0;
};

PassVertex main(PassVertex input)
{
    PassVertex output;
    output.position = Project(input.position);
    output.colour = vertexColour;
    return output;
}
