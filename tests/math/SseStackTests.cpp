// The SSE entry points are called from code that keeps the stack only 4-byte aligned (as
// 32-bit Windows code may); they must realign before they spill SSE registers.
#include <gtest/gtest.h>

#include "MathTestSupport.h"

using namespace mathtest;

namespace {

struct MisalignedCall {
    const void* function;    // called as void* (*)(a, b, c)
    const void* a;
    const void* b;
    void* c;
    unsigned offset;
};

// Calls function(a, b, c) with the stack pointer at the call 16-byte aligned minus 12 + offset.
void* CallWithStackOffset(MisalignedCall call)
{
    void* result;
    __asm__ volatile(
        "movl %%esp, %%esi\n\t"
        "andl $-16, %%esp\n\t"
        "subl 16(%[call]), %%esp\n\t"
        "pushl 12(%[call])\n\t"
        "pushl 8(%[call])\n\t"
        "pushl 4(%[call])\n\t"
        "call *(%[call])\n\t"
        "movl %%esi, %%esp\n\t"
        : "=a"(result)
        : [call] "D"(&call)
        : "esi", "ecx", "edx", "memory", "cc");
    return result;
}

} // namespace

TEST(SseStack, EntryPointsRunOnAnyStackAlignment)
{
    SKIP_WITHOUT_SSE();
    Lcg random(99);
    const Matrix4x4 a = random.NextMatrix(2), b = random.NextMatrix(2);
    Matrix4x4 product, inverse, transposed;
    MatrixMultiplySse(&a, &b, &product);
    ASSERT_NE(nullptr, MatrixInverseSse(&a, nullptr, &inverse));
    MatrixTransposeSse(&a, &transposed);

    for (unsigned offset : {0u, 4u, 8u, 12u}) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        Matrix4x4 out = Filled(0);
        EXPECT_EQ(&out, CallWithStackOffset({reinterpret_cast<const void*>(MatrixMultiplySse),
                                             &a, &b, &out, offset}));
        EXPECT_TRUE(BitEqual(product, out));
        EXPECT_EQ(&out, CallWithStackOffset({reinterpret_cast<const void*>(MatrixInverseSse),
                                             &a, nullptr, &out, offset}));
        EXPECT_TRUE(BitEqual(inverse, out));
        CallWithStackOffset({reinterpret_cast<const void*>(MatrixTransposeSse), &a, &out,
                             nullptr, offset});
        EXPECT_TRUE(BitEqual(transposed, out));
    }
}
