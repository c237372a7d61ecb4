/*
 * Hashes text with a generated table and wraps the result in a key that is compared by hash. The
 * constructor fills the table from a fixed seed sequence, and the hash type selects the table row
 * that each step reads. Wide and narrow strings feed the same running state, but in different byte
 * patterns.
 */
#include "HashKey.h"

CHashCryptTable::CHashCryptTable()
{
    unsigned seed = 0x00100001;
    // The seed runs on through all entries, so swapping the loops would place different words in
    // the table and change the hashes.
    for (unsigned c = 0; c < kColumns; ++c) {
        for (unsigned r = 0; r < kRows; ++r) {
            // The seed stays below 0x2AAAAB, so the product fits in 32 bits; two draws supply the
            // high and low halves of a word.
            seed = (seed * 125 + 3) % 0x2AAAAB;
            unsigned a = (seed % 0x10000) * 0x10000;
            seed = (seed * 125 + 3) % 0x2AAAAB;
            unsigned b = seed % 0x10000;
            m_words[r * kColumns + c] = a + b;
        }
    }
}

namespace {

struct HashState {
    unsigned s1 = 0x7FED7FED;
    unsigned s2 = 0xEEEEEEEE;

    void Step(const CHashCryptTable& table, unsigned row, unsigned v)
    {
        s1 = table.Word(row, v) ^ (s1 + s2);
        // Uses the s1 just updated, so these two lines must keep their order; the unsigned sums
        // wrap by design of the arithmetic.
        s2 = v + s1 + s2 + s2 * 32 + 3;
    }
    void Byte(const CHashCryptTable& table, unsigned row, unsigned v)
    {
        Step(table, row, v);
        // The extra zero step makes a narrow "A" take two steps and a wide one four, so their
        // hashes generally differ.
        Step(table, row, 0);
    }
};

} // namespace

unsigned HashStringW(const wchar_t* text, unsigned hashType)
{
    if (!text || hashType >= CHashCryptTable::kRows)
        return 0;
    const CHashCryptTable& table = HashCryptTable();
    HashState h;
    for (const wchar_t* p = text; *p; ++p) {
        // Keeps the low 16 bits, so that both halves below fit in a byte.
        unsigned unit = static_cast<unsigned short>(*p);
        h.Byte(table, hashType, unit & 0xFF);
        h.Byte(table, hashType, unit >> 8);
    }
    return h.s1;
}

unsigned HashStringA(const std::string& text, unsigned hashType)
{
    if (hashType >= CHashCryptTable::kRows)
        return 0;
    const CHashCryptTable& table = HashCryptTable();
    HashState h;
    // Reading as unsigned keeps bytes from 0x80 up positive as table columns; embedded zero bytes
    // are hashed too.
    for (unsigned char c : text)
        h.Byte(table, hashType, c);
    return h.s1;
}

CHashKey::CHashKey(const wchar_t* text, unsigned hashType)
    : m_uHash(HashStringW(text, hashType)), m_pText(text)
{
}

CHashKey::CHashKey(const wchar_t* text) : CHashKey(text, 0) {}

CHashKey::CHashKey(const std::wstring& text) : CHashKey(text.c_str(), 0) {}

unsigned CHashKey::Assign(const wchar_t* text, unsigned hashType)
{
    m_pText = text;
    m_uHash = HashStringW(text, hashType);
    return m_uHash;
}

// Hashes with type 0, so it is meaningful only for keys built with that type.
bool CHashKey::Equals(const wchar_t* text) const { return HashStringW(text, 0) == m_uHash; }

bool CHashKey::IsEmpty() const
{
    // Empty text leaves s1 at its starting value, whereas null text hashes to 0 and is not counted
    // as empty.
    static const unsigned emptyHash = HashStringW(L"", 0);
    return m_uHash == emptyHash;
}
