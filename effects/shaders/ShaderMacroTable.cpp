/*
 * Turns a set of defines into the macro array that the D3DX compiler reads. Fill copies names and
 * values into m_names and m_values before m_table points at them; the next Fill overwrites that
 * storage.
 */
#include "ShaderMacroTable.h"

#include <cstdio>

#include "effects/IShaderDefines.h"
#include "module/TextConversion.h"

ShaderMacroTable::ShaderMacroTable() { Clear(); }

void ShaderMacroTable::Clear()
{
    m_count = 0;
    for (D3DXMACRO& macro : m_table)
        macro = D3DXMACRO{nullptr, nullptr};
}

bool ShaderMacroTable::Fill(IShaderDefines& defines)
{
    Clear();
    const int count = defines.GetCount();
    if (count < 0 || count > kMaxMacros)
        return false;
    for (int i = 0; i < count; ++i) {
        // The conversion buffer is shared and valid until the next conversion: copy at once.
        const char* name = WideToAnsi(defines.GetName(i));
        if (!name) {
            Clear();
            return false;
        }
        m_names[i] = name;
        std::snprintf(m_values[i], kValueSize, "%d", defines.GetValue(i));
    }
    // The entry after the last keeps the null pair from Clear; with 32 macros that is m_table[32].
    for (int i = 0; i < count; ++i)
        m_table[i] = D3DXMACRO{m_names[i].c_str(), m_values[i]};
    m_count = count;
    return true;
}
