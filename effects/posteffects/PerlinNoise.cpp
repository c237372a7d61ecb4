/*
 * Produces repeatable noise without tables or stored state: Noise splits a position into a lattice
 * index and a fraction, hashes both neighbouring points and blends them.
 */
#include "PerlinNoise.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float kPi = 3.1415927f;

float CosineWeight(float t)
{
    const float angle = t * kPi;
    const float cosine = std::cos(angle);
    const float rise = 1.0f - cosine;
    // Gives 0 at t = 0, 0.5 at 0.5 and 1 at 1, flat at both ends, so neighbouring segments join
    // without a kink.
    return rise * 0.5f;
}

} // namespace

float CPerlinNoise::Lattice(int k)
{
    // 32-bit wrapping arithmetic throughout.
    uint32_t n = static_cast<uint32_t>(k);
    n ^= n << 13;
    const uint32_t h = (n * (n * n * 19379u + 819233u) - 881360749u) & 0x7FFFFFFFu;
    // h has 31 bits, so dividing by 2^30 gives 0 to 2. For k = 0, h is 1266122899 and the result
    // is about 0.179.
    const float scaled = static_cast<float>(h) / 1073741824.0f;
    return scaled - 1.0f;
}

float CPerlinNoise::Interpolate(float a, float b, float t)
{
    const float f = CosineWeight(t);
    const float keep = 1.0f - f;
    const float from = a * keep;
    const float to = b * f;
    return from + to;
}

float CPerlinNoise::Noise(int x)
{
    // An arithmetic shift: negative positions lie on the negative lattice.
    const int i = x >> 16;
    // For x = -32768, i is -1 and t is 0.5, halfway between points -1 and 0.
    const float t = static_cast<float>(x & 0xFFFF) / 65536.0f;
    return Interpolate(Lattice(i), Lattice(i + 1), t);
}
