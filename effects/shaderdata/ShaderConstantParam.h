#pragma once
// The values of one shader-constant register that a pass uploads to its program before it draws.
#include <vector>

class IShaderPath;

class ShaderConstantParam {
public:
    // Which shader of the program receives the register.
    enum EUsage { eVertexShader = 0, ePixelShader = 1, eNoShader = 2 };

    void SetRegStartIndex(int index) { m_nRegStartIndex = index; }
    void SetUsage(int usage) { m_nUsage = usage; }
    int GetRegStartIndex() const { return m_nRegStartIndex; }
    int GetUsage() const { return m_nUsage; }

    void ClearValues() { m_Values.clear(); }
    void SetValues(const std::vector<float>& values) { m_Values = values; }
    void SetValues(const float values[4]) { m_Values.assign(values, values + 4); }
    void AddValue(float value) { m_Values.push_back(value); }
    const std::vector<float>& GetValues() const { return m_Values; }

    // Sets the register to the first four values (missing ones 0) in the constants of the
    // program's vertex entry (Usage 0) or pixel entry (Usage 1). Nothing without a program, for
    // another Usage, or for an entry without constants; the constants refuse registers past 31.
    void Apply(IShaderPath* program) const;

private:
    int m_nRegStartIndex = 0;
    int m_nUsage = eNoShader;
    std::vector<float> m_Values;
};
