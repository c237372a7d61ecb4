#pragma once
// Wrapping, measuring and the placement of lines in a text box. Widths count bytes: a
// single-byte character is half the text size wide, a double-byte character the whole size.
#include <string>
#include <vector>

// Longest line the wrapper builds, in bytes (its line buffer holds one more for the end).
constexpr int kMaxWrapLineBytes = 9999;

// The lines of the last wrap (built at load); the box and measuring operations read them right
// after wrapping.
std::vector<std::string>& WrapLines();

// Bytes of the character that starts at text: 2 for a lead byte 0x81-0xFE followed by a trail
// byte 0x40-0x7E or 0x80-0xFE, else 1.
int WrapCharBytes(const char* text);

// Wraps text into lines of at most maxWidth / (size / 2) bytes, breaking at newlines (which are
// dropped) and between characters, never inside a double-byte one. The lines replace *lines;
// the result is size x lines + spacing x (lines - 1). With size <= 0 or a budget below two
// bytes nothing is wrapped: false, *lines and *height untouched. Size 1 (no half width) and
// budgets past the line buffer wrap at kMaxWrapLineBytes. A null text wraps as the empty text.
bool WrapTextLines(const char* text, int maxWidth, int size, int spacing,
                   std::vector<std::string>* lines, int* height);

// Where the lines of a text box go. Nothing is placed when the step (size + spacing) is not
// positive.
struct TextBoxPlacement {
    int visible = 0;   // lines placed, from the first
    int start = 0;     // vertical offset of the first line
    int step = 0;      // size + spacing
};
TextBoxPlacement PlaceTextBox(int lineCount, int height, int size, int spacing, unsigned flags);
// Offset of line i from the box's top; whether it lies wholly inside the box.
int TextBoxLineTop(const TextBoxPlacement& placement, int index);
bool TextBoxLineShown(int top, int size, int height);
// Left offset of a line of `bytes` bytes under the alignment flags.
int TextBoxLineLeft(int width, int size, int bytes, unsigned flags);

// Text flags of the text operations.
constexpr unsigned kTextCentre = 0x01;
constexpr unsigned kTextRight = 0x02;
constexpr unsigned kTextMiddle = 0x04;
constexpr unsigned kTextBottom = 0x08;
constexpr unsigned kTextOutlinedSmall = 0x20;
