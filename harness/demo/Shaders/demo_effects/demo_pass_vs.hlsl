// Places a pass's quad and hands its first two texture stages on.
#include "demo_pass.hlsli"

PassVertex main(PassVertex input)
{
    PassVertex output;
    output.position = input.position.x * projectionRow0 + input.position.y * projectionRow1 +
                      input.position.z * projectionRow2 + projectionRow3;
    output.colour = input.colour;
    output.uv0 = float4(input.uv0.xy, 0.0, 1.0);
    output.uv1 = float4(input.uv1.xy, 0.0, 1.0);
    return output;
}
