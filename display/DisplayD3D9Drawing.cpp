// Slots built with their own subsystem, the text. Until it arrives each slot gives the empty
// result that fits it. The two-dimensional draws are in DisplayD3D9Draw2D.cpp.
#include "DisplayD3D9.h"

// --- text -------------------------------------------------------------------------------------

void CDisplayD3D9::DrawText(float, float, const char*, D3DCOLOR, int, DWORD) {}      // text
void CDisplayD3D9::DrawTextW(float, float, const wchar_t*, D3DCOLOR, int, DWORD) {}  // text
void CDisplayD3D9::DrawTextBox(float, float, int, int, const char*, int, int, D3DCOLOR,
                               DWORD) {}                                             // text
void CDisplayD3D9::DrawTextBoxW(float, float, int, int, const wchar_t*, int, int, D3DCOLOR,
                                DWORD) {}                                            // text
void CDisplayD3D9::DrawRichTextBox(float, float, int, int, const char*, int, int, DWORD) {}
void CDisplayD3D9::DrawRichTextBoxW(float, float, int, int, const wchar_t*, int, int, DWORD) {}
D3DCOLOR CDisplayD3D9::SetTextColor(int, D3DCOLOR) { return 0; }                     // text
int CDisplayD3D9::SetFontStyle(int) { return 0; }                                    // text
void CDisplayD3D9::StripMarkup(const char*, char*) {}                                // text
void CDisplayD3D9::StripMarkupW(const wchar_t*, wchar_t*) {}                         // text
int CDisplayD3D9::MeasureText(const char*, int, int, int*, int*) { return 0; }       // text
int CDisplayD3D9::WrapText(const char*, int, int, int) { return 0; }                 // text
void CDisplayD3D9::MeasureTextW(const wchar_t*, int, int, int*, int*) {}             // text
int CDisplayD3D9::WrapTextW(const wchar_t*, int, int, int) { return 0; }             // text
D3DCOLOR CDisplayD3D9::GetTextColor(int) { return 0; }                               // text
void CDisplayD3D9::DrawTextOutlined(float, float, const char*, D3DCOLOR, D3DCOLOR, int,
                                    DWORD) {}                                        // text
void CDisplayD3D9::DrawTextOutlinedW(float, float, const wchar_t*, D3DCOLOR, D3DCOLOR, int,
                                     DWORD) {}                                       // text
