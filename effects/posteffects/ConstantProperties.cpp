/*
 * Feeds shader-constant values to a pass, which collects them during Update and drops them after
 * drawing. The plain property resubmits the values it loaded, while the other two rebuild theirs
 * each frame. Both of those fill m_Param, submit it through Apply, and empty it in AfterDraw.
 */
#include "ConstantProperties.h"

#include <tinyxml.h>

#include <vector>

#include "../host/GameContext.h"
#include "EffectHost.h"
#include "module/FloatParse.h"
#include "PostEffect.h"
#include "PostEffectPass.h"
#include "XmlAttributes.h"

// --- ShaderConstant ---------------------------------------------------------------------------

void CShaderConstantProperty::Load(const TiXmlElement* element)
{
    m_Param.SetUsage(IntAttribute(element, "Usage", 0));
    m_Param.SetRegStartIndex(IntAttribute(element, "RegStartIndex", 0));
    std::vector<float> values;
    // If the list does not parse, m_Param gets no values from here.
    if (ParseFloatList(element->Attribute("Constant"), values))
        m_Param.SetValues(values);
}

void CShaderConstantProperty::Update() { Apply(); }

void CShaderConstantProperty::Apply()
{
    if (m_pPass)
        m_pPass->AddConstant(m_Param);
}

// --- ShaderConstantDelta ----------------------------------------------------------------------

CShaderConstantDeltaProperty::CShaderConstantDeltaProperty()
    : m_pScheduler(CGameContext::ScheduleSystem())
{
}

void CShaderConstantDeltaProperty::Load(const TiXmlElement* element)
{
    CShaderConstantProperty::Load(element);
    ReadBoolAttribute(element, "bIncr", m_bIncr);
    ReadBoolAttribute(element, "bReset", m_bReset);
    ReadFloatAttribute(element, "fMin", m_fMin);
    ReadFloatAttribute(element, "fMax", m_fMax);
    ReadFloatAttribute(element, "fSpeedFactor", m_fSpeedFactor);
    // Must follow the attribute reads, since the starting value depends on the direction and both
    // bounds.
    Reset();
}

void CShaderConstantDeltaProperty::Update()
{
    const float dt = static_cast<float>(FrameSeconds(m_pScheduler));
    if (m_bIncr) {
        // With fSpeedFactor 0.5, a 16 ms tick adds 0.008. If that gives 1.004 against an fMax of
        // 1, the value becomes 1, or fMin with bReset; the overshoot of 0.004 is dropped either
        // way.
        m_fCurrent += dt * m_fSpeedFactor;
        if (m_fCurrent > m_fMax)
            m_fCurrent = m_bReset ? m_fMin : m_fMax;
    } else {
        m_fCurrent -= dt * m_fSpeedFactor;
        if (m_fCurrent < m_fMin)
            m_fCurrent = m_bReset ? m_fMax : m_fMin;
    }
    // The value has to be in m_Param before Apply, because the pass takes its copy there.
    m_Param.AddValue(m_fCurrent);
    Apply();
}

// Update adds a value each frame, so the list is emptied here to keep values from piling up.
void CShaderConstantDeltaProperty::AfterDraw() { m_Param.ClearValues(); }

void CShaderConstantDeltaProperty::Reset() { m_fCurrent = m_bIncr ? m_fMin : m_fMax; }

// --- ShaderConstantRef ------------------------------------------------------------------------

// The effect reads its global constants before its passes, so they exist here.
void CShaderConstantRefProperty::Load(const TiXmlElement* element)
{
    CShaderConstantProperty::Load(element);
    if (!element->Attribute("Name"))
        return;
    CPostEffect* owner = m_pPass ? m_pPass->GetOwner() : nullptr;
    // The pointer leads into the effect's own storage, so later writes by SetGlobalConstant are
    // seen without another look-up by name.
    m_pConstant = owner ? owner->GetGlobalConstant(WideAttribute(element, "Name").c_str())
                        : nullptr;
}

void CShaderConstantRefProperty::Update()
{
    if (m_pConstant)
        m_Param.SetValues(m_pConstant);
    Apply();
}

void CShaderConstantRefProperty::AfterDraw() { m_Param.ClearValues(); }
