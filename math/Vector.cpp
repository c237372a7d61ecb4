/*
 * Component-wise vector arithmetic and the transformation of points by a matrix, one at a time or
 * as an array built on the single-point routine.
 */
#include "math/Vector.h"

Vector3& Vector3::operator+=(const Vector3& o)
{
    x = x + o.x;
    y = y + o.y;
    z = z + o.z;
    return *this;
}

Vector3 Vector3::operator-(const Vector3& o) const
{
    return Vector3(x - o.x, y - o.y, z - o.z);
}

void Vec3TransformPoint(const Vector3* v, const Matrix4x4* m, Vector3* out)
{
    // Copied first because out may be v: storing out->x would otherwise spoil the y and z sums.
    const float x = v->x;
    const float y = v->y;
    const float z = v->z;
    const Matrix4x4& a = *m;
    out->x = ((x * a(0, 0) + y * a(1, 0)) + z * a(2, 0)) + a(3, 0);
    out->y = ((x * a(0, 1) + y * a(1, 1)) + z * a(2, 1)) + a(3, 1);
    out->z = ((x * a(0, 2) + y * a(1, 2)) + z * a(2, 2)) + a(3, 2);
}

Vector3* Vec3TransformPointArray(const Vector3* src, int count, const Matrix4x4* m, Vector3* dst)
{
    for (int i = 0; i < count; ++i)
        Vec3TransformPoint(&src[i], m, &dst[i]);
    return dst;
}
