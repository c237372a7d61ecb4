/*
 * Keeps an axis-aligned box as a centre plus full lengths l, d and h along x, y and z, with eight
 * corners cached from them. Constructors and setters end in UpdateCorners, so centre and sizes are
 * the source and the corners follow. Overlap, growth and intersection work from centre and sizes,
 * while Contains reads the cached corners. Expand and Merge can put off the refresh, so a caller
 * that passes false has to refresh before it relies on the corners.
 */
#include "math/Aabb.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace {

// Lower and upper limits per axis, the form in which growing and intersecting reduce to
// comparisons.
struct Bounds {
    Vector3 min;
    Vector3 max;
};

// Sizes are full lengths, so half goes to each side; d belongs to y and h to z. Centre x 5 with l
// 4 gives 3 to 7.
Bounds BoundsOf(const Vector3& c, float l, float d, float h)
{
    const float hx = l * 0.5f;
    const float hy = d * 0.5f;
    const float hz = h * 0.5f;
    return {Vector3(c.x - hx, c.y - hy, c.z - hz), Vector3(c.x + hx, c.y + hy, c.z + hz)};
}

// Written as "not within" so that a NaN distance or extent counts as apart.
bool AxisApart(float centreA, float extentA, float centreB, float extentB)
{
    const float distance = std::fabs(centreA - centreB);
    const float reach = extentA * 0.5f + extentB * 0.5f;
    return !(distance <= reach);
}

// Centres come separately from the boxes, which supply only their sizes, so IntersectsAt can test
// placed positions without moving either box. Touching counts as overlap: centres 0 and 3 with
// lengths 2 and 4 give distance 3 and reach 3.
bool CentresOverlap(const Vector3& a, const Aabb& boxA, const Vector3& b, const Aabb& boxB)
{
    return !AxisApart(a.x, boxA.GetL(), b.x, boxB.GetL()) &&
           !AxisApart(a.y, boxA.GetD(), b.y, boxB.GetD()) &&
           !AxisApart(a.z, boxA.GetH(), b.z, boxB.GetH());
}

float EdgeLength(const Vector3& from, const Vector3& to)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float dz = to.z - from.z;
    const float sum = (dx * dx + dy * dy) + dz * dz;
    return std::sqrt(sum);
}

// Takes other's bound on a tie and on NaN.
float LargerOf(float mine, float others) { return mine > others ? mine : others; }
float SmallerOf(float mine, float others) { return mine < others ? mine : others; }

} // namespace

Aabb::Aabb() : Aabb(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f) {}

Aabb::Aabb(float x, float y, float z, float l, float d, float h)
    : m_centre(x, y, z), m_l(l), m_d(d), m_h(h)
{
    UpdateCorners();
}

Aabb::Aabb(const Vector3& centre, float l, float d, float h)
    : Aabb(centre.x, centre.y, centre.z, l, d, h)
{
}

// Rebuilds the corners from centre and sizes, so a copy has current corners even when the source's
// refresh was put off.
Aabb::Aabb(const Aabb& o) : Aabb(o.m_centre, o.m_l, o.m_d, o.m_h) {}

// Unlike the copy constructor, this takes the corners as they are, including ones the source has
// not refreshed yet.
Aabb& Aabb::operator=(const Aabb& o)
{
    m_centre = o.m_centre;
    m_l = o.m_l;
    m_d = o.m_d;
    m_h = o.m_h;
    for (int i = 0; i < 8; ++i)
        m_corners[i] = o.m_corners[i];
    return *this;
}

// The new box belongs to the caller, who must delete it.
Aabb* Aabb::Clone() const { return new Aabb(*this); }

bool Aabb::IsZeroSize() const { return m_l == 0.0f && m_h == 0.0f && m_d == 0.0f; }

// Exact comparison without tolerance; the corners take no part, and a NaN in any compared field
// makes the boxes unequal.
bool Aabb::operator==(const Aabb& o) const
{
    return m_centre.x == o.m_centre.x && m_centre.y == o.m_centre.y &&
           m_centre.z == o.m_centre.z && m_l == o.m_l && m_h == o.m_h && m_d == o.m_d;
}

