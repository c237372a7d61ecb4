// Axis-aligned box: a centre with full extents (not halves) along x, y and z, and its eight
// corners kept ready. The value is exactly these thirty floats; the property system stores and
// reports boxes by that size, so nothing may be added to it.
#pragma once

#include "math/Vector.h"

class Aabb {
public:
    Aabb();
    Aabb(float x, float y, float z, float l, float d, float h);
    Aabb(const Vector3& centre, float l, float d, float h);
    // The copy recomputes its corners; assignment copies them as they stand (they may be stale
    // after Expand or Merge without refresh).
    Aabb(const Aabb& o);
    Aabb& operator=(const Aabb& o);
    ~Aabb() = default;

    // A new heap box; the caller owns it.
    Aabb* Clone() const;

    float GetX() const { return m_centre.x; }
    float GetY() const { return m_centre.y; }
    float GetZ() const { return m_centre.z; }
    float GetL() const { return m_l; }
    float GetD() const { return m_d; }
    float GetH() const { return m_h; }
    const Vector3& GetCenter() const { return m_centre; }
    // Corners 0-3 are the face at low z, 4-7 the face at high z; each face runs (-x, +y),
    // (+x, +y), (+x, -y), (-x, -y).
    const Vector3* GetCorners() const { return m_corners; }

    bool IsZeroSize() const;
    // Exact comparison of x, y, z, l, h, d; NaN is unequal.
    bool operator==(const Aabb& o) const;

    void SetX(float x);
    void SetY(float y);
    void SetZ(float z);
    void SetCenter(float x, float y, float z);
    void SetCenter(const Vector3& centre);
    void SetL(float l);
    void SetD(float d);
    void SetH(float h);
    void SetSize(float l, float d, float h);
    void Set(float x, float y, float z, float l, float d, float h);
    void Set(const Vector3& centre, float l, float d, float h);
    void Translate(float dx, float dy, float dz);
    // Scales the extents about the centre.
    void Scale(float sx, float sy, float sz);

    // Inside or on the box, tested against the corners.
    bool Contains(const Vector3& p) const;
    // Overlapping or touching; false for a null other and for boxes with NaN values.
    bool Intersects(const Aabb* other) const;
    // The same with each box placed at a position, optionally mirrored in x.
    bool IntersectsAt(const Aabb* other, const Vector3& pos, const Vector3& otherPos,
                      bool mirrored, bool otherMirrored) const;

    // Grows the box to take in the point; the corners follow only when refresh is set.
    void Expand(float px, float py, float pz, bool refresh);
    void Expand(const Vector3& p, bool refresh);
    // Grows the box to take in other; an all-zero-extent box becomes a copy of other.
    void Merge(const Aabb& other, bool refresh);
    // The overlap of the two boxes; on an axis where they are apart the extent is negative.
    // A null other gives the all-zero box. out may be this box.
    Aabb* Intersection(Aabb* out, const Aabb* other) const;
    // Carries the centre and the three edges through m; the box stays axis-aligned, its
    // extents becoming the lengths of the carried edges.
    Aabb& Transform(const Matrix4x4& m);

    void UpdateCorners();

private:
    Vector3 m_centre;
    float m_l;
    float m_d;
    float m_h;
    Vector3 m_corners[8];
};

static_assert(sizeof(Aabb) == 120, "an Aabb is thirty floats and nothing else");

// The world centre of box placed at pos; mirrored reverses the box's x offset. out may be &pos.
Vector3* PlaceBoxCenter(Vector3* out, bool mirrored, const Vector3& pos, const Aabb& box);
