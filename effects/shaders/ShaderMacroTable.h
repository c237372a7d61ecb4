#pragma once
// The macros handed to the shader compiler for one set of defines: each define's name in the
// ANSI code page and its value as decimal text, in index order, then the empty pair that ends
// the table.
#include <windows.h>
#include <d3dx9.h>

#include <string>

class IShaderDefines;

class ShaderMacroTable {
public:
    static constexpr int kMaxMacros = 32;
    static constexpr int kValueSize = 64;

    ShaderMacroTable();

    // Refills the table from the defines. False, leaving the table empty, for more than
    // kMaxMacros defines (or a negative count) and for a name that is null or does not fit
    // the conversion buffer.
    bool Fill(IShaderDefines& defines);

    const D3DXMACRO* Macros() const { return m_table; }
    int Count() const { return m_count; }

private:
    void Clear();

    std::string m_names[kMaxMacros];
    char m_values[kMaxMacros][kValueSize];
    D3DXMACRO m_table[kMaxMacros + 1];
    int m_count;
};
