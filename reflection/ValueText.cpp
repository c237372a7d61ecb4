/*
 * Turns values into archive text and back again. The numeric writers go through one bounded
 * snprintf wrapper, and a floating-point value is parsed again while it is being written, so the
 * writing side depends on the same real-number parser as the reading side. Integer parsers up to
 * signed 64 bits share a range-checked strtoll, while the list and box parsers move a cursor
 * through the text. A result reaches the caller only after the parse has succeeded, so a refused
 * text leaves the caller's value as it was.
 */
#include "reflection/ValueText.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "module/TextConversion.h"

namespace {

// Holds the longest text of any value: a double near its maximum in "%08f" is 317 characters,
// a box of six extreme floats about 300.
constexpr int kValueTextCapacity = 512;

// The arguments pass through C varargs, so each must match its conversion in format: a long long
// needs "%lld", and a class object such as std::string cannot be passed.
template <class... Args>
std::string Format(const char* format, Args... args)
{
    char buffer[kValueTextCapacity];
    int n = std::snprintf(buffer, sizeof buffer, format, args...);
    if (n < 0)
        return std::string();
    // snprintf returns the length the full text needs, without the terminator: 8 for "0.500000",
    // which copies 8 characters, while 600 would copy the 511 that fit.
    return std::string(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

const char* SkipSpace(const char* p)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// A decimal integer at the start of text (after white space) within [min, max].
bool ParseInteger(const char* text, long long min, long long max, long long& out)
{
    if (!text)
        return false;
    const char* start = SkipSpace(text);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number fail.
    errno = 0;
    long long number = std::strtoll(start, &end, 10);
    // end == start means there were no digits. "12abc" gives 12, "abc" fails, and "40000" fails
    // for a short, whose maximum is 32767.
    if (end == start || errno == ERANGE || number < min || number > max)
        return false;
    out = number;
    return true;
}

template <class T>
bool ParseIntegerInto(const char* text, long long min, long long max, T& value)
{
    long long number = 0;
    if (!ParseInteger(text, min, max, number))
        return false;
    // A negative number wraps when T is unsigned: -1 becomes 65535 in an unsigned short.
    value = static_cast<T>(number);
    return true;
}

// Moves p past the number, so a caller can go on from there; on failure p and out stay unchanged.
// ERANGE is not checked, since strtod may report it for a correct denormal; a number too large
// comes back as infinity.
bool ParseReal(const char*& p, double& out)
{
    char* end = nullptr;
    double number = std::strtod(p, &end);
    if (end == p)
        return false;
    out = number;
    p = end;
    return true;
}

// A number as the archive has always written it (format: "%f" or "%08f") when that text reads
// back as the same value; otherwise the shortest "%.*g" text that does, since six decimals lose
// small values (1e-7 becomes 0.000000) and digits (1/3).
template <class Real>
std::string RealText(Real value, const char* format)
{
    auto readsBack = [value](const std::string& text) {
        const char* p = text.c_str();
        double parsed = 0.0;
        if (!ParseReal(p, parsed))
            return false;
        Real back = static_cast<Real>(parsed);
        // The text does not carry a NaN's payload bits, so any NaN counts as the same value.
        if (std::isnan(value))
            return static_cast<bool>(std::isnan(back));
        // Comparing bytes keeps the sign of zero: with == a text of 0.0 would pass for -0.0.
        return std::memcmp(&back, &value, sizeof value) == 0;
    };
    std::string text = Format(format, static_cast<double>(value));
    // Stops at the first precision that reads back. For the float 1/3, "0.333333" fails and eight
    // digits give 0.33333334. Seventeen significant digits are enough for any finite double, so
    // the loop needs no further fallback.
    for (int digits = 1; !readsBack(text) && digits <= 17; ++digits)
        text = Format("%.*g", digits, static_cast<double>(value));
    return text;
}

// count comma-separated numbers.
bool ParseFloatList(const char* text, float* out, int count)
{
    if (!text)
        return false;
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            // Only the space before a comma needs skipping here, as strtod skips the space after
            // it: "1 , 2" is accepted.
            p = SkipSpace(p);
            if (*p != ',')
                return false;
            ++p;
        }
        double number = 0.0;
        if (!ParseReal(p, number))
            return false;
        // out may be partly filled when a later number fails, so callers pass a local array and
        // copy it on success.
        out[i] = static_cast<float>(number);
    }
    return true;
}

} // namespace

std::string ValueText(bool value) { return value ? "1" : "0"; }
// Going through c_str() ends the text at a zero byte, so the character 0 gives an empty text
// rather than a string of length one.
std::string ValueText(char value) { return Format("%c", value).c_str(); }
std::string ValueText(unsigned char value) { return Format("%c", value).c_str(); }
std::string ValueText(short value) { return Format("%hd", value); }
// Values above 32767 come out negative: 65535 is written as "-1", which the parser turns back into
// 65535.
std::string ValueText(unsigned short value) { return Format("%hd", static_cast<short>(value)); }
std::string ValueText(int value) { return Format("%d", value); }
std::string ValueText(unsigned int value) { return Format("%d", static_cast<int>(value)); }
std::string ValueText(long long value) { return Format("%lld", value); }
std::string ValueText(unsigned long long value) { return Format("%llu", value); }
std::string ValueText(float value) { return RealText(value, "%08f"); }
std::string ValueText(double value) { return RealText(value, "%08f"); }
std::string ValueText(DWORD value) { return Format("%lu", value); }

