#pragma once
// Character classes of narrow GBK text, where a lead byte 0x81-0xFE starts a double-byte
// character.

enum DbcsCharClass { kDbcsSingle = 0, kDbcsLead = 1, kDbcsTrail = 2 };

// The class of byte n; a negative n, or an n past the terminator, gives kDbcsSingle.
int GetDbcsCharClass(const char* text, int n);
bool IsDbcsByte(const char* text, int n);
bool IsDbcsLeadByte(const char* text, int n);
bool IsDbcsTrailByte(const char* text, int n);

bool IsAsciiDigit(char c);
bool IsAsciiPunct(char c);
bool IsAsciiUpper(char c);
bool IsAsciiLower(char c);
bool IsAsciiPrintable(char c);
bool IsTextByte(char c);

// Letters, digits, '_' and GBK characters; the empty text is valid.
bool IsValidName(const char* text);

constexpr int kTokenSize = 100;
// Copies at most kTokenSize - 1 bytes and always terminates; gives false when the source was cut.
bool CopyToken(char* destination, const char* source);
