#include "math/MinMaxBox.h"

#include <cstdint>

namespace {

// The processor's truncating conversion yields 0x80000000 for NaN and for everything outside
// the 32-bit range; the same value here, without the undefined conversion in C++.
int32_t TruncateToInt32(float v)
{
    if (!(v > -2147483904.0f && v < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

bool SameIntegerPart(float a, float b) { return TruncateToInt32(a) == TruncateToInt32(b); }

} // namespace

float MinMaxBox::GetL() const { return max.x - min.x; }
float MinMaxBox::GetD() const { return max.y - min.y; }
float MinMaxBox::GetH() const { return max.z - min.z; }

Vector3* MinMaxBox::GetSize(Vector3* out) const
{
    *out = max - min;
    return out;
}

Vector3* MinMaxBox::GetCenter(Vector3* out) const
{
    *out = Vector3((max.x + min.x) * 0.5f, (max.y + min.y) * 0.5f, (max.z + min.z) * 0.5f);
    return out;
}

bool MinMaxBox::operator==(const MinMaxBox& o) const
{
    return SameIntegerPart(min.x, o.min.x) && SameIntegerPart(min.y, o.min.y) &&
           SameIntegerPart(min.z, o.min.z) && SameIntegerPart(max.x, o.max.x) &&
           SameIntegerPart(max.y, o.max.y) && SameIntegerPart(max.z, o.max.z);
}