std::string ValueText(const Vector2& value)
{
    return RealText(value.x, "%f") + "," + RealText(value.y, "%f");
}

std::string ValueText(const Vector3& value)
{
    return RealText(value.x, "%f") + "," + RealText(value.y, "%f") + "," + RealText(value.z, "%f");
}

std::string ValueText(const Aabb& value)
{
    return "x:" + RealText(value.GetX(), "%08f") + " y:" + RealText(value.GetY(), "%08f") +
           " z:" + RealText(value.GetZ(), "%08f") + " l:" + RealText(value.GetL(), "%08f") +
           " d:" + RealText(value.GetD(), "%08f") + " h:" + RealText(value.GetH(), "%08f");
}

std::string ValueText(const std::string& value) { return value.c_str(); }

std::string ValueText(const std::wstring& value)
{
    // A std::string must not be built from a null pointer, so a null result is replaced by an
    // empty text.
    const char* ansi = WideToAnsi(value.c_str());
    return ansi ? ansi : "";
}

bool ParseValueText(const char* text, bool& value)
{
    long long number = 0;
    // The failure is swallowed here: "2" gives true, while "true", a null text and a number beyond
    // 64 bits all give false.
    if (!ParseInteger(text, LLONG_MIN, LLONG_MAX, number))
        number = 0;
    value = number != 0;
    return true;
}

bool ParseValueText(const char* text, char& value)
{
    if (!text || !*text)
        return false;
    // White space is not skipped, because a blank is itself a character value.
    value = text[0];
    return true;
}

bool ParseValueText(const char* text, unsigned char& value)
{
    if (!text || !*text)
        return false;
    value = static_cast<unsigned char>(text[0]);
    return true;
}

bool ParseValueText(const char* text, short& value)
{
    return ParseIntegerInto(text, SHRT_MIN, SHRT_MAX, value);
}

bool ParseValueText(const char* text, unsigned short& value)
{
    // The range joins both written forms, so "-1" and "65535" give the same value.
    return ParseIntegerInto(text, SHRT_MIN, USHRT_MAX, value);
}

bool ParseValueText(const char* text, int& value)
{
    return ParseIntegerInto(text, INT_MIN, INT_MAX, value);
}

bool ParseValueText(const char* text, unsigned int& value)
{
    return ParseIntegerInto(text, INT_MIN, UINT_MAX, value);
}

bool ParseValueText(const char* text, DWORD& value)
{
    return ParseIntegerInto(text, INT_MIN, UINT_MAX, value);
}

bool ParseValueText(const char* text, long long& value)
{
    return ParseIntegerInto(text, LLONG_MIN, LLONG_MAX, value);
}

bool ParseValueText(const char* text, unsigned long long& value)
{
    if (!text)
        return false;
    const char* start = SkipSpace(text);
    // strtoull accepts a minus sign and negates the result, so "-1" would otherwise read as
    // 18446744073709551615.
    if (*start == '-')
        return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long number = std::strtoull(start, &end, 10);
    if (end == start || errno == ERANGE)
        return false;
    value = number;
    return true;
}

bool ParseValueText(const char* text, float& value)
{
    double number = 0.0;
    if (!ParseValueText(text, number))
        return false;
    value = static_cast<float>(number);
    return true;
}

bool ParseValueText(const char* text, double& value)
{
    if (!text)
        return false;
    const char* p = text;
    return ParseReal(p, value);
}

bool ParseValueText(const char* text, Vector2& value)
{
    float v[2];
    if (!ParseFloatList(text, v, 2))
        return false;
    value = Vector2(v[0], v[1]);
    return true;
}

bool ParseValueText(const char* text, Vector3& value)
{
    float v[3];
    if (!ParseFloatList(text, v, 3))
        return false;
    value = Vector3(v[0], v[1], v[2]);
    return true;
}

bool ParseValueText(const char* text, Aabb& value)
{
    if (!text)
        return false;
    static const char* const kLabels[6] = {"x:", "y:", "z:", "l:", "d:", "h:"};
    float v[6];
    const char* p = text;
    for (int i = 0; i < 6; ++i) {
        p = SkipSpace(p);
        // The labels must come in this order and in lower case. strncmp stops at the terminator,
        // so a match proves that two characters are there to step over.
        if (std::strncmp(p, kLabels[i], 2) != 0)
            return false;
        p += 2;
        double number = 0.0;
        if (!ParseReal(p, number))
            return false;
        v[i] = static_cast<float>(number);
    }
    value.Set(v[0], v[1], v[2], v[3], v[4], v[5]);
    return true;
}

bool ParseValueText(const char* text, std::string& value)
{
    if (!text)
        return false;
    value = text;
    return true;
}

bool ParseValueText(const char* text, std::wstring& value)
{
    const wchar_t* wide = text ? AnsiToWide(text) : nullptr;
    if (!wide)
        return false;
    value = wide;
    return true;
}
