#pragma once
// The properties that hand a pass the values of one shader-constant register every frame:
// fixed values, a global constant of the effect, or values computed from the host's clock.
//
//   ConstantProperties.cpp       ShaderConstant, ShaderConstantRef, ShaderConstantDelta
//   TimedConstantProperties.cpp  ShaderConstantSinTime, ShaderConstantTime,
//                                ShaderConstantPerlin
#include "effects/IEffectProperty.h"
#include "effects/shaderdata/ShaderConstantParam.h"

class IScheduleSystem;

// "ShaderConstant": Usage, RegStartIndex and the values of Constant, submitted every frame.
class CShaderConstantProperty : public IEffectProperty {
public:
    void Update() override;
    void Load(const TiXmlElement* element) override;
    void Apply() override;

    const ShaderConstantParam& GetParam() const { return m_Param; }

protected:
    ShaderConstantParam m_Param;
};

// "ShaderConstantDelta": a value that runs from fMin to fMax (or back with bIncr 0) at
// fSpeedFactor per second, and stops at the end or, with bReset, starts over.
class CShaderConstantDeltaProperty : public CShaderConstantProperty {
public:
    CShaderConstantDeltaProperty();
    void Update() override;
    void AfterDraw() override;
    void Load(const TiXmlElement* element) override;
    void Reset() override;

    float GetCurrent() const { return m_fCurrent; }

private:
    float m_fMax = 1.0f;
    float m_fMin = 0.0f;
    float m_fSpeedFactor = 1.0f;
    bool m_bIncr = true;
    bool m_bReset = false;
    float m_fCurrent = 0.0f;
    IScheduleSystem* m_pScheduler;
};

// "ShaderConstantPerlin": noise at three phases that advance by Factor per second (16.16
// fixed point), in x, y and z of the register.
class ShaderConstantPerlinProperty : public CShaderConstantProperty {
public:
    ShaderConstantPerlinProperty();
    void Update() override;
    void AfterDraw() override;
    void Load(const TiXmlElement* element) override;
    void Reset() override;

    int GetPhase(int index) const { return m_Phases[index]; }
    void SetPhases(int phase) { m_Phases[0] = m_Phases[1] = m_Phases[2] = phase; }

private:
    int m_Phases[3] = {0, 0, 0};
    double m_dFactor = 0.0;
    IScheduleSystem* m_pScheduler;
};

// "ShaderConstantRef": the four floats of the effect's global constant Name, read every frame,
// so a value the host sets reaches the register in the next frame.
class CShaderConstantRefProperty : public CShaderConstantProperty {
public:
    void Update() override;
    void AfterDraw() override;
    void Load(const TiXmlElement* element) override;

private:
    const float* m_pConstant = nullptr;
};

// A time that runs at Factor per second from 0; every frame the register takes Value(time).
class CShaderConstantClockProperty : public CShaderConstantProperty {
public:
    CShaderConstantClockProperty();
    void Update() override;
    void AfterDraw() override;
    void Load(const TiXmlElement* element) override;
    void Reset() override;

    float GetTime() const { return m_fTime; }

protected:
    virtual float Value(float time) const = 0;

private:
    double m_dFactor = 1.0;
    float m_fTime = 0.0f;
    IScheduleSystem* m_pScheduler;
};

// "ShaderConstantSinTime": sin of the time, in radians.
class CShaderConstantSinTimeProperty : public CShaderConstantClockProperty {
protected:
    float Value(float time) const override;
};

// "ShaderConstantTime": the time itself.
class CShaderConstantTimeProperty : public CShaderConstantClockProperty {
protected:
    float Value(float time) const override;
};
