/*
 * Runs the plain and SSE matrix routines through the same checks. Most tests loop over Versions(),
 * a list of function pointer sets cut down to what the processor can execute, so a new check
 * covers both implementations at once. Where the two are meant to differ, as in which nearly
 * singular matrices the inverse refuses, separate tests call them by name. Expected values come
 * from integer matrices with known determinants, from permutation matrices and from a generator
 * with fixed seeds.
 */
#include <gtest/gtest.h>
#include <float.h>
#include <algorithm>
#include <limits>
#include <vector>

#include "MathTestSupport.h"

using namespace mathtest;

namespace {

// One implementation of the four routines. An inverse takes the source, an optional place for the
// determinant and the destination, and returns the destination or null on failure.
struct MatrixVersion {
    const char* name;
    bool sse;
    Matrix4x4* (*multiply)(const Matrix4x4*, const Matrix4x4*, Matrix4x4*);
    Matrix4x4* (*inverse)(const Matrix4x4*, float*, Matrix4x4*);
    void (*transpose)(const Matrix4x4*, Matrix4x4*);
    float (*determinant)(const Matrix4x4*);
};

const MatrixVersion kVersions[] = {
    {"plain", false, MatrixMultiply, MatrixInverse, MatrixTranspose, MatrixDeterminant},
    {"sse", true, MatrixMultiplySse, MatrixInverseSse, MatrixTransposeSse, MatrixDeterminantSse},
};

// The versions this processor can run.
std::vector<MatrixVersion> Versions()
{
    // Running the SSE routines on a processor without them would stop the program with an illegal
    // instruction, so that set is dropped and only the plain one is tested.
    std::vector<MatrixVersion> v;
    for (const auto& version : kVersions)
        if (!version.sse || ProcessorHasSse())
            v.push_back(version);
    return v;
}

Matrix4x4 Diagonal(float a, float b, float c, float d)
{
    return {{a, 0, 0, 0, 0, b, 0, 0, 0, 0, c, 0, 0, 0, 0, d}};
}

struct KnownDeterminant {
    const char* name;
    Matrix4x4 m;
    float det;
};

// Small integers keep the determinant's products and sums exact in float, so the results can be
// compared for equality. In the row with zero diagonal blocks the 2x2 blocks have determinants 2*3
// - 1*1 = 5 and 5*4 - 1*2 = 18, giving 90; its zero in the first position also forces the inverse
// to look elsewhere for a pivot.
const KnownDeterminant kIntegerMatrices[] = {
    {"diagonal", {{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5}}, 120},
    {"upper triangular", {{1, 2, 3, 4, 0, 1, 2, 3, 0, 0, 1, 2, 0, 0, 0, 1}}, 1},
    {"symmetric band", {{4, 3, 2, 1, 3, 4, 3, 2, 2, 3, 4, 3, 1, 2, 3, 4}}, 20},
    {"distance", {{0, 1, 2, 3, 1, 0, 1, 2, 2, 1, 0, 1, 3, 2, 1, 0}}, -12},
    {"zero diagonal blocks", {{0, 0, 2, 1, 0, 0, 1, 3, 5, 1, 0, 0, 2, 4, 0, 0}}, 90},
    {"rotation with translation", {{1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 3, 4, 5, 1}}, 1},
    {"general", {{2, -1, 0, 3, 1, 4, -2, 0, 0, 3, 5, -1, -2, 0, 1, 6}}, 494},
};

// The 24 permutation matrices (row i has its one in column perm[i]) with their signs.
struct Permutation {
    Matrix4x4 m;
    float sign;
};

std::vector<Permutation> AllPermutations()
{
    std::vector<Permutation> all;
    // Must start sorted: next_permutation steps through the larger orders and returns false after
    // the last, so a different start would miss some of the 24.
    int perm[4] = {0, 1, 2, 3};
    do {
        Permutation p{Filled(0), 1};
        for (int i = 0; i < 4; ++i) {
            p.m(i, perm[i]) = 1;
            // The sign flips once for each pair that is out of order. The order 1, 0, 2, 3 has one
            // such pair and gives -1; 1, 2, 0, 3 has two and gives 1.
            for (int j = i + 1; j < 4; ++j)
                if (perm[i] > perm[j])
                    p.sign = -p.sign;
        }
        all.push_back(p);
    } while (std::next_permutation(perm, perm + 4));
    return all;
}

// An upper bound for the rounding error of a determinant: the sum of the absolute values of
// the 24 products of its expansion.
double DeterminantScale(const Matrix4x4& m)
{
    // The determinant itself is no measure of its rounding error, because large terms can cancel:
    // a matrix of ones has determinant 0 but a scale of 24. Callers multiply this sum by a small
    // factor to get their tolerance.
    double sum = 0;
    int perm[4] = {0, 1, 2, 3};
    do {
        double product = 1;
        for (int i = 0; i < 4; ++i)
            product *= std::fabs(static_cast<double>(m(i, perm[i])));
        sum += product;
    } while (std::next_permutation(perm, perm + 4));
    return sum;
}

} // namespace

