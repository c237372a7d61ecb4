/*
 * Checks how the math library chooses between its plain and SSE routines. Hand-made processor
 * descriptions go into InitSimdMathFor together with the caller's wishes, and the tests then read
 * back the four enable flags and compare the function table as a whole. Table and flags outlive a
 * single call, so the fixture saves the table before a test and puts it back afterwards. The
 * SinCos test stands apart from dispatch and pins down rounding.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>

#include "MathTestSupport.h"
#include "math/MathDispatch.h"

using namespace mathtest;

namespace {

CpuFeatures Processor(bool mmx, bool sse, bool sse2, bool threeDNow)
{
    CpuFeatures f;
    // Zeroing first makes a field that is not set below read as unsupported instead of holding
    // stack garbage.
    std::memset(&f, 0, sizeof f);
    f.mmx = mmx;
    f.sse = sse;
    f.sse2 = sse2;
    f.threeDNow = threeDNow;
    return f;
}

bool TableIs(const MathFunctionTable& expected)
{
    // The table holds function pointers, so comparing bytes is an identity check: one entry
    // pointing elsewhere gives false.
    return std::memcmp(&expected, &GetMathFunctionTable(), sizeof expected) == 0;
}

// Filled by position, so the order must follow the struct. Cosine is copied from the live table
// because switching to SSE leaves that entry alone.
const MathFunctionTable kSseTable = {
    SinCos,
    GetMathFunctionTable().cosine,
    MatrixMultiplySse,
    MatrixInverseSse,
    MatrixTransposeSse,
    MatrixDeterminantSse,
};

// Every test starts and ends with the table and the flags as the library starts them.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override { m_saved = GetMathFunctionTable(); }
    void TearDown() override
    {
        // ShutdownSimdMath clears the flags but leaves installed SSE entries in place, so the
        // table has to be restored separately.
        GetMathFunctionTable() = m_saved;
        ShutdownSimdMath();
    }
    MathFunctionTable m_saved;
};

struct Flags {
    bool sse, sse2, mmx, threeDNow;
    bool operator==(const Flags& o) const
    {
        return sse == o.sse && sse2 == o.sse2 && mmx == o.mmx && threeDNow == o.threeDNow;
    }
};

Flags CurrentFlags() { return {IsSseEnabled(), IsSse2Enabled(), IsMmxEnabled(), Is3DNowEnabled()}; }

// Lets a failed EXPECT_EQ print the flags by name. It must stay in the namespace of Flags for
// argument-dependent lookup to find it.
std::ostream& operator<<(std::ostream& os, const Flags& f)
{
    return os << "sse " << f.sse << " sse2 " << f.sse2 << " mmx " << f.mmx << " 3dnow "
              << f.threeDNow;
}

Matrix4x4* FakeMultiply(const Matrix4x4*, const Matrix4x4*, Matrix4x4* out)
{
    out->m[0] = 12345;
    return out;
}

} // namespace

TEST_F(Dispatch, StartsWithThePlainVersions)
{
    const MathFunctionTable& t = GetMathFunctionTable();
    EXPECT_EQ(&SinCos, t.sinCos);
    EXPECT_EQ(&MatrixMultiply, t.multiply);
    EXPECT_EQ(&MatrixInverse, t.inverse);
    EXPECT_EQ(&MatrixTranspose, t.transpose);
    EXPECT_EQ(&MatrixDeterminant, t.determinant);
    EXPECT_EQ(1.0f, t.cosine(0));
    EXPECT_EQ(static_cast<float>(std::cos(2.0)), t.cosine(2));
    EXPECT_EQ((Flags{false, false, false, false}), CurrentFlags());
}

TEST_F(Dispatch, FlagsNeedBothProcessorAndCaller)
{
    // SSE2 needs sse and sse2 from the processor plus useSse from the caller, so sse2 without sse
    // gives false for both flags. MMX and 3DNow! depend only on their own pair and stay on where
    // SSE is absent.
    struct {
        CpuFeatures cpu;
        bool useSse, useMmx, use3DNow;
        Flags expected;
        bool sseTable;
        const char* what;
    } cases[] = {
        {Processor(true, true, true, true), true, true, true, {true, true, true, true}, true, "all"},
        {Processor(false, false, false, false), true, true, true, {false, false, false, false}, false, "processor without SSE"},
        {Processor(true, true, true, true), false, false, false, {false, false, false, false}, false, "caller declines"},
        {Processor(true, true, false, false), true, true, true, {true, false, true, false}, true, "SSE without SSE2"},
        {Processor(false, false, true, false), true, false, false, {false, false, false, false}, false, "no SSE2 without SSE"},
        {Processor(true, false, false, true), false, true, true, {false, false, true, true}, false, "MMX and 3DNow! only"},
        {Processor(true, true, true, true), true, false, true, {true, true, false, true}, true, "caller declines MMX"},
    };
    const MathFunctionTable plain = GetMathFunctionTable();
    for (const auto& c : cases) {
        for (bool ignored : {false, true}) {
            // An SSE row leaves its entries behind, which would fail a later row expecting the
            // plain table. The third argument runs both ways to show that it changes neither flags
            // nor table.
            GetMathFunctionTable() = plain;
            EXPECT_TRUE(InitSimdMathFor(c.cpu, c.useSse, ignored, c.useMmx, c.use3DNow));
            EXPECT_EQ(c.expected, CurrentFlags()) << c.what;
            EXPECT_TRUE(TableIs(c.sseTable ? kSseTable : plain)) << c.what;
        }
    }
}

TEST_F(Dispatch, LaterCallsWithoutSseKeepTheSseEntries)
{
    InitSimdMathFor(Processor(true, true, true, false), true, false, true, false);
    ASSERT_TRUE(TableIs(kSseTable));
    InitSimdMathFor(Processor(true, true, true, false), false, false, true, false);
    EXPECT_FALSE(IsSseEnabled());
    EXPECT_TRUE(TableIs(kSseTable));

    ShutdownSimdMath();
    EXPECT_EQ((Flags{false, false, false, false}), CurrentFlags());
    EXPECT_TRUE(TableIs(kSseTable)) << "shutdown clears the flags only";
}

TEST_F(Dispatch, InitSimdMathProbesThisProcessor)
{
    // Expectations come from the probed features, so the test holds on processors with and without
    // SSE.
    const CpuFeatures& cpu = *GetCpuFeatures();
    EXPECT_TRUE(InitSimdMath(true, false, true, true));
    EXPECT_EQ((Flags{cpu.sse != 0, cpu.sse && cpu.sse2, cpu.mmx != 0, cpu.threeDNow != 0}),
              CurrentFlags());
    EXPECT_EQ(cpu.sse ? &MatrixMultiplySse : &MatrixMultiply, GetMathFunctionTable().multiply);
}

TEST_F(Dispatch, MultiplyDispatchCallsEntryTwo)
{
    const Matrix4x4 a = Identity();
    Matrix4x4 out = Filled(0);
    GetMathFunctionTable().multiply = FakeMultiply;
    EXPECT_EQ(&out, MatrixMultiplyDispatch(&a, &a, &out));
    EXPECT_EQ(12345.0f, out.m[0]);
}

TEST(SinCos, RoundsBothToSinglePrecision)
{
    for (float angle : {0.0f, 0.5f, 1.5707964f, -2.0f, 3.1415927f, 100.0f}) {
        // 9 is outside the range of sine and cosine, so an unwritten output shows.
        float s = 9, c = 9;
        SinCos(angle, &s, &c);
        EXPECT_EQ(static_cast<float>(std::sin(static_cast<double>(angle))), s) << angle;
        EXPECT_EQ(static_cast<float>(std::cos(static_cast<double>(angle))), c) << angle;
    }
}