void Aabb::SetX(float x) { m_centre.x = x; UpdateCorners(); }
void Aabb::SetY(float y) { m_centre.y = y; UpdateCorners(); }
void Aabb::SetZ(float z) { m_centre.z = z; UpdateCorners(); }
void Aabb::SetCenter(float x, float y, float z) { m_centre = Vector3(x, y, z); UpdateCorners(); }
void Aabb::SetCenter(const Vector3& centre) { SetCenter(centre.x, centre.y, centre.z); }
void Aabb::SetL(float l) { m_l = l; UpdateCorners(); }
void Aabb::SetD(float d) { m_d = d; UpdateCorners(); }
void Aabb::SetH(float h) { m_h = h; UpdateCorners(); }

void Aabb::SetSize(float l, float d, float h)
{
    m_l = l;
    m_d = d;
    m_h = h;
    UpdateCorners();
}

void Aabb::Set(float x, float y, float z, float l, float d, float h)
{
    m_centre = Vector3(x, y, z);
    m_l = l;
    m_d = d;
    m_h = h;
    UpdateCorners();
}

void Aabb::Set(const Vector3& centre, float l, float d, float h)
{
    Set(centre.x, centre.y, centre.z, l, d, h);
}

void Aabb::Translate(float dx, float dy, float dz)
{
    SetCenter(m_centre.x + dx, m_centre.y + dy, m_centre.z + dz);
}

void Aabb::Scale(float sx, float sy, float sz) { SetSize(m_l * sx, m_d * sy, m_h * sz); }

// Corners 0 and 1 bound x, 3 and 0 bound y, 1 and 5 bound z, so the test depends on the order
// UpdateCorners writes. Points on a face are inside; a NaN coordinate is outside.
bool Aabb::Contains(const Vector3& p) const
{
    const Vector3* c = m_corners;
    return c[0].x <= p.x && p.x <= c[1].x &&
           c[3].y <= p.y && p.y <= c[0].y &&
           c[1].z <= p.z && p.z <= c[5].z;
}

bool Aabb::Intersects(const Aabb* other) const
{
    if (!other)
        return false;
    return CentresOverlap(m_centre, *this, other->m_centre, *other);
}

bool Aabb::IntersectsAt(const Aabb* other, const Vector3& pos, const Vector3& otherPos,
                        bool mirrored, bool otherMirrored) const
{
    if (!other)
        return false;
    Vector3 placed;
    Vector3 otherPlaced;
    PlaceBoxCenter(&placed, mirrored, pos, *this);
    PlaceBoxCenter(&otherPlaced, otherMirrored, otherPos, *other);
    return CentresOverlap(placed, *this, otherPlaced, *other);
}

// Grows the box just enough to take in the point, moving only the sides it lies beyond. With
// centre x 0 and l 2, the point x 5 turns -1..1 into -1..5, so l becomes 6 and the centre 2. With
// refresh false the corners keep their old values, which saves work in a series of calls.
void Aabb::Expand(float px, float py, float pz, bool refresh)
{
    Bounds b = BoundsOf(m_centre, m_l, m_d, m_h);
    // Plain comparisons: equality and NaN leave a bound as it is.
    if (b.min.x > px) b.min.x = px;
    if (b.min.y > py) b.min.y = py;
    if (b.min.z > pz) b.min.z = pz;
    if (b.max.x < px) b.max.x = px;
    if (b.max.y < py) b.max.y = py;
    if (b.max.z < pz) b.max.z = pz;

    m_l = b.max.x - b.min.x;
    m_d = b.max.y - b.min.y;
    m_h = b.max.z - b.min.z;
    m_centre.x = (b.min.x + b.max.x) * 0.5f;
    m_centre.y = (b.min.y + b.max.y) * 0.5f;
    m_centre.z = (b.min.z + b.max.z) * 0.5f;
    if (refresh)
        UpdateCorners();
}

void Aabb::Expand(const Vector3& p, bool refresh) { Expand(p.x, p.y, p.z, refresh); }

void Aabb::Merge(const Aabb& other, bool refresh)
{
    // A box with no size stands for "nothing yet" and takes over the other box whole; expanding it
    // would also keep its own centre inside the result. Set refreshes the corners here whatever
    // refresh says.
    if (IsZeroSize()) {
        Set(other.m_centre, other.m_l, other.m_d, other.m_h);
        return;
    }
    // The two opposite extremes are enough to cover the other box, and the corners are then
    // rebuilt at most once.
    const Bounds b = BoundsOf(other.m_centre, other.m_l, other.m_d, other.m_h);
    Expand(b.min, false);
    Expand(b.max, false);
    if (refresh)
        UpdateCorners();
}

