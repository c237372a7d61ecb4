#pragma once
// One-dimensional value noise over 16.16 fixed-point positions: a pseudo-random value from -1
// up to 1 at every whole position, cosine-interpolated in between.
class CPerlinNoise {
public:
    // The noise at x; equals Lattice(x >> 16) at whole positions.
    static float Noise(int x);
    // The value at lattice point k.
    static float Lattice(int k);
    // a moved toward b by the cosine weight of t (0 to 1).
    static float Interpolate(float a, float b, float t);
};
