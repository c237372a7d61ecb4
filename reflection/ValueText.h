#pragma once
// The text forms of values in archive elements, and their parsers. Every form that is written
// parses back to the same value: numbers as the standard formatted-print functions give them
// ("%d", "%hd", "%08f"), 64-bit integers and DWORD in decimal, vectors as comma-separated "%f"
// values, boxes as "x:%08f y:%08f z:%08f l:%08f d:%08f h:%08f" of centre and extents. A float
// or double that its "%f" or "%08f" text would not give back (1e-7, 1/3, denormals) is written
// instead as the shortest "%.*g" text that does. Texts are formatted with a bound into a buffer
// that holds the longest value (a double near its maximum is over 300 characters).
//
// A parser answers false, and leaves the value alone, when the text holds no value of the type:
// no leading number (leading white space is skipped, characters after the number ignored), a
// number outside what the type's written form can give, or a list that lacks a member. The
// unsigned types of 16 and 32 bits are written as their signed counterparts ("%hd", "%d"), so
// their parsers take both the negative and the positive form.
#include <windows.h>
#include <string>
#include <type_traits>

#include "math/Aabb.h"
#include "math/Vector.h"

std::string ValueText(bool value);
std::string ValueText(char value);
std::string ValueText(unsigned char value);
std::string ValueText(short value);
std::string ValueText(unsigned short value);
std::string ValueText(int value);
std::string ValueText(unsigned int value);
std::string ValueText(long long value);
std::string ValueText(unsigned long long value);
std::string ValueText(float value);
std::string ValueText(double value);
std::string ValueText(DWORD value);
std::string ValueText(const Vector2& value);
std::string ValueText(const Vector3& value);
std::string ValueText(const Aabb& value);
// The bytes up to the first zero byte.
std::string ValueText(const std::string& value);
// Converted to the ANSI code page; a text too long for the conversion gives an empty text.
std::string ValueText(const std::wstring& value);
// A literal would otherwise quietly become a bool.
std::string ValueText(const char* value) = delete;

// Enumerations are written as their decimal value.
template <class E, typename std::enable_if<std::is_enum<E>::value, int>::type = 0>
std::string ValueText(E value)
{
    return ValueText(static_cast<int>(value));
}

// bool: a decimal integer, non-zero for true; a text without one reads as false (never fails).
bool ParseValueText(const char* text, bool& value);
// char types: the text's first character; an empty text fails.
bool ParseValueText(const char* text, char& value);
bool ParseValueText(const char* text, unsigned char& value);
bool ParseValueText(const char* text, short& value);
bool ParseValueText(const char* text, unsigned short& value);
bool ParseValueText(const char* text, int& value);
bool ParseValueText(const char* text, unsigned int& value);
bool ParseValueText(const char* text, long long& value);
bool ParseValueText(const char* text, unsigned long long& value);
bool ParseValueText(const char* text, float& value);
bool ParseValueText(const char* text, double& value);
bool ParseValueText(const char* text, DWORD& value);
bool ParseValueText(const char* text, Vector2& value);
bool ParseValueText(const char* text, Vector3& value);
// All six labelled numbers, or nothing; the box is set through Aabb::Set.
bool ParseValueText(const char* text, Aabb& value);
bool ParseValueText(const char* text, std::string& value);
// Converted from the ANSI code page; a text the conversion refuses fails.
bool ParseValueText(const char* text, std::wstring& value);

template <class E, typename std::enable_if<std::is_enum<E>::value, int>::type = 0>
bool ParseValueText(const char* text, E& value)
{
    int number = 0;
    if (!ParseValueText(text, number))
        return false;
    value = static_cast<E>(number);
    return true;
}
