// The constant properties that follow the host's clock: a time, its sine, and noise.
#include "ConstantProperties.h"

#include <cmath>
#include <cstdint>

#include "../host/GameContext.h"
#include "EffectHost.h"
#include "PerlinNoise.h"
#include "XmlAttributes.h"

namespace {

// A phase step: the value truncated toward zero, taken modulo 2^32 (the phases wrap); 0 for
// what is not a finite number.
int32_t PhaseStep(double value)
{
    // This test must come before the casts below: converting a NaN or an infinity to an integer is
    // undefined.
    if (!std::isfinite(value))
        return 0;
    // The remainder keeps its sign and stays below 2^32 in size, so it fits int64_t; the unsigned
    // cast then wraps it. -1.5 truncates to -1, becomes 4294967295 and comes out as -1;
    // 4294967301.0 comes out as 5.
    const double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(wrapped)));
}

int32_t AddWrapping(int32_t a, int32_t b)
{
    // The sum is made unsigned because signed overflow is undefined; 2147483647 plus 1 wraps to
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

// --- the clock classes ------------------------------------------------------------------------

CShaderConstantClockProperty::CShaderConstantClockProperty()
    : m_pScheduler(CGameContext::ScheduleSystem())
{
}

void CShaderConstantClockProperty::Load(const TiXmlElement* element)
{
    CShaderConstantProperty::Load(element);
    ReadDoubleAttribute(element, "Factor", m_dFactor);
}

void CShaderConstantClockProperty::Update()
{
    const float factor = static_cast<float>(m_dFactor);
    // Time is summed frame by frame, so a new factor changes the speed from here on without a jump
    // in the time already reached.
    m_fTime += factor * FrameSeconds(m_pScheduler);
    // This appends, and Apply sends the first four values. AfterDraw has to empty the list before
    // the next Update, or the old time would stay in the first component and the new one land in
    // the second.
    m_Param.AddValue(Value(m_fTime));
    Apply();
}

void CShaderConstantClockProperty::AfterDraw() { m_Param.ClearValues(); }

void CShaderConstantClockProperty::Reset() { m_fTime = 0.0f; }

float CShaderConstantSinTimeProperty::Value(float time) const
{
    return static_cast<float>(std::sin(time));
}

float CShaderConstantTimeProperty::Value(float time) const { return time; }

// --- ShaderConstantPerlin ---------------------------------------------------------------------

ShaderConstantPerlinProperty::ShaderConstantPerlinProperty()
    : m_pScheduler(CGameContext::ScheduleSystem())
{
}

void ShaderConstantPerlinProperty::Load(const TiXmlElement* element)
{
    CShaderConstantProperty::Load(element);
    ReadDoubleAttribute(element, "Factor", m_dFactor);
}

void ShaderConstantPerlinProperty::Update()
{
    // Only whole steps count: 0.25 seconds with a Factor of 10 gives 2.5, which moves each phase
    // by 2.
    const int32_t step = PhaseStep(FrameSeconds(m_pScheduler) * m_dFactor);
    for (int& phase : m_Phases)
        phase = AddWrapping(phase, step);
    m_Param.ClearValues();
    for (int phase : m_Phases)
        m_Param.AddValue(CPerlinNoise::Noise(phase));
    Apply();
}

void ShaderConstantPerlinProperty::AfterDraw() { m_Param.ClearValues(); }

void ShaderConstantPerlinProperty::Reset()
{
    for (int& phase : m_Phases)
        phase = 0;
}
