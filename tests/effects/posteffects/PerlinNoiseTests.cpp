// The one-dimensional noise: lattice values of the hash, cosine interpolation between them, and
// positions on the negative lattice.
#include <gtest/gtest.h>

#include <climits>

#include "effects/posteffects/PerlinNoise.h"

namespace {

// Values worked out from the hash in exact integer arithmetic, rounded to float at every step.
struct LatticeCase {
    int k;
    float value;
};

const LatticeCase kLattice[] = {
    {0, 0.17916882f},      {1, 0.43625176f},     {2, 0.7297436f},   {-1, -0.690310299f},
    {-2, -0.273597062f},   {32767, 0.534482121f}, {-32768, -0.57183826f},
    {-32767, 0.66104424f},
};

struct NoiseCase {
    int x;
    float value;
};

const NoiseCase kNoise[] = {
    {0, 0.17916882f},
    {16384, 0.216817752f},       // a quarter of the way: weight (1 - cos(pi/4)) / 2
    {32768, 0.30771029f},        // half way: the mean of v(0) and v(1)
    {49152, 0.398602843f},
    {65536, 0.43625176f},
    {65535, 0.43625176f},        // continuous toward the next lattice point
    {-1, 0.17916882f},           // just below 0 lies on the lattice cell of -1
    {-65536, -0.690310299f},
    {INT_MIN, -0.57183826f},
    {INT_MIN + 32768, 0.0446029902f},
    {INT_MAX, -0.5698241f},
    {0x12345678, 0.341412514f},
};

} // namespace

TEST(PerlinNoiseTest, LatticeValuesOfTheHash)
{
    for (const LatticeCase& c : kLattice)
        EXPECT_EQ(c.value, CPerlinNoise::Lattice(c.k)) << c.k;
    // N(0) = v(0): the low 31 bits of -881360749, over 2^30, minus one.
    EXPECT_NEAR(0.1791688f, CPerlinNoise::Noise(0), 1e-7);
}

TEST(PerlinNoiseTest, NoiseBetweenAndOnLatticePoints)
{
    for (const NoiseCase& c : kNoise)
        EXPECT_NEAR(c.value, CPerlinNoise::Noise(c.x), 2e-7) << c.x;
    for (int k = -3; k <= 3; ++k)
        EXPECT_EQ(CPerlinNoise::Lattice(k), CPerlinNoise::Noise(k * 65536)) << k;
}

TEST(PerlinNoiseTest, InterpolationFollowsTheCosineWeight)
{
    EXPECT_EQ(2.0f, CPerlinNoise::Interpolate(2.0f, 6.0f, 0.0f));
    EXPECT_NEAR(4.0f, CPerlinNoise::Interpolate(2.0f, 6.0f, 0.5f), 1e-6);
    EXPECT_NEAR(6.0f, CPerlinNoise::Interpolate(2.0f, 6.0f, 1.0f), 1e-6);
    // The cosine weight is slow at the ends: a quarter of the way gives about 14.6 %.
    EXPECT_NEAR(2.0f + 4.0f * 0.1464466f, CPerlinNoise::Interpolate(2.0f, 6.0f, 0.25f), 1e-5);
}
