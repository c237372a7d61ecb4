/*
 * Tests the matrix stack: what it refuses, that it keeps aligned copies, which side a product is
 * applied on, and that it releases its memory. To see that memory, the global array new and delete
 * are replaced for the whole test program and report to one shared record, g_watch. The record is
 * active only while a WatchArrayHeap object lives, so the other tests pass through it uncounted.
 * Tests that count blocks put the stack in an inner scope, so its destructor has run before the
 * totals are read.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <new>
#include <type_traits>

#include "MathTestSupport.h"
#include "math/MathDispatch.h"
#include "math/MatrixStack.h"

using namespace mathtest;

// The array allocator, watched: the stack's blocks come from it. While watching, every block
// handed out and freed is recorded, and allocation can be made to fail.
namespace {
struct ArrayHeapWatch {
    bool watching = false;
    bool failNext = false;
    std::set<void*> live;    // handed out and not yet freed
    int allocations = 0;
    int frees = 0;
    int strayFrees = 0;      // freed while not live: twice, or never handed out
};
// The set inside gets its nodes from the non-array operator new, so recording a block does not
// re-enter the replaced functions.
ArrayHeapWatch g_watch;
} // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    // failNext is not cleared here: requests keep failing until the test resets it. A refused
    // request is not counted as an allocation.
    if (g_watch.watching && g_watch.failNext)
        return nullptr;
    // malloc(0) may return null, which would look like a failed allocation, so at least one byte
    // is requested.
    void* p = std::malloc(size ? size : 1);
    if (g_watch.watching && p) {
        ++g_watch.allocations;
        g_watch.live.insert(p);
    }
    return p;
}

void operator delete[](void* p) noexcept
{
    if (g_watch.watching && p) {
        ++g_watch.frees;
        // erase returns 0 for a pointer not in the set. That covers a second free, and also a
        // block handed out before watching began.
        if (!g_watch.live.erase(p))
            ++g_watch.strayFrees;
    }
    std::free(p);
}

// The compiler may pick the sized form for a delete expression; forwarding keeps both forms in one
// count.
void operator delete[](void* p, std::size_t) noexcept { operator delete[](p); }

namespace {

// Starting a watch discards earlier totals, while ending it only stops the counting. Declare it
// before the stack to be observed, so that it outlives the stack.
class WatchArrayHeap {
public:
    WatchArrayHeap() { g_watch = ArrayHeapWatch(); g_watch.watching = true; }
    ~WatchArrayHeap() { g_watch.watching = false; }
};

Matrix4x4 Translation(float x, float y, float z)
{
    Matrix4x4 m = Identity();
    // Points are row vectors, so the offsets sit in the last row, not the last column.
    m(3, 0) = x; m(3, 1) = y; m(3, 2) = z;
    return m;
}

// A quarter turn about z: (1, 0, 0) goes to (0, 1, 0).
Matrix4x4 QuarterTurn() { return {{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

// The row vector (x, y, z, 1) through m.
void TransformPoint(const Matrix4x4& m, const float p[3], float out[3])
{
    // The point's fourth component is taken as 1, so row 3 is added as it stands. There is no
    // division by a resulting w, which suits matrices whose last column is (0, 0, 0, 1).
    for (int c = 0; c < 3; ++c)
        out[c] = p[0] * m(0, c) + p[1] * m(1, c) + p[2] * m(2, c) + m(3, c);
}

} // namespace

// A memberwise copy would leave two stacks freeing the same blocks.
static_assert(!std::is_copy_constructible<MatrixStack>::value, "entries are owned");
static_assert(!std::is_copy_assignable<MatrixStack>::value, "entries are owned");

TEST(MatrixStack, EmptyStackRefusesEverything)
{
    MatrixStack stack;
    const Matrix4x4 m = Identity();
    EXPECT_EQ(nullptr, stack.Top());
    EXPECT_FALSE(stack.LoadIdentity());
    EXPECT_FALSE(stack.LoadMatrix(&m));
    EXPECT_FALSE(stack.MultMatrix(&m));
    EXPECT_FALSE(stack.MultMatrixLocal(&m));
    stack.Pop();
    EXPECT_EQ(nullptr, stack.Top());
}

TEST(MatrixStack, NullArgumentsChangeNothing)
{
    MatrixStack stack;
    const Matrix4x4 t = Translation(1, 2, 3);
    stack.Push(&t);
    EXPECT_FALSE(stack.LoadMatrix(nullptr));
    EXPECT_FALSE(stack.MultMatrix(nullptr));
    EXPECT_FALSE(stack.MultMatrixLocal(nullptr));
    EXPECT_TRUE(BitEqual(t, *stack.Top()));
}

TEST(MatrixStack, EntriesAreAlignedCopies)
{
    MatrixStack stack;
    Matrix4x4 m = Translation(1, 2, 3);
    for (int i = 0; i < 40; ++i) {
        // Changes the matrix on each round, so a top entry left over from an earlier push would
        // not compare equal.
        m(0, 0) = static_cast<float>(i);
        ASSERT_TRUE(stack.Push(&m));
        const Matrix4x4* top = stack.Top();
        ASSERT_NE(&m, top);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(top) % 16) << i;
        // The byte just before the matrix must hold 1 to 16. Since that byte needs room, a block
        // that already starts on a 16-byte boundary has to move its matrix by a full 16, not by 0;
        // one starting 8 past a boundary moves it by 8.
        const unsigned offset = reinterpret_cast<const unsigned char*>(top)[-1];
        EXPECT_GE(offset, 1u);
        EXPECT_LE(offset, 16u);
        EXPECT_TRUE(BitEqual(m, *top));
    }
}

TEST(MatrixStack, PopRevealsTheEarlierCopy)
{
    MatrixStack stack;
    Matrix4x4 a = Translation(1, 2, 3);
    const Matrix4x4 b = Translation(4, 5, 6);
    const Matrix4x4 original = a;
    stack.Push(&a);
    a(3, 0) = 100;    // the stack holds a copy
    stack.Push(&b);
    EXPECT_TRUE(BitEqual(b, *stack.Top()));
    stack.Pop();
    EXPECT_TRUE(BitEqual(original, *stack.Top()));
    stack.Pop();
    EXPECT_EQ(nullptr, stack.Top());
}

TEST(MatrixStack, LoadReplacesTheTop)
{
    MatrixStack stack;
    const Matrix4x4 t = Translation(1, 2, 3), r = QuarterTurn();
    stack.Push(&t);
    EXPECT_TRUE(stack.LoadIdentity());
    EXPECT_TRUE(BitEqual(Identity(), *stack.Top()));
    EXPECT_TRUE(stack.LoadMatrix(&r));
    EXPECT_TRUE(BitEqual(r, *stack.Top()));
}

TEST(MatrixStack, OrderOfMultiplication)
{
    const Matrix4x4 t = Translation(1, 0, 0), r = QuarterTurn();
    const float origin[3] = {0, 0, 0};
    float p[3];

    MatrixStack after;
    after.Push(&t);
    // With row vectors p * (T * R) applies T first, so MultMatrix adds a transformation after the
    // existing ones and MultMatrixLocal adds one before them.
    ASSERT_TRUE(after.MultMatrix(&r));
    Matrix4x4 expected;
    EXPECT_TRUE(BitEqual(*MatrixMultiply(&t, &r, &expected), *after.Top())) << "top = T * R";
    TransformPoint(*after.Top(), origin, p);
    EXPECT_EQ(0.0f, p[0]) << "translated to (1, 0, 0), then turned to (0, 1, 0)";
    EXPECT_EQ(1.0f, p[1]);

    MatrixStack local;
    local.Push(&t);
    ASSERT_TRUE(local.MultMatrixLocal(&r));
    EXPECT_TRUE(BitEqual(*MatrixMultiply(&r, &t, &expected), *local.Top())) << "top = R * T";
    TransformPoint(*local.Top(), origin, p);
    EXPECT_EQ(1.0f, p[0]) << "turned in place, then translated";
    EXPECT_EQ(0.0f, p[1]);
}

TEST(MatrixStack, MultipliesThroughTheTable)
{
    MathFunctionTable& table = GetMathFunctionTable();
    const MathFunctionTable saved = table;
    // Static because a lambda with a capture would not convert to the table's plain function
    // pointer. It is reset on the next line since it keeps its value if the test is repeated in
    // one run.
    static int calls;
    calls = 0;
    table.multiply = [](const Matrix4x4*, const Matrix4x4*, Matrix4x4* out) {
        ++calls;
        return out;
    };
    MatrixStack stack;
    const Matrix4x4 m = Identity();
    stack.Push(&m);
    stack.MultMatrix(&m);
    stack.MultMatrixLocal(&m);
    // There is no fixture here to undo the change, so the table is restored before the check. One
    // call for each of the two multiplications makes 2.
    table = saved;
    EXPECT_EQ(2, calls);
}

TEST(MatrixStack, DestructionFreesEachBlockOnce)
{
    WatchArrayHeap watch;
    {
        MatrixStack stack;
        const Matrix4x4 m = Identity();
        for (int i = 0; i < 5; ++i)
            stack.Push(&m);
        stack.Pop();
        stack.Push(&m);
    }
    // Five pushes and one more after the pop make 6 blocks. The pop frees one and the destructor
    // the remaining five.
    EXPECT_EQ(6, g_watch.allocations);
    EXPECT_EQ(6, g_watch.frees);
    EXPECT_EQ(0, g_watch.strayFrees);
    EXPECT_TRUE(g_watch.live.empty());
}

TEST(MatrixStack, FailedAllocationLeavesAnEmptyEntry)
{
    WatchArrayHeap watch;
    {
        MatrixStack stack;
        const Matrix4x4 a = Translation(1, 2, 3);
        ASSERT_TRUE(stack.Push(&a));

        g_watch.failNext = true;
        // A failed push still adds an entry, one without a matrix. Top then returns null and the
        // load and multiply calls refuse, just as on an empty stack.
        EXPECT_FALSE(stack.Push(&a));
        g_watch.failNext = false;

        EXPECT_EQ(nullptr, stack.Top());
        EXPECT_FALSE(stack.LoadIdentity());
        EXPECT_FALSE(stack.LoadMatrix(&a));
        EXPECT_FALSE(stack.MultMatrix(&a));
        EXPECT_FALSE(stack.MultMatrixLocal(&a));

        // Pushes and pops stay paired: popping the empty entry reveals the earlier matrix.
        stack.Pop();
        ASSERT_NE(nullptr, stack.Top());
        EXPECT_TRUE(BitEqual(a, *stack.Top()));

        // Leaves an empty entry on top for the destructor to deal with. Of the three pushes only
        // the first obtained a block, hence the totals of 1 below.
        g_watch.failNext = true;
        stack.Push(&a);
        g_watch.failNext = false;
    }
    // The destructor removed the empty entry without freeing anything for it.
    EXPECT_EQ(1, g_watch.allocations);
    EXPECT_EQ(1, g_watch.frees);
    EXPECT_EQ(0, g_watch.strayFrees);
}
