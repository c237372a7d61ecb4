// Red and green from the macros RED and GREEN (0-255); RED 13 does not compile.
#ifndef RED
#define RED 0
#endif
#ifndef GREEN
#define GREEN 0
#endif
#if RED == 13
#error "RED 13 is refused"
#endif

float4 main() : COLOR0
{
    return float4(RED / 255.0, GREEN / 255.0, 0.0, 1.0);
}
