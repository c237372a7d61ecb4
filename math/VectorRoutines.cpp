// The plain vector routines; every float result is rounded to single precision by the
// library's build settings (see CMakeLists.txt).
#include "math/VectorRoutines.h"

#include <cmath>
#include <initializer_list>

namespace {

// 2^-23, the single-precision epsilon: keeps the division finite for a zero vector.
const float kNormalizeBias = 1.1920928955078125e-07f;

// A length of 2^-23 gives the scale 2^22, so the normalised vector has length 0.5; for lengths
// near 1 the bias hardly matters.
float NormalizeScale(float length) { return 1.0f / (length + kNormalizeBias); }

// The power of two that takes the largest of the components to [2, 4): multiplying by it
// changes only exponents, and the squares of the scaled vector fit easily. Used for a finite
// vector whose squared length overflows (a length from about 1.85e19 on).
float FitScale(std::initializer_list<float> components)
{
    float largest = 0.0f;
    for (float c : components)
        largest = std::fmax(largest, std::fabs(c));
    int exponent = 0;
    std::frexp(largest, &exponent);
    return std::ldexp(1.0f, 2 - exponent);
}

bool Finite(std::initializer_list<float> components)
{
    for (float c : components)
        if (!std::isfinite(c))
            return false;
    return true;
}

} // namespace

float Vec2Dot(const Vector2* a, const Vector2* b) { return a->x * b->x + a->y * b->y; }

float Vec2Length(const Vector2* v)
{
    // Components near 2e19 overflow the squares to infinity; the scale is then 0 and normalising
    // gives a zero vector.
    const float sum = v->x * v->x + v->y * v->y;
    return std::sqrt(sum);
}

float Vec3Length(const Vector3* v)
{
    // The SSE version groups the sum differently, so the two results may differ in the last bits.
    const float sum = (v->x * v->x + v->y * v->y) + v->z * v->z;
    return std::sqrt(sum);
}

float Vec4Length(const Vector4* v)
{
    const float sum = ((v->x * v->x + v->y * v->y) + v->z * v->z) + v->w * v->w;
    return std::sqrt(sum);
}

Vector2* Vec2Normalize(Vector2* v)
{
    float length = Vec2Length(v);
    if (std::isinf(length) && Finite({v->x, v->y})) {
        const float fit = FitScale({v->x, v->y});
        v->x = v->x * fit;
        v->y = v->y * fit;
        length = Vec2Length(v);
    }
    const float s = NormalizeScale(length);
    v->x = v->x * s;
    v->y = v->y * s;
    return v;
}

Vector3* Vec3Normalize(Vector3* v)
{
    float length = Vec3Length(v);
    if (std::isinf(length) && Finite({v->x, v->y, v->z})) {
        const float fit = FitScale({v->x, v->y, v->z});
        v->x = v->x * fit;
        v->y = v->y * fit;
        v->z = v->z * fit;
        length = Vec3Length(v);
    }
    const float s = NormalizeScale(length);
    v->x = v->x * s;
    v->y = v->y * s;
    v->z = v->z * s;
    return v;
}

Vector4* Vec4Normalize(Vector4* v)
{
    float length = Vec4Length(v);
    if (std::isinf(length) && Finite({v->x, v->y, v->z, v->w})) {
        const float fit = FitScale({v->x, v->y, v->z, v->w});
        v->x = v->x * fit;
        v->y = v->y * fit;
        v->z = v->z * fit;
        v->w = v->w * fit;
        length = Vec4Length(v);
    }
    const float s = NormalizeScale(length);
    v->x = v->x * s;
    v->y = v->y * s;
    v->z = v->z * s;
    v->w = v->w * s;
    return v;
}

Vector4* Vec2Transform(const Vector2* v, const Matrix4x4* m, Vector4* out)
{
    // With z = 0, row 2 of a finite matrix adds nothing, while the translation in row 3 still
    // applies.
    const Vector3 v3(v->x, v->y, 0.0f);
    return Vec3Transform(&v3, m, out);
}

Vector4* Vec3Transform(const Vector3* v, const Matrix4x4* m, Vector4* out)
{
    const float x = v->x, y = v->y, z = v->z;
    const Matrix4x4& a = *m;
    // Results are gathered here before out is written, so out may share storage with the inputs.
    float r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = ((x * a(0, i) + y * a(1, i)) + z * a(2, i)) + a(3, i);
    *out = Vector4(r[0], r[1], r[2], r[3]);
    return out;
}

float PlaneDistanceToPoint(const Vector4* plane, const Vector3* point)
{
    // For the plane (0, 1, 0, -2) and the point (5, 3, 1) this is 3 - 2 = 1, on the side the
    // normal points to.
    return ((plane->x * point->x + plane->y * point->y) + plane->z * point->z) + plane->w;
}