TEST(Matrix, IdentityRoutine)
{
    Matrix4x4 m = Filled(9);
    EXPECT_EQ(&m, MatrixIdentity(&m));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(r == c ? 1.0f : 0.0f, m(r, c));
    // EXPECT_EQ above would accept -0 as 0; comparing the bits does not.
    EXPECT_EQ(0u, Bits(m(0, 1))) << "zeros are positive";
}

TEST(Matrix, IdentityThroughEveryRoutine)
{
    const Matrix4x4 identity = Identity();
    for (const auto& v : Versions()) {
        SCOPED_TRACE(v.name);
        Matrix4x4 out = Filled(5);
        EXPECT_TRUE(BitEqual(identity, *v.multiply(&identity, &identity, &out)));
        v.transpose(&identity, &out);
        EXPECT_TRUE(BitEqual(identity, out));
        EXPECT_EQ(1.0f, v.determinant(&identity));
        float det = 0;
        ASSERT_EQ(&out, v.inverse(&identity, &det, &out));
        EXPECT_EQ(1.0f, det);
        // Compared by value, not by bits, since an inverse may produce -0 where the identity has
        // 0.
        EXPECT_TRUE(NearMatrix(identity, out, 0));
    }
}

TEST(Matrix, TranslationThenScale)
{
    Matrix4x4 t = Identity();
    t(3, 0) = 1; t(3, 1) = 2; t(3, 2) = 3;
    const Matrix4x4 s = Diagonal(2, 3, 4, 1);
    for (const auto& v : Versions()) {
        SCOPED_TRACE(v.name);
        Matrix4x4 ts;
        v.multiply(&t, &s, &ts);
        // (1, 1, 1, 1) * (T * S): translated to (2, 3, 4), then scaled.
        const float p[4] = {1, 1, 1, 1};
        // Also fixes the order of the factors. The first component is (1 + 1) * 2 = 4; scaling
        // before translating would give 1 * 2 + 1 = 3.
        const float expected[4] = {4, 9, 16, 1};
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int r = 0; r < 4; ++r)
                sum += p[r] * ts(r, c);
            EXPECT_EQ(expected[c], sum) << "component " << c;
        }
    }
}

