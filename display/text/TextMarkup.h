#pragma once
// The inline markup of rich text: "~C" and a digit choose a colour of the display's table,
// "~F" and a digit a font style, "~~" is a literal tilde. Parsing strips the markup and records
// each tag with its position in the stripped text.
#include <cstddef>

constexpr int kMaxTextTags = 99;            // the table's last entry holds the end mark
constexpr int kTagTableSize = kMaxTextTags + 1;
constexpr int kTagFontFlag = 0x100;         // a tag value 0x100 + style sets the font style
constexpr size_t kRichTextBytes = 1200;     // stripped text of a rich text box, with its end

// The tags of the last parsed text: their positions in the stripped text, in order, with -1
// after the last; their values (a colour index, or kTagFontFlag | style); their count; and the
// current colour index of a rich-text walk (0 after parsing). Text runs on one thread.
extern int s_TagPositions[kTagTableSize];
extern int s_TagValues[kTagTableSize];
extern int s_nTagCount;
extern int s_nTagColor;

// Strips the markup of in into out (at most outSize bytes with the end; a double-byte
// character is never cut), recording the tags. A tilde followed by anything else, and a colour
// or font sequence cut off by the end of the text, are copied as they stand; tags past
// kMaxTextTags are stripped but not recorded.
void ParseTextTags(const char* in, char* out, size_t outSize);
void ParseTextTagsW(const wchar_t* in, wchar_t* out, size_t outSize);
