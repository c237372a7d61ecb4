// A box given by its two extreme corners. Nothing keeps min <= max.
#pragma once

#include "math/Vector.h"

struct MinMaxBox {
    Vector3 min;
    Vector3 max;

    MinMaxBox() = default;
    MinMaxBox(float x0, float y0, float z0, float x1, float y1, float z1)
        : min(x0, y0, z0), max(x1, y1, z1)
    {
    }

    float GetL() const;
    float GetD() const;
    float GetH() const;
    Vector3* GetSize(Vector3* out) const;
    Vector3* GetCenter(Vector3* out) const;
    void Set(const MinMaxBox& o) { min = o.min; max = o.max; }

    // Compares the integer parts (truncated toward zero) of the six values, so 1.2 equals
    // 1.9 and -0.5 equals 0.5. NaN and values beyond the 32-bit range all count as one value.
    bool operator==(const MinMaxBox& o) const;
    bool operator!=(const MinMaxBox& o) const { return !(*this == o); }
};

static_assert(sizeof(MinMaxBox) == 24, "MinMaxBox is six floats");
