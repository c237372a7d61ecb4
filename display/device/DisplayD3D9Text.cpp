// The text slots: single-line text in the bitmap fonts, outlined text, text boxes and rich
// text boxes, markup stripping, the colour table, measuring and wrapping. The wide forms
// convert to the ANSI code page and call their narrow twins through the interface.
#include "display/DisplayD3D9.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "display/text/TextLayout.h"
#include "display/text/TextMarkup.h"
#include "display/text/WideToAnsiAlloc.h"

namespace {

// Sizes from this one up draw with the large fonts, smaller ones with the small fonts.
constexpr int kLargeFontSize = 16;
constexpr int kTextColorCount = 100;
constexpr int kFontStyles = 3;

// The stripped text of the current rich text box.
char s_szRichText[kRichTextBytes];

bool IsColorIndex(int index) { return index >= 0 && index < kTextColorCount; }

} // namespace

// --- fonts --------------------------------------------------------------------------------------

void CDisplayD3D9::CreateFonts()
{
    m_SmallFonts[0].Init(0, kGlyphCacheSize, &kFontTable[kFontGbk12], nullptr);
    m_LargeFonts[0].Init(0, kGlyphCacheSize, &kFontTable[kFontGbk16], nullptr);
    m_SmallFonts[1].Init(1, kGlyphCacheSize, &kFontTable[kFontGbk12Y], nullptr);
    m_LargeFonts[1].Init(1, kGlyphCacheSize, &kFontTable[kFontGbk16Y], nullptr);
    // Shares the reader of small font 0, so that font must be initialised first. Style 2 has no
    // large font of its own.
    m_SmallFonts[2].Init(2, kGlyphCacheSize, &kFontTable[kFontGbk12],
                         m_SmallFonts[0].GetReader());
}

void CDisplayD3D9::ReleaseFonts()
{
    m_SmallFonts[0].Release();
    m_LargeFonts[0].Release();
    m_SmallFonts[1].Release();
    m_LargeFonts[1].Release();
    m_SmallFonts[2].Release();
}

// Picks the font for a size and writes the factor from its native height, 16 or 12, to the size
// asked for: 24 gives 1.5 on a large font, 15 gives 1.25 on a small one. An unknown style yields
// null, and DrawText then draws nothing.
XFontD3D* CDisplayD3D9::ChooseFont(int size, DWORD flags, float* scale)
{
    const int style = m_nFontStyle;
    const bool knownStyle = style >= 0 && style < kFontStyles;
    if (size >= kLargeFontSize) {
        *scale = static_cast<float>(size * 0.0625);
        // Style 2 is the outlined small face of style 0; large text draws that face plain.
        return knownStyle ? &m_LargeFonts[style == 2 ? 0 : style] : nullptr;
    }
    *scale = static_cast<float>(size / 12.0);
    // Tested before the style, so the flag picks the outlined font even when the current style is
    // unknown. Large sizes have returned by now and ignore it.
    if (flags & kTextOutlinedSmall)
        return &m_SmallFonts[2];
    return knownStyle ? &m_SmallFonts[style] : nullptr;
}

// --- single lines -------------------------------------------------------------------------------

void CDisplayD3D9::DrawText(float x, float y, const char* text, D3DCOLOR color, int size,
                            DWORD flags)
{
    if (!text)
        return;
    float scale = 0.0f;
    if (XFontD3D* font = ChooseFont(size, flags, &scale))
        font->DrawText(this, x, y, text, color, scale);
}

void CDisplayD3D9::DrawTextW(float x, float y, const wchar_t* text, D3DCOLOR color, int size,
                             DWORD flags)
{
    // Text that cannot be converted is not drawn at all.
    AnsiText ansi(text);
    if (ansi.Ok())
        DrawText(x, y, ansi.Get(), color, size, flags);
}

void CDisplayD3D9::DrawTextOutlined(float x, float y, const char* text, D3DCOLOR outlineColor,
                                    D3DCOLOR color, int size, DWORD flags)
{
    // Four copies shifted by one pixel form the outline. The text in its own colour comes last so
    // that it lies on top of them.
    DrawText(x - 1, y, text, outlineColor, size, flags);
    DrawText(x + 1, y, text, outlineColor, size, flags);
    DrawText(x, y - 1, text, outlineColor, size, flags);
    DrawText(x, y + 1, text, outlineColor, size, flags);
    DrawText(x, y, text, color, size, flags);
}

