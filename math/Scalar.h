// Small scalar helpers.
#pragma once

// v limited to [lo, hi]. The low bound is tested first, so with lo > hi the result is lo below
// lo and hi above hi; a NaN v comes back unchanged. Note the argument order: bounds first.
float Clamp(float lo, float hi, float v);

void SwapFloats(float* a, float* b);

// 1 / sqrt(x), the root rounded to single precision before the division.
float ReciprocalSqrt(float x);
