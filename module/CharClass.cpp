/*
 * Classifies bytes of mixed single- and double-byte text, checks names and copies bounded tokens.
 * A byte's role depends on what precedes it, so the positional queries share one scan from the
 * start of the text, while the ASCII tests look at a single byte alone. IsValidName makes its own
 * pass, with a stricter test for trail bytes.
 */
#include "CharClass.h"

namespace {

bool IsLeadByteValue(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrailByteValue(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE); }

} // namespace

int GetDbcsCharClass(const char* text, int n)
{
    if (!text || n < 0)
        return kDbcsSingle;
    int cls = kDbcsSingle;
    // A byte cannot be classed alone: in 0x81 0x81 0x41 the second 0x81 is a trail byte and 0x41
    // is single, but in 0x81 0x41 the 0x41 is a trail byte. The text must therefore start on a
    // character boundary.
    for (int i = 0; i <= n; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Stopping here keeps the scan from reading past the terminator when n is too large.
        if (c == 0)
            return kDbcsSingle;
        // After a lead byte, any nonzero byte counts as its trail, even one outside the trail
        // ranges.
        if (cls == kDbcsLead)
            cls = kDbcsTrail;
        else
            cls = IsLeadByteValue(c) ? kDbcsLead : kDbcsSingle;
    }
    return cls;
}

bool IsDbcsByte(const char* text, int n) { return GetDbcsCharClass(text, n) != kDbcsSingle; }
bool IsDbcsLeadByte(const char* text, int n) { return GetDbcsCharClass(text, n) == kDbcsLead; }
bool IsDbcsTrailByte(const char* text, int n) { return GetDbcsCharClass(text, n) == kDbcsTrail; }

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAsciiPunct(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    // The space, 0x20, counts as punctuation here.
    return (u >= 0x20 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
           (u >= 0x7B && u <= 0x7E);
}

bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }

bool IsAsciiPrintable(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x20 && u <= 0x7E;
}

bool IsTextByte(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so both halves of double-byte characters are accepted.
    return u >= 0x20 && u != 0x7F;
}

bool IsValidName(const char* text)
{
    if (!text)
        return false;
    bool afterLead = false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char c = *p;
        if (afterLead) {
            if (!IsTrailByteValue(c))
                return false;
            afterLead = false;
        } else if (IsLeadByteValue(c)) {
            afterLead = true;
        } else if (!(IsAsciiDigit(c) || IsAsciiUpper(c) || IsAsciiLower(c) || c == '_')) {
            return false;
        }
    }
    return true;
}

bool CopyToken(char* destination, const char* source)
{
    if (!destination)
        return false;
    // Emptied first, so a null source still leaves a terminated string.
    destination[0] = 0;
    if (!source)
        return false;
    int i = 0;
    for (; i < kTokenSize - 1 && source[i]; ++i)
        destination[i] = source[i];
    destination[i] = 0;
    // A 99-byte source ends exactly at its terminator and gives true; with 100 bytes, source[99]
    // is nonzero and gives false.
    return source[i] == 0;
}
