// A ribbon that waves up and down (c4.x: the phase in radians, c4.y: the height in pixels) and
// whose vertex colours run through the hues along x, each channel a third of a turn apart.
#include "demo_sprite.hlsli"

float4 wave : register(c4);

SpriteOutput main(SpriteInput input)
{
    float4 position = input.position;
    position.y += wave.y * sin(position.x * 0.05 + wave.x);
    float hue = position.x * 0.02;
    SpriteOutput output;
    output.position = Project(position);
    output.colour = float4(0.5 + 0.5 * sin(hue), 0.5 + 0.5 * sin(hue + 2.0943951),
                           0.5 + 0.5 * sin(hue + 4.1887902), 1.0);
    output.uv0 = input.uv0;
    return output;
}