// The result is written only after both boxes have been read, so out may be either of them. A null
// other gives the all-zero box.
Aabb* Aabb::Intersection(Aabb* out, const Aabb* other) const
{
    if (!other) {
        *out = Aabb(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        return out;
    }
    const Bounds mine = BoundsOf(m_centre, m_l, m_d, m_h);
    const Bounds theirs = BoundsOf(other->m_centre, other->m_l, other->m_d, other->m_h);
    const Vector3 lo(LargerOf(mine.min.x, theirs.min.x), LargerOf(mine.min.y, theirs.min.y),
                     LargerOf(mine.min.z, theirs.min.z));
    const Vector3 hi(SmallerOf(mine.max.x, theirs.max.x), SmallerOf(mine.max.y, theirs.max.y),
                     SmallerOf(mine.max.z, theirs.max.z));
    // Boxes that are apart give a negative size on the separating axis: limits -1..1 and 3..5
    // yield lo 3, hi 1 and size -2.
    const Vector3 size = hi - lo;
    const Vector3 centre(lo.x + size.x * 0.5f, lo.y + size.y * 0.5f, lo.z + size.z * 0.5f);
    *out = Aabb(centre, size.x, size.y, size.z);
    return out;
}

// Transforms the centre and one point a full length away along each axis, then measures the
// distances between the results. Only the lengths survive, not the edge directions, so the box
// stays axis-aligned, and a negative size comes back positive.
Aabb& Aabb::Transform(const Matrix4x4& m)
{
    const Vector3& c = m_centre;
    Vector3 points[4] = {
        c,
        Vector3(c.x + m_l, c.y + 0.0f, c.z + 0.0f),
        Vector3(c.x + 0.0f, c.y + m_d, c.z + 0.0f),
        Vector3(c.x + 0.0f, c.y + 0.0f, c.z + m_h),
    };
    Vec3TransformPointArray(points, 4, &m, points);
    Set(points[0], EdgeLength(points[0], points[1]), EdgeLength(points[0], points[2]),
        EdgeLength(points[0], points[3]));
    return *this;
}

// Must run after any change to centre or sizes. Corners 0 to 3 go round the low-z face from low x,
// high y; 4 to 7 repeat that order on the high-z face.
void Aabb::UpdateCorners()
{
    static_assert(std::is_standard_layout<Aabb>::value, "Aabb is a plain record");
    static_assert(offsetof(Aabb, m_centre) == 0 && offsetof(Aabb, m_l) == 12 &&
                      offsetof(Aabb, m_d) == 16 && offsetof(Aabb, m_h) == 20 &&
                      offsetof(Aabb, m_corners) == 24,
                  "x, y, z, l, d, h, then the corners");

    const float hx = m_l * 0.5f;
    const float hy = m_d * 0.5f;
    const float hz = m_h * 0.5f;
    const Vector3& c = m_centre;
    const float left = c.x - hx, right = c.x + hx;
    const float top = c.y + hy, bottom = c.y - hy;
    const float nearZ = c.z - hz, farZ = c.z + hz;
    m_corners[0] = Vector3(left, top, nearZ);
    m_corners[1] = Vector3(right, top, nearZ);
    m_corners[2] = Vector3(right, bottom, nearZ);
    m_corners[3] = Vector3(left, bottom, nearZ);
    m_corners[4] = Vector3(left, top, farZ);
    m_corners[5] = Vector3(right, top, farZ);
    m_corners[6] = Vector3(right, bottom, farZ);
    m_corners[7] = Vector3(left, bottom, farZ);
}

// The box's own centre acts as an offset from pos, and mirroring flips it in x only: pos.x 10 with
// offset 3 gives 13, or 7 when mirrored.
Vector3* PlaceBoxCenter(Vector3* out, bool mirrored, const Vector3& pos, const Aabb& box)
{
    const Vector3& offset = box.GetCenter();
    float x = pos.x + offset.x;
    if (mirrored)
        x = x - 2.0f * offset.x;
    const float y = pos.y + offset.y;
    const float z = pos.z + offset.z;
    *out = Vector3(x, y, z);
    return out;
}
