/*
 * Breaks text into lines by a byte budget and works out where they go in a box. PlaceTextBox takes
 * the line count and yields the start and step that TextBoxLineTop turns into offsets, which
 * TextBoxLineShown checks against the box. Wrapping builds each line in one static buffer, so
 * calls must not overlap.
 */
#include "TextLayout.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The line being built: kMaxWrapLineBytes and the end.
char s_szWrapLine[kMaxWrapLineBytes + 1];

int Saturate(long long value)
{
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

} // namespace

int WrapCharBytes(const char* text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // The second byte is read only after a lead byte, and the closing zero is no trail byte, so a
    // lone lead byte at the end counts as 1.
    return IsLead(p[0]) && IsTrail(p[1]) ? 2 : 1;
}

bool WrapTextLines(const char* text, int maxWidth, int size, int spacing,
                   std::vector<std::string>* lines, int* height)
{
    if (size <= 0 || !lines)
        return false;
    const int half = size / 2;
    // Width 100 at size 16 gives 100 / 8 = 12 bytes. The minimum of two below lets a double-byte
    // character fit on an empty line.
    int budget = half > 0 ? maxWidth / half : kMaxWrapLineBytes;
    if (budget < 2)
        return false;
    budget = std::min(budget, kMaxWrapLineBytes);

    lines->clear();
    int length = 0;
    s_szWrapLine[0] = '\0';
    for (const char* p = text ? text : ""; *p;) {
        if (*p == '\n') {
            lines->emplace_back(s_szWrapLine, length);
            length = 0;
            s_szWrapLine[0] = '\0';
            ++p;
            continue;
        }
        const int bytes = WrapCharBytes(p);
        // A full line is closed only when another character arrives, so a newline right after it
        // adds no empty line.
        if (length + bytes > budget) {
            lines->emplace_back(s_szWrapLine, length);
            length = 0;
        }
        std::memcpy(s_szWrapLine + length, p, static_cast<size_t>(bytes));
        length += bytes;
        s_szWrapLine[length] = '\0';
        p += bytes;
    }
    if (length > 0)
        lines->emplace_back(s_szWrapLine, length);

    const long long count = static_cast<long long>(lines->size());
    if (height)
        *height = Saturate(1LL * size * count + 1LL * spacing * (count - 1));
    return true;
}

TextBoxPlacement PlaceTextBox(int lineCount, int height, int size, int spacing, unsigned flags)
{
    TextBoxPlacement placement;
    const long long step = 0LL + size + spacing;
    if (step <= 0 || step > INT_MAX)
        return placement;
    placement.step = static_cast<int>(step);
    // The last line needs no spacing after it, hence the added spacing: height 52, size 16 and
    // spacing 2 give 54 / 18 = 3 lines.
    const long long fit = (0LL + height + spacing) / step;
    placement.visible = static_cast<int>(std::max(0LL, std::min<long long>(fit, lineCount)));
    const long long rest = 0LL + height + spacing - step * placement.visible;
    // With only two lines in that box the rest is 54 - 36 = 18, so the start is 9 for middle and
    // 18 for bottom. Middle wins when both flags are set.
    if (flags & kTextMiddle)
        placement.start = Saturate(rest / 2);
    else if (flags & kTextBottom)
        placement.start = Saturate(rest);
    return placement;
}

int TextBoxLineTop(const TextBoxPlacement& placement, int index)
{
    return Saturate(0LL + placement.start + 1LL * index * placement.step);
}

bool TextBoxLineShown(int top, int size, int height)
{
    return top >= 0 && 0LL + top + size <= height;
}

int TextBoxLineLeft(int width, int size, int bytes, unsigned flags)
{
    // Five bytes at size 16 use 40 pixels: in width 100 the offset is 30 centred and 60 to the
    // right. Under either flag a line wider than the box gets a negative offset.
    const long long used = 1LL * (size / 2) * bytes;
    if (flags & kTextCentre)
        return Saturate((width - used) / 2);
    if (flags & kTextRight)
        return Saturate(width - used);
    return 0;
}
