// Projection of a point on a line or a segment in the plane, and the distance from them.
// The line runs from a (t = 0) to b (t = 1); a line shorter than about 0.00316 (squared length
// below 1e-5) counts as the point a.
#pragma once

#include "math/Vector.h"

// The parameter t of the projection of p on the line; dirOut receives b - a.
float LineParameter(const Vector2* p, const Vector2* a, const Vector2* b, Vector2* dirOut);
// out = a + t * (b - a) for the projection's t, also stored in *tOut when tOut is not null.
void ProjectPointOnLine(const Vector2* p, const Vector2* a, const Vector2* b, Vector2* out,
                        float* tOut);
// The same with t limited to [0, 1] (a NaN t passes unchanged).
void ProjectPointOnSegment(const Vector2* p, const Vector2* a, const Vector2* b, Vector2* out,
                           float* tOut);
float DistancePointToLine(const Vector2* p, const Vector2* a, const Vector2* b, float* tOut);
float DistancePointToSegment(const Vector2* p, const Vector2* a, const Vector2* b, float* tOut);
