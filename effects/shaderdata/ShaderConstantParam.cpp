/*
 * Cuts or pads a parameter's values to one four-float register and stores it in the constants of
 * the shader entry that the usage selects.
 */
#include "ShaderConstantParam.h"

#include <algorithm>

#include "effects/IShaderConstant.h"
#include "effects/IShaderPath.h"

void ShaderConstantParam::Apply(IShaderPath* program) const
{
    if (!program)
        return;
    ShaderEntry* entry = nullptr;
    if (m_nUsage == eVertexShader)
        entry = program->GetVertexEntry();
    else if (m_nUsage == ePixelShader)
        entry = program->GetPixelEntry();
    if (!entry || !entry->Constants)
        return;
    float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::copy_n(m_Values.begin(), std::min<size_t>(m_Values.size(), 4), value);
    // A negative index becomes a huge unsigned number, so it is refused like any register past 31.
    entry->Constants->Set(static_cast<unsigned>(m_nRegStartIndex), value);
}
