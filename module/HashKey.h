#pragma once
// The 32-bit one-way hash of names and the key that carries it. Registries keyed by CHashKey
// hold one entry per hash: two names with the same hash are one key.
#include <string>

class CHashCryptTable {
public:
    static constexpr unsigned kRows = 5;
    static constexpr unsigned kColumns = 256;

    CHashCryptTable();
    unsigned Word(unsigned row, unsigned column) const { return m_words[row * kColumns + column]; }

private:
    unsigned m_words[kRows * kColumns];
};

// The table built at start-up.
const CHashCryptTable& HashCryptTable();

// hashType selects the table row; a type beyond the table gives 0, as a null text does.
unsigned HashStringW(const wchar_t* text, unsigned hashType);
unsigned HashStringA(const std::string& text, unsigned hashType);

class CHashKey {
public:
    CHashKey(const wchar_t* text, unsigned hashType);
    explicit CHashKey(const wchar_t* text);
    explicit CHashKey(const std::wstring& text);
    ~CHashKey() {}

    unsigned GetHash() const { return m_uHash; }
    const wchar_t* GetText() const { return m_pText; }
    unsigned Assign(const wchar_t* text, unsigned hashType);
    bool Equals(const wchar_t* text) const;
    bool IsEmpty() const;

    bool operator==(const CHashKey& other) const { return m_uHash == other.m_uHash; }
    bool operator!=(const CHashKey& other) const { return m_uHash != other.m_uHash; }
    bool operator<(const CHashKey& other) const { return m_uHash < other.m_uHash; }

private:
    unsigned m_uHash;
    const wchar_t* m_pText;  // not owned: the text must outlive the key
};
