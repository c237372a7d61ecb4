#pragma once
// Wide-string helpers of the overlay and the recent-sound list.
#include <string>

// printf-style wide formatting without a length limit ("%s" takes a wide string). A format that
// cannot be formatted leaves out empty.
void FormatW(std::wstring& out, const wchar_t* format, ...);

// a and b agree without regard to case over the length of the shorter one; always true when
// either is empty. Null counts as empty.
bool PrefixEqualsNoCase(const wchar_t* a, const wchar_t* b);