void CDisplayD3D9::DrawTextOutlinedW(float x, float y, const wchar_t* text,
                                     D3DCOLOR outlineColor, D3DCOLOR color, int size,
                                     DWORD flags)
{
    DrawTextW(x - 1, y, text, outlineColor, size, flags);
    DrawTextW(x + 1, y, text, outlineColor, size, flags);
    DrawTextW(x, y - 1, text, outlineColor, size, flags);
    DrawTextW(x, y + 1, text, outlineColor, size, flags);
    DrawTextW(x, y, text, color, size, flags);
}

// --- boxes --------------------------------------------------------------------------------------

void CDisplayD3D9::DrawTextBox(float x, float y, int width, int height, const char* text,
                               int size, int spacing, D3DCOLOR color, DWORD flags)
{
    // Fills the list that WrapLines() returns. Wrapping and measuring calls share that list, so
    // none of them may run while the loop below still reads its lines.
    if (WrapText(text, width, size, spacing) == 0)
        return;
    const std::vector<std::string>& lines = WrapLines();
    const TextBoxPlacement placement =
        PlaceTextBox(static_cast<int>(lines.size()), height, size, spacing, flags);
    for (int i = 0; i < placement.visible; ++i) {
        const int top = TextBoxLineTop(placement, i);
        if (!TextBoxLineShown(top, size, height))
            continue;
        const std::string& line = lines[static_cast<size_t>(i)];
        // Line length is counted in bytes, each half the size wide, so a two-byte GBK character
        // takes one full size.
        const int left = TextBoxLineLeft(width, size, static_cast<int>(line.size()), flags);
        DrawText(x + left, y + top, line.c_str(), color, size, flags);
    }
}

void CDisplayD3D9::DrawTextBoxW(float x, float y, int width, int height, const wchar_t* text,
                                int size, int spacing, D3DCOLOR color, DWORD flags)
{
    AnsiText ansi(text);
    if (ansi.Ok())
        DrawTextBox(x, y, width, height, ansi.Get(), size, spacing, color, flags);
}

void CDisplayD3D9::DrawRichTextBox(float x, float y, int width, int height, const char* text,
                                   int size, int spacing, DWORD flags)
{
    // The stripped text and the tag lists are shared static data, so one rich text box is handled
    // at a time. The loop below reads tag positions as byte offsets into the stripped text.
    ParseTextTags(text, s_szRichText, sizeof(s_szRichText));
    if (WrapText(s_szRichText, width, size, spacing) == 0)
        return;
    const int savedStyle = m_nFontStyle;
    const std::vector<std::string>& lines = WrapLines();
    const TextBoxPlacement placement =
        PlaceTextBox(static_cast<int>(lines.size()), height, size, spacing, flags);
    const char* stripped = s_szRichText;
    // The offset into the stripped text and the index of the next tag run on across lines; neither
    // restarts with a new line.
    int p = 0;
    int next = 0;
    // A box starts with colour 0, whatever the previous box ended with.
    s_nTagColor = 0;

    for (int i = 0; i < placement.visible; ++i) {
        const std::string& line = lines[static_cast<size_t>(i)];
        const int bytes = static_cast<int>(line.size());
        const int top = TextBoxLineTop(placement, i);
        const bool shown = TextBoxLineShown(top, size, height);
        const int left = TextBoxLineLeft(width, size, bytes, flags);
        int drawn = 0;
        std::string segment;
        auto drawSegment = [&]() {
            // The segment starts after the bytes already drawn on this line: at size 12, 4 earlier
            // bytes move it 24 pixels right.
            if (shown && !segment.empty())
                DrawText(x + left + (size / 2) * drawn, y + top, segment.c_str(),
                         m_TextColors[s_nTagColor], size, flags);
            // Counts hidden segments too. Lines that are not shown are still walked, so their tags
            // set the colour and style of the lines after them.
            drawn += static_cast<int>(segment.size());
            segment.clear();
        };
        // The wrapped line only says how many bytes belong to it; the characters come from the
        // stripped text, where the tag offsets apply.
        while (drawn + static_cast<int>(segment.size()) < bytes && stripped[p]) {
            if (next < s_nTagCount && p == s_TagPositions[next]) {
                // Text before the tag must go out first, while the old colour and style are still
                // set.
                drawSegment();
                const int value = s_TagValues[next++];
                // Values 0 to 99 select a colour; the font flag with a low byte of 0 to 2 selects
                // a style. Other values are skipped without effect.
                if (IsColorIndex(value))
                    s_nTagColor = value;
                else if ((value & ~0xFF) == kTagFontFlag && (value & 0xFF) < kFontStyles)
                    SetFontStyle(value & 0xFF);
                // The offset stays put, so several tags at one position are applied in turn before
                // the next character is taken.
                continue;
            }
            // Line breaks are not part of the wrapped lines and must not count towards their
            // bytes. With "ab\ncd" the first line stops at offset 2, and the second steps over the
            // break there before taking "cd".
            if (stripped[p] != '\n')
                segment += stripped[p];
            ++p;
        }
        drawSegment();
    }
    // Style tags change the display's own font style, so the caller's style is put back here.
    m_nFontStyle = savedStyle;
}

