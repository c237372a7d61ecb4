/*
 * Pins down the 2D line helpers and the small scalar helpers at their edges. The line tests start
 * with the raw parameter t along a line and build up to projections and distances, where the line
 * form leaves t unbounded and the segment form limits it to 0..1. Expected values are mostly small
 * numbers that floats hold exactly, so the checks can ask for equality.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

#include "math/LineMeasures.h"
#include "math/Scalar.h"

namespace {
// NaN compares unequal even to itself, so results are tested with std::isnan instead of EXPECT_EQ.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
}

TEST(LineParameter, DegenerateLineGivesZero)
{
    const Vector2 p(5, 5), a(1, 2);
    Vector2 dir(9, 9);
    EXPECT_EQ(0.0f, LineParameter(&p, &a, &a, &dir));
    EXPECT_EQ(0.0f, dir.x);
    EXPECT_EQ(0.0f, dir.y);

    // The direction is about (0.001, 0), whose squared length of 1e-6 is under the 1e-5 threshold,
    // so the line counts as a point.
    const Vector2 close(1.001f, 2.0f);
    EXPECT_EQ(0.0f, LineParameter(&p, &a, &close, &dir));
    EXPECT_NEAR(0.001f, dir.x, 1e-6f) << "the short direction is still written";
}

TEST(LineParameter, ThresholdIsExclusive)
{
    const float d = std::sqrt(1e-5f);
    // The test means nothing unless the square rounds back to exactly the threshold, hence ASSERT.
    // At that length t is still computed, d*d / d*d = 1; one float shorter gives 0.
    ASSERT_EQ(1e-5f, d * d) << "a direction whose squared length is exactly the threshold";
    const Vector2 a(0, 0), b(d, 0), p(d, 1);
    Vector2 dir;
    EXPECT_EQ(1.0f, LineParameter(&p, &a, &b, &dir));
    const Vector2 shorter(std::nextafter(d, 0.0f), 0);
    EXPECT_EQ(0.0f, LineParameter(&p, &a, &shorter, &dir));
}

TEST(LineParameter, ParameterAlongTheLine)
{
    const Vector2 a(1, 1), b(5, 1);
    // t is the dot product of p - a with the direction, divided by the squared length 16. For (-3,
    // 1) that is -4 * 4 / 16 = -1. The line is horizontal, so the y of p has no influence.
    struct { Vector2 p; float t; } cases[] = {
        {{1, 7}, 0}, {{5, -3}, 1}, {{3, 0}, 0.5f}, {{-3, 1}, -1}, {{9, 2}, 2},
    };
    for (const auto& c : cases) {
        Vector2 dir;
        EXPECT_EQ(c.t, LineParameter(&c.p, &a, &b, &dir)) << c.p.x;
        EXPECT_EQ(4.0f, dir.x);
        EXPECT_EQ(0.0f, dir.y);
    }
}

TEST(ProjectPoint, OnLineAndSegment)
{
    const Vector2 a(0, 0), b(4, 0);
    // For (7, 4) the line gives t = 7 / 4 = 1.75 and distance 4. The segment stops at b with t =
    // 1, leaving offsets 3 and 4 and so distance 5.
    struct { Vector2 p; float lineT; Vector2 onLine; float segmentT; Vector2 onSegment;
             float lineDistance; float segmentDistance; } cases[] = {
        {{2, 3}, 0.5f, {2, 0}, 0.5f, {2, 0}, 3, 3},
        {{7, 4}, 1.75f, {7, 0}, 1, {4, 0}, 4, 5},       // beyond b
        {{-3, -4}, -0.75f, {-3, 0}, 0, {0, 0}, 4, 5},   // before a
        {{4, 0}, 1, {4, 0}, 1, {4, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        Vector2 out;
        float t = 99;
        ProjectPointOnLine(&c.p, &a, &b, &out, &t);
        EXPECT_EQ(c.lineT, t);
        EXPECT_EQ(c.onLine.x, out.x);
        EXPECT_EQ(c.onLine.y, out.y);
        ProjectPointOnSegment(&c.p, &a, &b, &out, &t);
        EXPECT_EQ(c.segmentT, t);
        EXPECT_EQ(c.onSegment.x, out.x);
        EXPECT_EQ(c.onSegment.y, out.y);
        EXPECT_EQ(c.lineDistance, DistancePointToLine(&c.p, &a, &b, &t));
        EXPECT_EQ(c.lineT, t);
        EXPECT_EQ(c.segmentDistance, DistancePointToSegment(&c.p, &a, &b, &t));
        EXPECT_EQ(c.segmentT, t);
        // tOut may be null.
        EXPECT_EQ(c.segmentDistance, DistancePointToSegment(&c.p, &a, &b, nullptr));
        ProjectPointOnLine(&c.p, &a, &b, &out, nullptr);
        EXPECT_EQ(c.onLine.x, out.x);
    }
}

TEST(ProjectPoint, DegenerateLineProjectsOntoItsStart)
{
    const Vector2 a(3, 4), p(0, 0);
    Vector2 out;
    float t = 99;
    ProjectPointOnSegment(&p, &a, &a, &out, &t);
    EXPECT_EQ(0.0f, t);
    EXPECT_EQ(3.0f, out.x);
    EXPECT_EQ(4.0f, out.y);
    EXPECT_EQ(5.0f, DistancePointToLine(&p, &a, &a, nullptr));
    EXPECT_EQ(5.0f, DistancePointToSegment(&p, &a, &a, nullptr));
}

TEST(ProjectPoint, NaNParameterPassesTheSegmentLimits)
{
    const Vector2 a(0, 0), b(1, 0), p(kNaN, 0);
    Vector2 out;
    float t = 0;
    // Both limit comparisons are false for NaN, so neither bound replaces it and it carries on
    // into the projected point.
    ProjectPointOnSegment(&p, &a, &b, &out, &t);
    EXPECT_TRUE(std::isnan(t));
    EXPECT_TRUE(std::isnan(out.x));
}

TEST(ProjectPoint, OutputMayBeAnInput)
{
    Vector2 p(2, 3);
    const Vector2 a(0, 0), b(4, 0);
    // Writing the output must not disturb inputs still needed: here it overwrites the point, below
    // the start of the segment.
    ProjectPointOnLine(&p, &a, &b, &p, nullptr);
    EXPECT_EQ(2.0f, p.x);
    EXPECT_EQ(0.0f, p.y);
    Vector2 start(0, 0);
    const Vector2 q(2, 3);
    ProjectPointOnSegment(&q, &start, &b, &start, nullptr);
    EXPECT_EQ(2.0f, start.x);
    EXPECT_EQ(0.0f, start.y);
}

TEST(Clamp, BoundsComeFirst)
{
    struct { float lo, hi, v, expected; } cases[] = {
        {0, 1, 2, 1}, {0, 1, -1, 0}, {0, 1, 0.5f, 0.5f}, {0, 1, 0, 0}, {0, 1, 1, 1},
        {5, 1, 0, 5},   // lo > hi: below lo gives lo
        {5, 1, 9, 1},   // above hi gives hi
        {5, 1, 3, 5},   // between them lo is tested first
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Clamp(c.lo, c.hi, c.v)) << c.lo << " " << c.hi << " " << c.v;
    // NaN is neither below lo nor above hi, so it comes back unchanged.
    EXPECT_TRUE(std::isnan(Clamp(0, 1, kNaN)));
}

TEST(Scalar, SwapAndReciprocalRoot)
{
    float a = 1, b = 2;
    SwapFloats(&a, &b);
    EXPECT_EQ(2.0f, a);
    EXPECT_EQ(1.0f, b);
    EXPECT_EQ(0.5f, ReciprocalSqrt(4));
    // Exact equality demands a fully rounded root and division; a fast reciprocal estimate would
    // fail here.
    EXPECT_EQ(1.0f / std::sqrt(2.0f), ReciprocalSqrt(2));
    EXPECT_EQ(std::numeric_limits<float>::infinity(), ReciprocalSqrt(0));
}
