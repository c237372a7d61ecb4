#include "WideToAnsiAlloc.h"

#include <cwchar>

HRESULT WideToAnsiAlloc(const wchar_t* text, char** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!text)
        return S_OK;
    const size_t length = std::wcslen(text);
    // Every unit gives at most two bytes in a double-byte code page.
    if (length > (0x7FFFFFFFu - 2) / 2)
        return E_OUTOFMEMORY;
    const int bytes = static_cast<int>(2 * length + 2);
    char* buffer = static_cast<char*>(LocalAlloc(LPTR, static_cast<SIZE_T>(bytes)));
    if (!buffer)
        return E_OUTOFMEMORY;
    if (WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length + 1), buffer, bytes,
                            nullptr, nullptr) == 0) {
        const DWORD error = GetLastError();
        LocalFree(buffer);
        return error == 0 ? E_FAIL : HRESULT_FROM_WIN32(error);
    }
    *out = buffer;
    return S_OK;
}
