// Places the display's vertices as its built-in vertex program does.
#include "demo_sprite.hlsli"

SpriteOutput main(SpriteInput input)
{
    SpriteOutput output;
    output.position = Project(input.position);
    output.colour = input.colour;
    output.uv0 = input.uv0;
    return output;
}
