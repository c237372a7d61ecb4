#include "ShaderDefines.h"

#include <tinyxml.h>

#include "module/TextConversion.h"

namespace {

const wchar_t kBlendModeName[] = L"BLENDMODE";

// The fewest bits that hold `range` distinct values; 0 for a range of one value or none.
int BitsForRange(long long range)
{
    int bits = 0;
    while (bits < 63 && (1LL << bits) < range)
        ++bits;
    return bits;
}

} // namespace

CShaderDefines::CShaderDefines() : m_layoutBits(0)
{
    for (int& index : m_wellKnown)
        index = -1;
}

void CShaderDefines::Clear()
{
    m_defines.clear();
    Layout();
}

void CShaderDefines::Add(const wchar_t* name, int min, int max)
{
    m_defines.push_back(ShaderDefine{name ? name : L"", min, max, 0, 0, 0});
}

void CShaderDefines::Layout()
{
    // 64-bit arithmetic: a define may span the whole int range, and a long file may ask for
    // more bits than any int holds.
    long long shift = 0;
    for (ShaderDefine& define : m_defines) {
        long long range = static_cast<long long>(define.max) - define.min + 1;
        int bits = range > 1 ? BitsForRange(range) : 0;
        // A define cut at bit 31 would let values that differ only in its lost bits share a key.
        define.shift = static_cast<int>(shift + bits <= kKeyBits ? shift : kKeyBits);
        define.mask = static_cast<int>(static_cast<unsigned>((1ULL << bits) - 1));
        define.value = StartValue(define);
        shift += bits;
    }
    m_layoutBits = shift;
    m_wellKnown[eWellKnownBlendMode] = Find(kBlendModeName);
}

bool CShaderDefines::Load(const wchar_t* file)
{
    m_defines.clear();
    const char* ansiFile = WideToAnsi(file);
    bool loaded = ansiFile && ReadDefines(std::string(ansiFile).c_str());
    if (loaded) {
        Layout();
        // Values given to a define past the key would be lost without a word: no program is
        // built on such a set.
        loaded = m_layoutBits <= kKeyBits;
    }
    if (!loaded)
        Clear();
    return loaded;
}

bool CShaderDefines::ReadDefines(const char* ansiFile)
{
    TiXmlDocument document;
    if (!document.LoadFile(ansiFile, TIXML_DEFAULT_ENCODING))
        return false;
    const TiXmlElement* root = document.FirstChildElement("ShaderDefines");
    int count = 0;
    if (!root || !root->Attribute("count", &count))
        return false;

    const TiXmlElement* element = root->FirstChildElement("ShaderDefine");
    for (int i = 0; i < count && element; ++i, element = element->NextSiblingElement("ShaderDefine")) {
        std::wstring name;
        if (const char* utf8 = element->Attribute("name")) {
            const wchar_t* wide = Utf8ToWide(utf8);
            if (!wide)
                return false;
            name = wide;
        }
        int min = 0;
        int max = 0;
        element->Attribute("min", &min);
        element->Attribute("max", &max);
        m_defines.push_back(ShaderDefine{name, min, max, 0, 0, 0});
    }
    return true;
}

namespace {

// The last value that the define's bits hold.
long long Highest(const ShaderDefine& define)
{
    return static_cast<long long>(define.min) + static_cast<unsigned>(define.mask);
}

} // namespace

// 0 where the define's bits hold it, else the nearer end of what they hold.
int CShaderDefines::StartValue(const ShaderDefine& define)
{
    if (define.min > 0)
        return define.min;
    if (Highest(define) < 0)
        return static_cast<int>(Highest(define));
    return 0;
}

int CShaderDefines::Admit(const ShaderDefine& define, long long value)
{
    if (!InKey(define))
        return StartValue(define);
    if (value < define.min)
        return define.min;
    if (value > Highest(define))
        return static_cast<int>(Highest(define));
    return static_cast<int>(value);
}

bool CShaderDefines::IsIndex(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_defines.size();
}

void CShaderDefines::SetFromKey(const unsigned* key)
{
    if (!key)
        return;
    for (ShaderDefine& define : m_defines) {
        unsigned field =
            InKey(define) ? (*key >> define.shift) & static_cast<unsigned>(define.mask) : 0;
        define.value = Admit(define, static_cast<long long>(define.min) + field);
    }
}

unsigned CShaderDefines::GetKey()
{
    unsigned key = 0;
    for (const ShaderDefine& define : m_defines) {
        if (!InKey(define))
            continue;
        unsigned offset = static_cast<unsigned>(define.value) - static_cast<unsigned>(define.min);
        key |= (offset & static_cast<unsigned>(define.mask)) << define.shift;
    }
    return key;
}

int CShaderDefines::GetCount() { return static_cast<int>(m_defines.size()); }

int CShaderDefines::Find(const wchar_t* name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < m_defines.size(); ++i) {
        if (m_defines[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

const wchar_t* CShaderDefines::GetName(int index)
{
    return IsIndex(index) ? m_defines[index].name.c_str() : L"";
}

void CShaderDefines::GetRange(int index, int* min, int* max)
{
    if (!IsIndex(index))
        return;
    if (min)
        *min = m_defines[index].min;
    if (max)
        *max = m_defines[index].max;
}

int CShaderDefines::GetValue(int index) { return IsIndex(index) ? m_defines[index].value : 0; }

void CShaderDefines::SetWellKnownValue(int wellKnown, int value)
{
    if (wellKnown < 0 || wellKnown >= eWellKnownDefineCount)
        return;
    int index = m_wellKnown[wellKnown];
    if (index != -1)
        SetValue(index, value);
}

void CShaderDefines::SetValue(int index, int value)
{
    if (IsIndex(index))
        m_defines[index].value = Admit(m_defines[index], value);
}

void CShaderDefines::ResetValues()
{
    for (ShaderDefine& define : m_defines)
        define.value = StartValue(define);
}