TEST(Matrix, IntegerMatricesWithKnownDeterminants)
{
    const Matrix4x4 identity = Identity();
    for (const auto& v : Versions())
        for (const auto& c : kIntegerMatrices) {
            SCOPED_TRACE(std::string(v.name) + " " + c.name);
            EXPECT_EQ(c.det, v.determinant(&c.m));
            float det = 0;
            Matrix4x4 inverse;
            ASSERT_EQ(&inverse, v.inverse(&c.m, &det, &inverse));
            // The inverse obtains its determinant along the way, where divisions round, so it gets
            // a relative tolerance: for 494 that is about 0.0005.
            EXPECT_NEAR(c.det, det, std::fabs(c.det) * 1e-6f);
            Matrix4x4 product;
            // The inverse is multiplied from both sides, so an error that shows in only one order
            // is caught too.
            v.multiply(&c.m, &inverse, &product);
            EXPECT_TRUE(NearMatrix(identity, product, 1e-5f));
            v.multiply(&inverse, &c.m, &product);
            EXPECT_TRUE(NearMatrix(identity, product, 1e-5f));
        }
}

// On failure the inverse returns null and must write neither the determinant nor the destination.
// The values 42 and 7 are markers that no result here would produce, and the final call shows that
// a null determinant pointer is accepted on this path as well.
TEST(Matrix, SingularMatrixLeavesOutputsUntouched)
{
    const Matrix4x4 zeroRow = {{1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3}};
    const Matrix4x4 equalRows = {{1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 2, 7, 1, 8}};
    const Matrix4x4 zero = Filled(0);
    for (const auto& v : Versions())
        for (const Matrix4x4* m : {&zeroRow, &equalRows, &zero}) {
            SCOPED_TRACE(v.name);
            EXPECT_EQ(0.0f, v.determinant(m));
            Matrix4x4 dst = Filled(7);
            float det = 42;
            EXPECT_EQ(nullptr, v.inverse(m, &det, &dst));
            EXPECT_EQ(42.0f, det);
            EXPECT_TRUE(BitEqual(Filled(7), dst));
            EXPECT_EQ(nullptr, v.inverse(m, nullptr, &dst));
        }
}

TEST(Matrix, NearSingularDiagonalSplitsTheTwoInverses)
{
    // The plain inverse takes larger pivots first, reaches 1e-7 last and refuses it. The SSE
    // inverse looks only at the determinant, 1e-7 and not zero, and so returns 1e7 in the first
    // position.
    const Matrix4x4 m = Diagonal(1e-7f, 1, 1, 1);
    Matrix4x4 dst = Filled(7);
    float det = 42;
    EXPECT_EQ(nullptr, MatrixInverse(&m, &det, &dst)) << "the last pivot is below 1e-6";
    EXPECT_EQ(42.0f, det);
    EXPECT_TRUE(BitEqual(Filled(7), dst));

    // Placed here so that the plain half of the test still runs on processors without SSE.
    SKIP_WITHOUT_SSE();
    ASSERT_EQ(&dst, MatrixInverseSse(&m, &det, &dst));
    EXPECT_EQ(1e-7f, det);
    EXPECT_TRUE(NearMatrix(Diagonal(1e7f, 1, 1, 1), dst, 0));
}

TEST(Matrix, PivotExactlyAtTheThresholdPasses)
{
    const float threshold = 1e-6f;
    // The float nearest to 1e-6 lies slightly below it. A pivot equal to that float must pass, so
    // comparing pivots with the double 1e-6 would break the next check; one float lower must fail.
    ASSERT_EQ(9.999999974752427e-07, static_cast<double>(threshold));
    Matrix4x4 dst;
    float det = 0;
    const Matrix4x4 atThreshold = Diagonal(threshold, 1, 1, 1);
    ASSERT_EQ(&dst, MatrixInverse(&atThreshold, &det, &dst));
    EXPECT_EQ(threshold, det);
    EXPECT_EQ(1.0f / threshold, dst(0, 0));

    const Matrix4x4 below = Diagonal(std::nextafter(threshold, 0.0f), 1, 1, 1);
    EXPECT_EQ(nullptr, MatrixInverse(&below, &det, &dst));

    // The first step already sees the small value as the largest one.
    const Matrix4x4 allSmall = Diagonal(threshold, threshold, threshold, threshold);
    EXPECT_NE(nullptr, MatrixInverse(&allSmall, &det, &dst));
}

