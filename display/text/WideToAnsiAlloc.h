#pragma once
// Wide text into the process's ANSI code page, in a LocalAlloc buffer that the caller frees
// with LocalFree.
#include <windows.h>

// A null text gives a null *out and S_OK. Otherwise a zero-filled buffer of 2 x length + 2
// bytes receives the conversion; E_OUTOFMEMORY when it cannot be had, and the conversion's
// error as an HRESULT when it fails (the buffer is then freed and *out null).
HRESULT WideToAnsiAlloc(const wchar_t* text, char** out);

// Owns the result of WideToAnsiAlloc.
class AnsiText {
public:
    explicit AnsiText(const wchar_t* text) { m_hr = WideToAnsiAlloc(text, &m_pText); }
    ~AnsiText()
    {
        if (m_pText)
            LocalFree(m_pText);
    }
    AnsiText(const AnsiText&) = delete;
    AnsiText& operator=(const AnsiText&) = delete;

    bool Ok() const { return SUCCEEDED(m_hr); }
    HRESULT Result() const { return m_hr; }
    const char* Get() const { return m_pText; }

private:
    char* m_pText = nullptr;
    HRESULT m_hr = E_FAIL;
};
