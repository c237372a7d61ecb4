/*
 * Keeps a set of four-float shader registers in a map ordered by register number. Values are
 * copied on the way in and out, so a caller's arrays and lists never alias the set. SetAll
 * replaces the whole contents, while Set changes one register and leaves the others.
 */
#include "ShaderConstant.h"

ShaderConstant::Float4 ShaderConstant::MakeFloat4(const float value[4])
{
    return Float4{{value[0], value[1], value[2], value[3]}};
}

IShaderConstant* ShaderConstant::Clone() { return new ShaderConstant(*this); }

// The object must come from new, as Clone's does, and no pointer to it may be used afterwards.
void ShaderConstant::Release() { delete this; }

bool ShaderConstant::SetAll(const std::vector<ShaderConstantEntry>& entries)
{
    // An empty list is refused before the clear, so the old registers survive it.
    if (entries.empty())
        return false;
    m_registers.clear();
    // emplace keeps the first entry of a register that appears twice.
    for (const ShaderConstantEntry& entry : entries)
        m_registers.emplace(entry.Register, MakeFloat4(entry.Value));
    return true;
}

bool ShaderConstant::Set(unsigned shaderRegister, const float value[4])
{
    if (shaderRegister > kMaxRegister)
        return false;
    m_registers[shaderRegister] = MakeFloat4(value);
    return true;
}

void ShaderConstant::GetAll(std::vector<ShaderConstantEntry>& entries)
{
    entries.clear();
    entries.reserve(m_registers.size());
    for (const auto& reg : m_registers) {
        const float* v = reg.second.v;
        entries.push_back(ShaderConstantEntry{reg.first, {v[0], v[1], v[2], v[3]}});
    }
}

bool ShaderConstant::Equals(IShaderConstant* other)
{
    // Null or another implementation fails the cast and compares unequal. A set that holds a NaN
    // is unequal even to itself.
    const ShaderConstant* constant = dynamic_cast<ShaderConstant*>(other);
    return constant && m_registers == constant->m_registers;
}