void CDisplayD3D9::DrawRichTextBoxW(float x, float y, int width, int height, const wchar_t* text,
                                    int size, int spacing, DWORD flags)
{
    AnsiText ansi(text);
    if (ansi.Ok())
        DrawRichTextBox(x, y, width, height, ansi.Get(), size, spacing, flags);
}

// --- colours, style, markup ---------------------------------------------------------------------

D3DCOLOR CDisplayD3D9::SetTextColor(int index, D3DCOLOR color)
{
    // An index outside 0 to 99 changes nothing and returns 0, which can also be a stored colour.
    if (!IsColorIndex(index))
        return 0;
    const D3DCOLOR previous = m_TextColors[index];
    m_TextColors[index] = color;
    return previous;
}

D3DCOLOR CDisplayD3D9::GetTextColor(int index)
{
    return IsColorIndex(index) ? m_TextColors[index] : 0;
}

int CDisplayD3D9::SetFontStyle(int style)
{
    const int previous = m_nFontStyle;
    // Stored unchecked: with a style outside 0 to 2, ChooseFont finds no font unless the small
    // outlined flag is given.
    m_nFontStyle = style;
    return previous;
}

void CDisplayD3D9::StripMarkup(const char* in, char* out)
{
    // The caller's buffer needs room for the source length plus the terminator. A null source
    // leaves a limit of one character, the terminator.
    if (!out)
        return;
    // Stripped text is never longer than its source.
    ParseTextTags(in, out, (in ? std::strlen(in) : 0) + 1);
}

void CDisplayD3D9::StripMarkupW(const wchar_t* in, wchar_t* out)
{
    if (!out)
        return;
    // The limit counts wide characters here, not bytes.
    ParseTextTagsW(in, out, (in ? std::wcslen(in) : 0) + 1);
}

// --- measuring ----------------------------------------------------------------------------------

int CDisplayD3D9::WrapText(const char* text, int maxWidth, int size, int spacing)
{
    int height = 0;
    // Returns the height of the wrapped text, or 0 when wrapping fails. The lines stay in
    // WrapLines() for the box drawing.
    return WrapTextLines(text, maxWidth, size, spacing, &WrapLines(), &height) ? height : 0;
}

int CDisplayD3D9::WrapTextW(const wchar_t* text, int maxWidth, int size, int spacing)
{
    AnsiText ansi(text);
    return ansi.Ok() ? WrapText(ansi.Get(), maxWidth, size, spacing) : 0;
}

int CDisplayD3D9::MeasureText(const char* text, int size, int spacing, int* width, int* height)
{
    int wrapped = 0;
    int longest = 0;
    // Measuring replaces the lines of an earlier WrapText. When wrapping fails, the longest line
    // stays 0 and so does the width.
    if (WrapTextLines(text, kMaxWrapLineBytes, size, spacing, &WrapLines(), &wrapped))
        for (const std::string& line : WrapLines())
            longest = std::max(longest, static_cast<int>(line.size()));
    // Multiplied in 64 bits so that a large size and a long line cannot overflow, and halved last:
    // size 13 with 5 bytes gives 65 / 2 = 32.
    const int measured = static_cast<int>(1LL * size * longest / 2);
    if (height)
        *height = wrapped;
    if (width)
        *width = measured;
    return measured;
}

void CDisplayD3D9::MeasureTextW(const wchar_t* text, int size, int spacing, int* width,
                                int* height)
{
    AnsiText ansi(text);
    if (ansi.Ok()) {
        MeasureText(ansi.Get(), size, spacing, width, height);
        return;
    }
    // A failed conversion reports zero sizes, so the caller does not go on with old values.
    if (width)
        *width = 0;
    if (height)
        *height = 0;
}