TEST(Matrix, SseInverseRefusesOnlyAnExactZeroDeterminant)
{
    SKIP_WITHOUT_SSE();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Matrix4x4 m = Identity();
    m(2, 1) = nan;
    Matrix4x4 dst;
    float det = 0;
    // NaN == 0 is false, so the test for a zero determinant lets NaN through and the call reports
    // success. A caller that needs finite results has to check for itself.
    EXPECT_EQ(&dst, MatrixInverseSse(&m, &det, &dst)) << "a NaN determinant does not fail";
    EXPECT_TRUE(std::isnan(det));
    EXPECT_EQ(nullptr, MatrixInverse(&m, &det, &dst)) << "NaN is never a pivot";

    // The determinant is about 1e-40, below the normal float range but still a nonzero denormal,
    // so the SSE inverse accepts it. The plain inverse meets a pivot of 1e-20 and refuses.
    const Matrix4x4 tiny = Diagonal(1e-20f, 1e-20f, 1, 1);
    EXPECT_EQ(&dst, MatrixInverseSse(&tiny, &det, &dst));
    EXPECT_EQ(nullptr, MatrixInverse(&tiny, &det, &dst));
}

TEST(Matrix, PermutationsInvertToTheirTransposes)
{
    const auto permutations = AllPermutations();
    ASSERT_EQ(24u, permutations.size());
    for (const auto& v : Versions())
        for (size_t i = 0; i < permutations.size(); ++i) {
            SCOPED_TRACE(std::string(v.name) + " permutation " + std::to_string(i));
            const Permutation& p = permutations[i];
            Matrix4x4 transposed;
            v.transpose(&p.m, &transposed);
            Matrix4x4 inverse = Filled(7);
            float det = 0;
            ASSERT_EQ(&inverse, v.inverse(&p.m, &det, &inverse));
            // The inverse of a permutation matrix is its transpose and needs only ones and zeros,
            // so no rounding is allowed for. Most of these matrices have zeros on the diagonal,
            // which exercises the pivot exchanges and their effect on the sign of the determinant.
            EXPECT_TRUE(NearMatrix(transposed, inverse, 0));
            EXPECT_EQ(p.sign, det);
            EXPECT_EQ(p.sign, v.determinant(&p.m));
        }
}

TEST(Matrix, OutputMayBeAnInput)
{
    // A fixed seed gives the same matrices on each run, so the later assertion that a can be
    // inverted does not depend on chance.
    Lcg random(7);
    const Matrix4x4 a = random.NextMatrix(3), b = random.NextMatrix(3);
    for (const auto& v : Versions()) {
        SCOPED_TRACE(v.name);
        Matrix4x4 expected;
        v.multiply(&a, &b, &expected);
        Matrix4x4 x = a;
        // A routine that stored results before it had read its inputs would change elements it
        // still needs. Comparing bits with the result from separate storage catches that for one
        // shared input and for both.
        v.multiply(&x, &b, &x);
        EXPECT_TRUE(BitEqual(expected, x)) << "out = a";
        x = b;
        v.multiply(&a, &x, &x);
        EXPECT_TRUE(BitEqual(expected, x)) << "out = b";
        Matrix4x4 square;
        v.multiply(&a, &a, &square);
        x = a;
        v.multiply(&x, &x, &x);
        EXPECT_TRUE(BitEqual(square, x)) << "out = a = b";

        v.transpose(&a, &expected);
        x = a;
        v.transpose(&x, &x);
        EXPECT_TRUE(BitEqual(expected, x)) << "transpose in place";

        float det = 0, detInPlace = 0;
        ASSERT_NE(nullptr, v.inverse(&a, &det, &expected));
        x = a;
        ASSERT_EQ(&x, v.inverse(&x, &detInPlace, &x));
        EXPECT_TRUE(BitEqual(expected, x)) << "inverse in place";
        EXPECT_EQ(det, detInPlace);
    }
}

