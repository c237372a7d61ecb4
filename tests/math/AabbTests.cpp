/*
 * Checks an axis-aligned box that stores its centre and three edge lengths together with eight
 * corners derived from them. Much here turns on keeping the two in step: containment reads the
 * corners, while Expand and Merge can change the values and leave the corners old until
 * UpdateCorners runs. Two helpers carry most checks, one comparing the six values and one
 * comparing the corners with those of a newly built box. The inputs are mostly small whole numbers
 * and halves, which floats hold exactly, so nearly all comparisons are exact. Touching counts as
 * intersecting, and NaN never counts as a hit.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>

#include "math/Aabb.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

void ExpectBox(const Aabb& box, float x, float y, float z, float l, float d, float h)
{
    EXPECT_EQ(x, box.GetX());
    EXPECT_EQ(y, box.GetY());
    EXPECT_EQ(z, box.GetZ());
    EXPECT_EQ(l, box.GetL());
    EXPECT_EQ(d, box.GetD());
    EXPECT_EQ(h, box.GetH());
}

// Builds a second box from the same six values, which computes its corners anew; a corner left
// over from earlier values then differs.
void ExpectCornersMatchValues(const Aabb& box)
{
    const Aabb fresh(box.GetCenter(), box.GetL(), box.GetD(), box.GetH());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fresh.GetCorners()[i], box.GetCorners()[i]) << "corner " << i;
}

} // namespace

TEST(Aabb, CornersInTheirOrder)
{
    // The half edges are 1, 2 and 3. Corners 0 to 3 lie at z = -3 and go round from (-x, +y) over
    // (+x, +y) and (+x, -y) to (-x, -y); corners 4 to 7 repeat that at z = +3.
    const Aabb box(0, 0, 0, 2, 4, 6);
    const Vector3 expected[8] = {
        {-1, 2, -3}, {1, 2, -3}, {1, -2, -3}, {-1, -2, -3},
        {-1, 2, 3},  {1, 2, 3},  {1, -2, 3},  {-1, -2, 3},
    };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], box.GetCorners()[i]) << "corner " << i;
}

TEST(Aabb, LayoutIsThirtyFloats)
{
    const Aabb box(1, 2, 3, 4, 5, 6);
    const float* raw = reinterpret_cast<const float*>(&box);
    const float head[6] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(head[i], raw[i]) << i;
    EXPECT_EQ(static_cast<const void*>(raw + 6), static_cast<const void*>(box.GetCorners()));
    // Six values and 8 * 3 corner coordinates are 30 floats of 4 bytes. A virtual method or a
    // further field would change this size.
    EXPECT_EQ(120u, sizeof(Aabb));
}

TEST(Aabb, ConstructionForms)
{
    ExpectBox(Aabb(), 0, 0, 0, 0, 0, 0);
    ExpectBox(Aabb(Vector3(1, 2, 3), 4, 5, 6), 1, 2, 3, 4, 5, 6);
    // Clone hands over a heap object that the caller must delete, here through unique_ptr.
    std::unique_ptr<Aabb> clone(Aabb(1, 2, 3, 4, 5, 6).Clone());
    ExpectBox(*clone, 1, 2, 3, 4, 5, 6);
    ExpectCornersMatchValues(*clone);
    EXPECT_TRUE(Aabb().IsZeroSize());
    // One edge other than zero is enough for the box not to count as zero-sized.
    EXPECT_FALSE(Aabb(0, 0, 0, 0, 0, 1).IsZeroSize());
}

TEST(Aabb, SettersRefreshCorners)
{
    // The corners are checked after each setter, because a later setter that refreshes them would
    // hide an earlier one that does not.
    Aabb box(0, 0, 0, 2, 2, 2);
    box.SetX(5);            ExpectCornersMatchValues(box);
    box.SetY(6);            ExpectCornersMatchValues(box);
    box.SetZ(7);            ExpectCornersMatchValues(box);
    box.SetL(1);            ExpectCornersMatchValues(box);
    box.SetD(3);            ExpectCornersMatchValues(box);
    box.SetH(5);            ExpectCornersMatchValues(box);
    ExpectBox(box, 5, 6, 7, 1, 3, 5);
    box.SetCenter(Vector3(1, 1, 1));
    box.SetSize(2, 2, 2);
    box.Translate(1, 2, 3);
    box.Scale(2, 3, 4);
    // The centre is 1 + 1, 1 + 2, 1 + 3 and the edges are 2 * 2, 2 * 3, 2 * 4: Scale changes the
    // edges and leaves the centre where it is.
    ExpectBox(box, 2, 3, 4, 4, 6, 8);
    ExpectCornersMatchValues(box);
    box.Set(Vector3(9, 8, 7), 1, 1, 1);
    ExpectBox(box, 9, 8, 7, 1, 1, 1);
    ExpectCornersMatchValues(box);
}

TEST(Aabb, EqualityComparesTheSixValues)
{
    EXPECT_TRUE(Aabb(1, 2, 3, 4, 5, 6) == Aabb(1, 2, 3, 4, 5, 6));
    // Values compare as floats do, not bit by bit: -0 equals 0, and a NaN makes a box unequal even
    // to one built the same way.
    EXPECT_TRUE(Aabb(-0.0f, 2, 3, 4, 5, 6) == Aabb(0.0f, 2, 3, 4, 5, 6));
    EXPECT_FALSE(Aabb(1, 2, 3, 4, 5, 6) == Aabb(1, 2, 3, 4, 5, 7));
    EXPECT_FALSE(Aabb(kNaN, 2, 3, 4, 5, 6) == Aabb(kNaN, 2, 3, 4, 5, 6));
}

TEST(Aabb, ContainsIncludesFacesAndCorners)
{
    // Spans x -1..1, y -2..2 and z -3..3, limits included. Comparisons with NaN are false, so
    // Contains must treat a failed comparison as outside.
    const Aabb box(0, 0, 0, 2, 4, 6);
    struct { Vector3 p; bool inside; } cases[] = {
        {{0, 0, 0}, true},
        {{1, 0, 0}, true},       // on a face
        {{-1, -2, -3}, true},    // on a corner
        {{1, 2, 3}, true},
        {{1.0001f, 0, 0}, false},
        {{0, -2.0001f, 0}, false},
        {{0, 0, 3.0001f}, false},
        {{kNaN, 0, 0}, false},
        {{0, kNaN, 0}, false},
        {{0, 0, kNaN}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, box.Contains(c.p)) << c.p.x << "," << c.p.y << "," << c.p.z;
}

TEST(Aabb, IntersectsWhenOverlappingOrTouching)
{
    // Spans -1..1 on each axis. The box touching in x starts at 2 - 1 = 1, the one in y ends at -3
    // + 2 = -1 and the one in z starts at 1.5 - 0.5 = 1.
    const Aabb box(0, 0, 0, 2, 2, 2);
    struct { Aabb other; bool hit; const char* what; } cases[] = {
        {Aabb(0.5f, 0.5f, 0.5f, 1, 1, 1), true, "overlap"},
        {Aabb(2, 0, 0, 2, 2, 2), true, "faces touch in x"},
        {Aabb(0, -3, 0, 4, 4, 2), true, "faces touch in y"},
        {Aabb(0, 0, 1.5f, 1, 1, 1), true, "faces touch in z"},
        {Aabb(2.001f, 0, 0, 2, 2, 2), false, "apart in x"},
        {Aabb(0, 0, -2.5f, 2, 2, 2), false, "apart in z"},
        {Aabb(0, 0, 0, 100, 100, 100), true, "encloses"},
        {Aabb(kNaN, 0, 0, 2, 2, 2), false, "NaN centre"},
        {Aabb(0, 0, 0, 2, kNaN, 2), false, "NaN extent"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.hit, box.Intersects(&c.other)) << c.what;
        // The answer must not depend on which box is asked.
        EXPECT_EQ(c.hit, c.other.Intersects(&box)) << c.what << " (reversed)";
    }
    EXPECT_FALSE(box.Intersects(nullptr));
}

TEST(PlaceBoxCenter, MirroringReversesTheXOffset)
{
    const Aabb box(3, 1, 0, 1, 1, 1);
    const Vector3 pos(10, 20, 30);
    Vector3 out;
    EXPECT_EQ(&out, PlaceBoxCenter(&out, false, pos, box));
    EXPECT_EQ(Vector3(13, 21, 30), out);
    PlaceBoxCenter(&out, true, pos, box);
    // Only x is mirrored: 10 - 3 = 7, while y and z still add the box's offset.
    EXPECT_EQ(Vector3(7, 21, 30), out);
    Vector3 inPlace = pos;
    // The output may be the position itself, so the result must not depend on a coordinate already
    // overwritten.
    PlaceBoxCenter(&inPlace, true, inPlace, box);
    EXPECT_EQ(Vector3(7, 21, 30), inPlace);
}

TEST(Aabb, IntersectsAtPlacesBothBoxes)
{
    // Placed at the origin, this box covers x 2..4, or -4..-2 when mirrored. The other at x = 3
    // covers 2..4 and meets only the first; at -3 it meets only the mirrored one, and at -5 it
    // covers -6..-4 and touches that at -4.
    const Aabb box(3, 0, 0, 2, 2, 2);    // offset 3 in x
    const Aabb other(0, 0, 0, 2, 2, 2);
    const Vector3 origin(0, 0, 0);
    EXPECT_FALSE(box.Intersects(&other));
    EXPECT_TRUE(box.IntersectsAt(&other, origin, Vector3(3, 0, 0), false, false));
    EXPECT_FALSE(box.IntersectsAt(&other, origin, Vector3(3, 0, 0), true, false));
    EXPECT_TRUE(box.IntersectsAt(&other, origin, Vector3(-3, 0, 0), true, false));
    EXPECT_TRUE(box.IntersectsAt(&other, origin, Vector3(-5, 0, 0), true, false)) << "touching";
    // The same hit with the roles swapped: the first position and flag belong to the box called
    // on, the second ones to the argument.
    EXPECT_TRUE(other.IntersectsAt(&box, Vector3(-3, 0, 0), origin, false, true));
    EXPECT_FALSE(box.IntersectsAt(nullptr, origin, origin, false, false));
}

TEST(Aabb, ExpandGrowsToThePoint)
{
    Aabb box(0, 0, 0, 2, 2, 2);
    box.Expand(Vector3(3, 0, -5), true);
    // x grows from -1..1 to -1..3, giving centre 1 and length 4; z grows to -5..1, giving centre
    // -2 and length 6.
    ExpectBox(box, 1, 0, -2, 4, 2, 6);
    ExpectCornersMatchValues(box);
    box.Expand(0, 0, 0, true);    // inside: unchanged
    ExpectBox(box, 1, 0, -2, 4, 2, 6);
    // No comparison with NaN holds, so no side moves.
    box.Expand(kNaN, kNaN, kNaN, true);
    ExpectBox(box, 1, 0, -2, 4, 2, 6);
}

TEST(Aabb, ExpandWithoutRefreshKeepsTheOldCorners)
{
    Aabb box(0, 0, 0, 2, 2, 2);
    const Vector3 far(5, 0, 0);
    box.Expand(far, false);
    // The values already span x -1..5, while the corners still end at x = 1.
    ExpectBox(box, 2, 0, 0, 6, 2, 2);
    EXPECT_FALSE(box.Contains(far)) << "Contains reads the stale corners";

    Aabb assigned;
    assigned = box;
    EXPECT_FALSE(assigned.Contains(far)) << "assignment copies the corners as they stand";
    const Aabb copied(box);
    EXPECT_TRUE(copied.Contains(far)) << "the copy constructor recomputes them";

    box.UpdateCorners();
    EXPECT_TRUE(box.Contains(far));
}

TEST(Aabb, MergeIntoEmptyBoxCopiesTheOther)
{
    // A box of zero size takes the other over whole; its own centre at 100 is not merged in as a
    // point. The corners come out right even though no refresh is asked for.
    Aabb box(100, 100, 100, 0, 0, 0);
    box.Merge(Aabb(1, 2, 3, 4, 5, 6), false);
    ExpectBox(box, 1, 2, 3, 4, 5, 6);
    ExpectCornersMatchValues(box);
}

TEST(Aabb, MergeTakesInBothCorners)
{
    Aabb box(0, 0, 0, 2, 2, 2);
    box.Merge(Aabb(4, 0, 0, 2, 4, 2), true);
    // x -1..1 and 3..5 join to -1..5, and y widens to -2..2.
    ExpectBox(box, 2, 0, 0, 6, 4, 2);
    ExpectCornersMatchValues(box);

    Aabb point(0, 0, 0, 2, 2, 2);
    // A zero-size argument, unlike a zero-size target, still counts as a point: z becomes -1..5.
    point.Merge(Aabb(0, 0, 5, 0, 0, 0), true);
    ExpectBox(point, 0, 0, 2, 2, 2, 6);

    Aabb stale(0, 0, 0, 2, 2, 2);
    stale.Merge(Aabb(4, 0, 0, 2, 2, 2), false);
    EXPECT_FALSE(stale.Contains(Vector3(4, 0, 0)));
}

TEST(Aabb, IntersectionOfOverlappingBoxes)
{
    const Aabb a(0, 0, 0, 4, 4, 4);
    const Aabb b(2, 1, -1, 4, 4, 4);
    Aabb out(9, 9, 9, 9, 9, 9);
    EXPECT_EQ(&out, a.Intersection(&out, &b));
    // Overlap is x 0..2, y -1..2 and z -2..1; centre and edges follow from these limits.
    ExpectBox(out, 1, 0.5f, -0.5f, 2, 3, 3);
    ExpectCornersMatchValues(out);

    Aabb self = a;
    a.Intersection(&self, &a);
    ExpectBox(self, 0, 0, 0, 4, 4, 4);
}

TEST(Aabb, IntersectionOfDisjointBoxesHasNegativeExtent)
{
    const Aabb a(0, 0, 0, 2, 2, 2);
    const Aabb b(5, 0, 0, 2, 2, 2);
    Aabb out;
    a.Intersection(&out, &b);
    // The larger lower limit is 4 and the smaller upper limit is 1, so the centre is 2.5 and the
    // length 1 - 4 = -3. The negative length is how a caller can tell that the boxes do not meet.
    ExpectBox(out, 2.5f, 0, 0, -3, 2, 2);
}

TEST(Aabb, IntersectionWithNullIsTheZeroBox)
{
    const Aabb a(1, 2, 3, 4, 5, 6);
    Aabb out(1, 1, 1, 1, 1, 1);
    EXPECT_EQ(&out, a.Intersection(&out, nullptr));
    // The old contents of out are replaced, not left as they were.
    ExpectBox(out, 0, 0, 0, 0, 0, 0);
    ExpectCornersMatchValues(out);
}

TEST(Aabb, TransformCarriesCentreAndEdges)
{
    const float c = std::cos(0.78539816f), s = std::sin(0.78539816f);
    // A turn of 45 degrees about z with 10 added in x; vectors multiply as rows, so the
    // translation sits in the last row.
    const Matrix4x4 rotate = {{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1}};
    Aabb box(1, 0, 0, 2, 4, 6);
    EXPECT_EQ(&box, &box.Transform(rotate));
    EXPECT_NEAR(10 + c, box.GetX(), 1e-5f);
    EXPECT_NEAR(s, box.GetY(), 1e-5f);
    EXPECT_EQ(0.0f, box.GetZ());
    // The edges keep their lengths under rotation. The box is not enlarged to enclose the turned
    // one, which would need about 4.24 in x.
    EXPECT_NEAR(2.0f, box.GetL(), 1e-5f);
    EXPECT_NEAR(4.0f, box.GetD(), 1e-5f);
    EXPECT_EQ(6.0f, box.GetH());
    ExpectCornersMatchValues(box);

    const Matrix4x4 scale = {{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}};
    Aabb scaled(1, 2, 3, 1, 2, 3);
    scaled.Transform(scale);
    ExpectBox(scaled, 2, 4, 6, 2, 4, 6);
}
