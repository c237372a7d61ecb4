/*
 * Formatting runs twice, first to measure and then to write, while the prefix test compares only
 * as many characters as both strings have.
 */
#include "WideFormat.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdarg>
#include <cwchar>
#include <vector>

void FormatW(std::wstring& out, const wchar_t* format, ...)
{
    out.clear();
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    // Measuring uses up the list it walks, so it gets a copy and args stays fresh for the writing
    // pass.
    va_list measure;
    va_copy(measure, args);
    const int length = _vscwprintf(format, measure);
    va_end(measure);
    if (length >= 0) {
        // One extra element holds the terminator, which the assign leaves out: "abc" measures 3
        // and needs 4.
        std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
        if (vswprintf_s(buffer.data(), buffer.size(), format, args) >= 0)
            out.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
}

bool PrefixEqualsNoCase(const wchar_t* a, const wchar_t* b)
{
    const size_t lengthA = a ? std::wcslen(a) : 0;
    const size_t lengthB = b ? std::wcslen(b) : 0;
    const size_t shorter = lengthA < lengthB ? lengthA : lengthB;
    // A null pointer has length 0 and leaves here, so the comparison below never receives one.
    if (shorter == 0)
        return true;
    return StrCmpNIW(a, b, static_cast<int>(shorter)) == 0;
}
