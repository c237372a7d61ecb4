#pragma once
// The module's define set, read from a ShaderDefines XML file:
//   <ShaderDefines count="2">
//     <ShaderDefine name="BLENDMODE" min="0" max="9"/>
//     <ShaderDefine name="SHADOWS" min="0" max="1"/>
//   </ShaderDefines>
// Each define takes the fewest bits that hold its range, in file order from bit 0; the key holds
// value - min in those bits, which hold the values min to min + mask. A value always lies there:
// a define starts at 0, or at the nearer end of what its bits hold, and a value set outside it is
// brought to its nearer end. A file whose defines need more than the key's 32 bits is refused;
// in a set built in code, a define whose bits do not all fit below bit 32 takes no part in the
// key and keeps its starting value. So a key stands for exactly one state of the defines: two
// states that would compile differently never share a variant.
#include <string>
#include <vector>

#include "effects/IShaderDefines.h"

struct ShaderDefine {
    std::wstring name;
    int min;
    int max;
    int value;
    int shift;  // first bit of the define in the key; kKeyBits when its bits do not all fit
    int mask;   // 2^bits - 1 (all bits set for a 32-bit range)
};

class CShaderDefines final : public IShaderDefines {
public:
    static constexpr int kKeyBits = 32;

    CShaderDefines();
    ~CShaderDefines() = default;

    // Replaces the set with the defines of `file` (read from disk, or through the host's virtual
    // file system while that is on). False, leaving the set empty, when the file cannot be read
    // or parsed, has no ShaderDefines root with a count, holds a name too long to convert, or
    // its defines need more bits than the key has.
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

    // Appends a define; Layout must follow before the set is used.
    void Add(const wchar_t* name, int min, int max);
    // Assigns every define its bits in order, gives each its starting value and looks the
    // well-known defines up.
    void Layout();
    void Clear();

private:
    static bool InKey(const ShaderDefine& define) { return define.shift < kKeyBits; }
    static int StartValue(const ShaderDefine& define);
    // The value brought into what the define's bits hold (its one value when it is out of the
    // key).
    static int Admit(const ShaderDefine& define, long long value);
    bool IsIndex(int index) const;
    bool ReadDefines(const char* ansiFile);

    std::vector<ShaderDefine> m_defines;
    int m_wellKnown[eWellKnownDefineCount];
    long long m_layoutBits;
};
