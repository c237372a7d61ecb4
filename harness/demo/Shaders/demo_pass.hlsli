// A post-effect pass's quad as the demo's vertex program reads and passes it: the display's
// pixel projection in vertex registers c0-c3, two texture coordinates as float4 each.
float4 projectionRow0 : register(c0);
float4 projectionRow1 : register(c1);
float4 projectionRow2 : register(c2);
float4 projectionRow3 : register(c3);

struct PassVertex {
    float4 position : POSITION;
    float4 colour : COLOR0;
    float4 uv0 : TEXCOORD0;
    float4 uv1 : TEXCOORD1;
};