TEST(Matrix, PlainAndSseAgree)
{
    SKIP_WITHOUT_SSE();
    Lcg random(12345);
    const Matrix4x4 identity = Identity();
    for (int n = 0; n < 500; ++n) {
        SCOPED_TRACE("matrix pair " + std::to_string(n));
        // Cycles through three sizes. Determinants grow with the fourth power, roughly 1e12, 1 and
        // 1e-12 here, so a fixed tolerance would be too strict for one size and meaningless for
        // another.
        const float range = (n % 3 == 0) ? 1000.0f : (n % 3 == 1) ? 1.0f : 0.001f;
        const Matrix4x4 a = random.NextMatrix(range), b = random.NextMatrix(range);

        // Same order of operations: the same bits.
        Matrix4x4 plain, sse;
        MatrixMultiply(&a, &b, &plain);
        MatrixMultiplySse(&a, &b, &sse);
        ASSERT_TRUE(BitEqual(plain, sse));
        MatrixTranspose(&a, &plain);
        MatrixTransposeSse(&a, &sse);
        ASSERT_TRUE(BitEqual(plain, sse));

        // Other groupings of the sums: within rounding of the terms' size.
        const double scale = DeterminantScale(a);
        ASSERT_NEAR(MatrixDeterminant(&a), MatrixDeterminantSse(&a), scale * 1e-6);

        // Different algorithms: both close to the true inverse of a well-conditioned matrix.
        Matrix4x4 m = random.NextMatrix(1);
        // Off-diagonal values lie within -1 and 1, so the other three in a row sum to at most 3 in
        // size, while the diagonal is now at least 3. That keeps the matrix far enough from
        // singular for the two algorithms to agree within 1e-5.
        for (int i = 0; i < 4; ++i)
            m(i, i) += 4;
        float detPlain = 0, detSse = 0;
        ASSERT_NE(nullptr, MatrixInverse(&m, &detPlain, &plain));
        ASSERT_NE(nullptr, MatrixInverseSse(&m, &detSse, &sse));
        ASSERT_NEAR(detPlain, detSse, DeterminantScale(m) * 1e-6);
        ASSERT_TRUE(NearMatrix(plain, sse, 1e-5f));
        Matrix4x4 product;
        MatrixMultiply(&m, &sse, &product);
        ASSERT_TRUE(NearMatrix(identity, product, 1e-5f));
    }
}

TEST(Matrix, PlainResultsDoNotDependOnTheX87Precision)
{
    // A Direct3D device created without FPU_PRESERVE sets 24-bit precision; msvcrt starts
    // with 53 or 64 bits. The plain multiply rounds every operation itself either way.
    SKIP_WITHOUT_SSE();
    Lcg random(77);
    // A mask of 0 changes nothing and just returns the current control word.
    const unsigned saved = _controlfp(0, 0);
    for (unsigned precision : {unsigned(_PC_24), unsigned(_PC_53), unsigned(_PC_64)}) {
        _controlfp(precision, _MCW_PC);
        for (int n = 0; n < 50; ++n) {
            const Matrix4x4 a = random.NextMatrix(100), b = random.NextMatrix(0.01f);
            Matrix4x4 plain, sse;
            MatrixMultiply(&a, &b, &plain);
            // SSE arithmetic ignores the x87 control word, so this result is the fixed reference
            // while the plain one runs under each precision.
            MatrixMultiplySse(&a, &b, &sse);
            // EXPECT rather than ASSERT: an early return would skip the restore below.
            EXPECT_TRUE(BitEqual(plain, sse)) << "precision control " << precision;
        }
    }
    // The control word outlives the test, so the precision must be put back or later tests would
    // run with the last setting. The mask confines the change to the precision bits.
    _controlfp(saved, _MCW_PC);
}
