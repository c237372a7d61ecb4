/*
 * Splits marked-up text into plain text and a table of tags, with one template for narrow and wide
 * characters. Parse empties the table, adds tags as it meets them, and closes the list with -1 on
 * both ways out. Each parse overwrites the shared table, so its entries must be used before the
 * next one.
 */
#include "TextMarkup.h"

#include <cwchar>

int s_TagPositions[kTagTableSize] = {-1};
int s_TagValues[kTagTableSize] = {};
int s_nTagCount = 0;
int s_nTagColor = 0;

namespace {

bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

void BeginTags()
{
    s_nTagCount = 0;
    s_nTagColor = 0;
    s_TagPositions[0] = -1;
}

void AddTag(int position, int value)
{
    // Leaves the last entry free, so EndTags stays inside the table even at 99 tags.
    if (s_nTagCount >= kMaxTextTags)
        return;
    s_TagPositions[s_nTagCount] = position;
    s_TagValues[s_nTagCount] = value;
    ++s_nTagCount;
}

void EndTags()
{
    s_TagPositions[s_nTagCount] = -1;
}

// The value of a tag of kind 'C' or 'F' whose character is d (taken as signed, minus '0').
int TagValue(wchar_t kind, int d)
{
    // C3 gives 3 and F2 gives 0x102. The character is not tested for being a digit: 'A' gives 17.
    const int value = d - '0';
    return kind == L'F' ? (value | kTagFontFlag) : value;
}

int SignedUnit(char c) { return static_cast<signed char>(c); }
int SignedUnit(wchar_t c) { return static_cast<int>(static_cast<unsigned short>(c)); }

// Where narrow text cut after n bytes, before `next`, must end so that no double-byte
// character loses its trail byte. Wide text is cut anywhere.
size_t CutPoint(const char* out, size_t n, char next)
{
    // The scan starts at the front because a trail byte can also have a lead value, so the last
    // bytes alone do not show where a character begins.
    const auto* u = reinterpret_cast<const unsigned char*>(out);
    size_t i = 0;
    while (i < n) {
        if (IsLead(u[i]) && i + 1 < n && IsTrail(u[i + 1]))
            i += 2;
        else if (IsLead(u[i]) && i + 1 == n && IsTrail(static_cast<unsigned char>(next)))
            return i;
        else
            i += 1;
    }
    return n;
}
size_t CutPoint(const wchar_t*, size_t n, wchar_t) { return n; }

template <typename Char>
void Parse(const Char* in, Char* out, size_t outSize)
{
    static const Char kEmpty[1] = {0};
    BeginTags();
    if (!out || outSize == 0) {
        EndTags();
        return;
    }
    size_t n = 0;
    const size_t room = outSize - 1;
    const Char* p = in ? in : kEmpty;
    while (*p) {
        // Testing p[2] keeps the step of 3 from passing the closing zero. The position is the
        // output length so far: "ab~C1c" records 2.
        if (p[0] == '~' && (p[1] == 'C' || p[1] == 'F') && p[2]) {
            AddTag(static_cast<int>(n), TagValue(static_cast<wchar_t>(p[1]), SignedUnit(p[2])));
            p += 3;
            continue;
        }
        const bool literalTilde = p[0] == '~' && p[1] == '~';
        // Tags are handled before this test, so one that directly follows the last character that
        // fits is still recorded.
        if (n == room) {
            n = CutPoint(out, n, literalTilde ? Char('~') : p[0]);
            break;
        }
        out[n++] = literalTilde ? Char('~') : p[0];
        p += literalTilde ? 2 : 1;
    }
    out[n] = 0;
    EndTags();
}

} // namespace

void ParseTextTags(const char* in, char* out, size_t outSize)
{
    Parse(in, out, outSize);
}

void ParseTextTagsW(const wchar_t* in, wchar_t* out, size_t outSize)
{
    Parse(in, out, outSize);
}
