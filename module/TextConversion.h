#pragma once
// Code-page conversions into static buffers. Each function has its own buffer, valid until its
// next call; null input, and text that does not fit, give null.

const char* WideToAnsi(const wchar_t* text);
const char* WideToUtf8(const wchar_t* text);
const wchar_t* AnsiToWide(const char* text);
const wchar_t* Utf8ToWide(const char* text);

constexpr int kConversionBufferSize = 4096;
