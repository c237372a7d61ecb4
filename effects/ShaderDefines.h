#pragma once
// The module's define set, read from a ShaderDefines XML file:
//   <ShaderDefines count="2">
//     <ShaderDefine name="BLENDMODE" min="0" max="9"/>
//     <ShaderDefine name="SHADOWS" min="0" max="1"/>
//   </ShaderDefines>
// Each define takes the fewest bits that hold its range, in file order from bit 0; the key holds
// value - min in those bits, so every combination of in-range values has a key of its own.
// Defines whose bits start beyond bit 31 take no part in the key.
#include <string>
#include <vector>

#include "IShaderDefines.h"

struct ShaderDefine {
    std::wstring name;
    int min;
    int max;
    int value;
    int shift;  // first bit of the define in the key; kKeyBits when it lies beyond the key
    int mask;   // 2^bits - 1 (all bits set for a 32-bit range)
};

class CShaderDefines final : public IShaderDefines {
public:
    static constexpr int kKeyBits = 32;

    CShaderDefines();
    ~CShaderDefines() = default;

    // Replaces the set with the defines of `file` (read from disk, or through the host's virtual
    // file system while that is on). False, leaving the set empty, when the file cannot be read
    // or parsed, has no ShaderDefines root with a count, or holds a name too long to convert.
    bool Load(const wchar_t* file);

    // Bits the layout needs; above kKeyBits some defines do not fit in the key.
    long long GetLayoutBits() const { return m_layoutBits; }

    void SetFromKey(const unsigned* key) override;
    unsigned GetKey() override;
    int GetCount() override;
    int Find(const wchar_t* name) override;
    const wchar_t* GetName(int index) override;
    void GetRange(int index, int* min, int* max) override;
    int GetValue(int index) override;
    void SetWellKnownValue(int wellKnown, int value) override;
    void SetValue(int index, int value) override;
    void ResetValues() override;

    // Appends a define with value 0; Layout must follow before the key is used.
    void Add(const wchar_t* name, int min, int max);
    // Assigns every define its bits in order and looks the well-known defines up.
    void Layout();
    void Clear();

private:
    bool IsIndex(int index) const;
    bool ReadDefines(const char* ansiFile);

    std::vector<ShaderDefine> m_defines;
    int m_wellKnown[eWellKnownDefineCount];
    long long m_layoutBits;
};
