/*
 * Turns comma-separated text into floats in two ways. The fixed-count parsers share one routine
 * that cuts the caller's buffer at the commas and stores values as it goes, so a failure can leave
 * partial output. The list parser works on its own copy and hands over its values only after the
 * whole list has passed.
 */
#include "FloatParse.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kFieldBuffer = 100;     // ParseFloat2/4: fields up to 99 characters
constexpr size_t kListFieldLimit = 20;   // ParseFloatList: fields up to 19 characters

// Reads `count` values from the comma-separated fields of `text`, splitting it in place.
bool ParseFloatFields(char* text, float* out, int count)
{
    if (!text)
        return false;
    char* cursor = text;
    for (int i = 0; i < count; ++i) {
        // Skips runs of commas, so ",,1,2" yields 1 and 2.
        while (*cursor == ',')
            ++cursor;
        if (!*cursor)
            return false;
        char* end = std::strchr(cursor, ',');
        // Found before the comma is overwritten; after the last field it rests on the terminator,
        // which makes a further iteration fail.
        char* next = end ? end + 1 : cursor + std::strlen(cursor);
        if (end)
            *end = 0;
        size_t length = std::strlen(cursor);
        // The copy needs a byte for the terminator, hence the limit of 99 characters.
        if (length >= kFieldBuffer)
            return false;
        char field[kFieldBuffer];
        std::memcpy(field, cursor, length + 1);
        out[i] = static_cast<float>(std::atof(field));
        cursor = next;
    }
    return true;
}

float ConvertListField(const std::string& text, size_t start, size_t end)
{
    // atof reads the leading number and ignores the rest: "1.5x" gives 1.5, and text without a
    // number gives 0.
    return static_cast<float>(std::atof(text.substr(start, end - start).c_str()));
}

} // namespace

bool ParseFloat2(char* text, float out[2]) { return ParseFloatFields(text, out, 2); }
bool ParseFloat4(char* text, float out[4]) { return ParseFloatFields(text, out, 4); }

bool ParseFloatList(const char* text, std::vector<float>& out)
{
    if (!text)
        return false;
    std::string list(text);
    if (list.empty())
        return false;
    // Collected apart from out, so an overlong later field leaves out untouched.
    std::vector<float> values;
    size_t start = 0;
    size_t p = list.find(',');
    while (p != std::string::npos && p != 0) {
        if (p - start >= kListFieldLimit)
            return false;
        values.push_back(ConvertListField(list, start, p));
        start = p + 1;
        p = list.find(',', start);
    }
    if (list.size() - start >= kListFieldLimit)
        return false;
    // The last field has no comma after it. After a trailing comma it is empty, so "1,2," gives 1,
    // 2 and 0.
    values.push_back(ConvertListField(list, start, list.size()));
    out.insert(out.end(), values.begin(), values.end());
    return true;
}
