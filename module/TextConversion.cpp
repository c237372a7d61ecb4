/*
 * Each conversion clears its own static buffer, checks that the result fits, converts and returns
 * the buffer. The buffers are shared by all callers without a lock, so a result has to be copied
 * before the same function runs again, on whatever thread.
 */
#include "TextConversion.h"

#include <windows.h>
#include <cstring>
#include <cwchar>

namespace {

char g_wideToAnsi[kConversionBufferSize];
char g_wideToUtf8[kConversionBufferSize];
wchar_t g_ansiToWide[kConversionBufferSize];
wchar_t g_utf8ToWide[kConversionBufferSize];

} // namespace

const char* WideToAnsi(const wchar_t* text)
{
    // Cleared before the checks, so even a call that returns null wipes the previous result.
    std::memset(g_wideToAnsi, 0, sizeof(g_wideToAnsi));
    if (!text)
        return nullptr;
    size_t length = std::wcslen(text);
    // Allows two bytes for each character plus a terminator: 2046 characters give 4094 and pass,
    // 2047 give 4096 and are refused.
    if (2 * length + 2 >= kConversionBufferSize)
        return nullptr;
    WideCharToMultiByte(CP_ACP, 0, text, -1, g_wideToAnsi, kConversionBufferSize, nullptr, nullptr);
    g_wideToAnsi[kConversionBufferSize - 1] = 0;
    return g_wideToAnsi;
}

const char* WideToUtf8(const wchar_t* text)
{
    std::memset(g_wideToUtf8, 0, sizeof(g_wideToUtf8));
    if (!text)
        return nullptr;
    int needed = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The count includes the terminator, so an empty text needs 1 and gives an empty string, not
    // null.
    if (needed <= 0 || needed >= kConversionBufferSize)
        return nullptr;
    WideCharToMultiByte(CP_UTF8, 0, text, -1, g_wideToUtf8, kConversionBufferSize, nullptr, nullptr);
    return g_wideToUtf8;
}

const wchar_t* AnsiToWide(const char* text)
{
    std::memset(g_ansiToWide, 0, sizeof(g_ansiToWide));
    if (!text)
        return nullptr;
    size_t length = std::strlen(text);
    if (2 * length + 2 >= kConversionBufferSize)
        return nullptr;
    MultiByteToWideChar(CP_ACP, 0, text, -1, g_ansiToWide, kConversionBufferSize);
    g_ansiToWide[kConversionBufferSize - 1] = 0;
    return g_ansiToWide;
}

const wchar_t* Utf8ToWide(const char* text)
{
    std::memset(g_utf8ToWide, 0, sizeof(g_utf8ToWide));
    if (!text)
        return nullptr;
    // Counts wide characters, not bytes: 6000 bytes of three-byte characters need only 2001 and
    // fit.
    int needed = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (needed <= 0 || needed >= kConversionBufferSize)
        return nullptr;
    MultiByteToWideChar(CP_UTF8, 0, text, -1, g_utf8ToWide, kConversionBufferSize);
    return g_utf8ToWide;
}
