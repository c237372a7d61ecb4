/*
 * Plain scalar helpers for limiting a value, swapping two floats and taking a reciprocal square
 * root.
 */
#include "math/Scalar.h"

#include <cmath>

float Clamp(float lo, float hi, float v)
{
    if (lo > v)
        return lo;
    if (hi < v)
        return hi;
    return v;
}

void SwapFloats(float* a, float* b)
{
    const float t = *a;
    *a = *b;
    *b = t;
}

float ReciprocalSqrt(float x)
{
    const float root = std::sqrt(x);
    // Zero gives an infinity, a negative x NaN.
    return 1.0f / root;
}
