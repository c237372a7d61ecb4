// Helpers shared by the math tests: matrix construction and comparison, the SSE guard.
#pragma once

#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "math/CpuFeatures.h"
#include "math/Matrix.h"

namespace mathtest {

inline Matrix4x4 Identity()
{
    Matrix4x4 m;
    // Returning through the dereferenced pointer copies the matrix out before the local one goes
    // away.
    return *MatrixIdentity(&m);
}

inline Matrix4x4 Filled(float value)
{
    Matrix4x4 m;
    for (float& e : m.m)
        e = value;
    return m;
}

// Stricter than comparing floats: 0 and -0 differ, while NaNs with the same bits match.
inline bool BitEqual(const Matrix4x4& a, const Matrix4x4& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Distance in units in the last place between two finite floats of one sign.
inline int64_t UlpDistance(float a, float b)
{
    const auto ordered = [](float f) {
        const int32_t i = static_cast<int32_t>(Bits(f));
        return static_cast<int64_t>(i < 0 ? INT32_MIN - i : i);
    };
    const int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// Reports the first element that is off. The negated <= makes a NaN difference fail, and a
// tolerance of 0 still accepts -0 for 0.
inline ::testing::AssertionResult NearMatrix(const Matrix4x4& expected, const Matrix4x4& actual,
                                             float tolerance)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(expected.m[i] - actual.m[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "element " << i << ": expected " << expected.m[i] << ", got "
                   << actual.m[i];
    return ::testing::AssertionSuccess();
}

// Deterministic values spread over several magnitudes, both signs.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : m_state(seed) {}
    float Next(float range)
    {
        // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same sequence on each run.
        m_state = m_state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly. Dividing by 2^24 gives [0, 1), which is then
        // stretched to [-1, 1) and scaled; a state of 0x80000000 gives 0.
        return (static_cast<float>(m_state >> 8) / 16777216.0f * 2.0f - 1.0f) * range;
    }
    Matrix4x4 NextMatrix(float range)
    {
        Matrix4x4 m;
        for (float& e : m.m)
            e = Next(range);
        return m;
    }

private:
    uint32_t m_state;
};

inline bool ProcessorHasSse() { return GetCpuFeatures()->sse != 0; }

} // namespace mathtest

// GTEST_SKIP returns from the enclosing function, so use this directly in a test body. Checks
// placed before it still run without SSE.
#define SKIP_WITHOUT_SSE()                                                 \
    do {                                                                   \
        if (!mathtest::ProcessorHasSse())                                  \
            GTEST_SKIP() << "this processor has no SSE";                   \
    } while (0)
