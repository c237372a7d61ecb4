// Dot products, lengths, normalisation and transforms of the vector types, in plain versions
// and (for lengths, normalisation and transforms) SSE versions; callers choose the version.
// The SSE versions may only run on a processor with SSE (see CpuFeatures.h); they need no
// alignment and touch only the components of the vectors they are given.
#pragma once

#include "math/Vector.h"

float Vec2Dot(const Vector2* a, const Vector2* b);

// sqrt(x*x + y*y), sqrt((x*x + y*y) + z*z), sqrt(((x*x + y*y) + z*z) + w*w).
float Vec2Length(const Vector2* v);
float Vec3Length(const Vector3* v);
float Vec4Length(const Vector4* v);

// v * (1 / (length + 2^-23)): a zero vector stays zero, and very short vectors come out clearly
// shorter than 1. A finite vector too long for its squared length to be a float (from about
// 1.85e19) is first scaled by a power of two that brings its largest component to [2, 4).
// Returns v.
Vector2* Vec2Normalize(Vector2* v);
Vector3* Vec3Normalize(Vector3* v);
Vector4* Vec4Normalize(Vector4* v);

// The squares summed as y + x, y + (x + z), (y + w) + (x + z).
float Vec2LengthSse(const Vector2* v);
float Vec3LengthSse(const Vector3* v);
float Vec4LengthSse(const Vector4* v);

// v scaled to unit length (within about 2^-22) by a refined reciprocal square root. A vector
// whose squared length is zero or below the smallest normal float becomes zero; a finite one
// whose squared length overflows is first scaled as the plain versions do. Returns v.
Vector2* Vec2NormalizeSse(Vector2* v);
Vector3* Vec3NormalizeSse(Vector3* v);
Vector4* Vec4NormalizeSse(Vector4* v);

// out = (x, y, 0, 1) * M and (x, y, z, 1) * M, each lane ((x*m0i + y*m1i) + z*m2i) + m3i.
Vector4* Vec2Transform(const Vector2* v, const Matrix4x4* m, Vector4* out);
Vector4* Vec3Transform(const Vector3* v, const Matrix4x4* m, Vector4* out);

// out = (x, y, z, 1) * M summed as ((x*row0 + row3) + y*row1) + z*row2.
void Vec3TransformSse(const Vector3* v, const Matrix4x4* m, Vector4* out);
// The same divided by its own w (a true division; a zero w gives infinities or NaN).
void Vec3TransformCoordSse(const Vector3* v, const Matrix4x4* m, Vector4* out);

// The signed distance of a point from a plane (a, b, c, d) with a unit normal:
// ((a*x + b*y) + c*z) + d.
float PlaneDistanceToPoint(const Vector4* plane, const Vector3* point);
