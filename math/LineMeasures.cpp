/*
 * Projects a point on a line or segment by finding a parameter t and stepping from the start by t
 * times the direction. LineParameter does the division for both projections, the segment one adds
 * a clamp, and the distance functions measure from the point to the projected result.
 */
#include "math/LineMeasures.h"

#include <cmath>

namespace {

// Squared lengths below this are a degenerate line.
const float kShortestSquaredLength = 1e-5f;

Vector2 Projection(const Vector2& a, const Vector2& dir, float t)
{
    return Vector2(t * dir.x + a.x, t * dir.y + a.y);
}

float Distance(const Vector2& p, const Vector2& q)
{
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    const float sum = dx * dx + dy * dy;
    return std::sqrt(sum);
}

} // namespace

float LineParameter(const Vector2* p, const Vector2* a, const Vector2* b, Vector2* dirOut)
{
    // Inputs are read into locals first: dirOut may be one of them.
    const Vector2 point = *p, start = *a;
    const Vector2 dir(b->x - start.x, b->y - start.y);
    *dirOut = dir;
    const float lengthSquared = dir.x * dir.x + dir.y * dir.y;
    // Dividing by a near-zero length would blow t up. Returning 0 makes the projection land on a,
    // while dirOut still holds the short b - a.
    if (lengthSquared < kShortestSquaredLength)
        return 0.0f;
    const float pointAlong = point.x * dir.x + point.y * dir.y;
    const float startAlong = start.x * dir.x + start.y * dir.y;
    // For a = (1, 0), b = (5, 0) and p = (3, 2) this is (12 - 4) / 16 = 0.5, which projects to (3,
    // 0).
    return (pointAlong - startAlong) / lengthSquared;
}

void ProjectPointOnLine(const Vector2* p, const Vector2* a, const Vector2* b, Vector2* out,
                        float* tOut)
{
    const Vector2 start = *a;
    Vector2 dir;
    const float t = LineParameter(p, a, b, &dir);
    if (tOut)
        *tOut = t;
    *out = Projection(start, dir, t);
}

void ProjectPointOnSegment(const Vector2* p, const Vector2* a, const Vector2* b, Vector2* out,
                           float* tOut)
{
    const Vector2 start = *a;
    Vector2 dir;
    float t = LineParameter(p, a, b, &dir);
    // A point past an end snaps to that end: a = (1, 0), b = (5, 0) and p = (9, 3) give t = 2,
    // limited to 1, so the result is (5, 0), at distance 5.
    if (t < 0.0f)
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    if (tOut)
        *tOut = t;
    *out = Projection(start, dir, t);
}

float DistancePointToLine(const Vector2* p, const Vector2* a, const Vector2* b, float* tOut)
{
    Vector2 q;
    ProjectPointOnLine(p, a, b, &q, tOut);
    return Distance(*p, q);
}

float DistancePointToSegment(const Vector2* p, const Vector2* a, const Vector2* b, float* tOut)
{
    Vector2 q;
    ProjectPointOnSegment(p, a, b, &q, tOut);
    return Distance(*p, q);
}
