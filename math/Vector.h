// The float vectors and the 4x4 matrix of the math library. Plain values: no virtual
// operations, bytewise copyable. Arithmetic lives out of line in Vector.cpp, which the math
// library compiles with single-precision rounding of every operation.
#pragma once

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float x_, float y_) : x(x_), y(y_) {}

    void Set(const Vector2& o) { x = o.x; y = o.y; }
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    void Set(const Vector3& o) { x = o.x; y = o.y; z = o.z; }

    Vector3& operator+=(const Vector3& o);
    Vector3 operator-(const Vector3& o) const;
    // Exact comparison: NaN is unequal to everything, +0 equals -0.
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    Vector4() = default;
    Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

// Row-major, element (r, c) at m[4 * r + c]. Points are row vectors multiplied on the left
// (p' = p * M), so the translation sits in elements 12, 13 and 14 and A * B applies A first.
// An aggregate, so that tables of matrices can be written as braces of sixteen values.
struct Matrix4x4 {
    float m[16];

    float& operator()(int row, int col) { return m[4 * row + col]; }
    float operator()(int row, int col) const { return m[4 * row + col]; }
};

static_assert(sizeof(Vector2) == 8, "Vector2 is two floats");
static_assert(sizeof(Vector3) == 12, "Vector3 is three floats");
static_assert(sizeof(Vector4) == 16, "Vector4 is four floats");
static_assert(sizeof(Matrix4x4) == 64, "Matrix4x4 is sixteen floats");

// out = the first three components of (x, y, z, 1) * M; no division by w. out may be v.
void Vec3TransformPoint(const Vector3* v, const Matrix4x4* m, Vector3* out);
// The same for count consecutive vectors; count <= 0 writes nothing. src may equal dst.
Vector3* Vec3TransformPointArray(const Vector3* src, int count, const Matrix4x4* m, Vector3* dst);
