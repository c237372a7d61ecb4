// The colour of the top folder's include, reached through a nested include.
#include "test_colour.hlsli"

float4 main() : COLOR0
{
    return INCLUDED_COLOUR;
}
