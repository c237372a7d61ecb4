/*
 * Walks the text in a flat loop that counts open elements, so measuring the depth costs no stack.
 * Text over the limit never reaches TinyXML's parser. Both failures end with an empty document and
 * its error set.
 */
#include "reflection/ArchiveDocument.h"

#include <cstring>

namespace {

// The character after the end marker, or null when the text ends first.
const char* After(const char* p, const char* marker)
{
    const char* found = std::strstr(p, marker);
    return found ? found + std::strlen(marker) : nullptr;
}

bool StartsWith(const char* p, const char* prefix)
{
    return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

// Past the '>' of a start tag, with whether it closed itself; null when the text ends first.
const char* PastStartTag(const char* p, bool& selfClosing)
{
    char quote = 0;
    char previous = 0;
    for (++p; *p; ++p) {
        if (quote) {
            if (*p == quote)
                quote = 0;
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == '>') {
            selfClosing = previous == '/';
            return p + 1;
        }
        previous = *p;
    }
    return nullptr;
}

} // namespace

bool XmlNestsDeeperThan(const char* text, int limit)
{
    int depth = 0;
    const char* p = text;
    // An unterminated construct makes p null and ends the scan with false, leaving TinyXML to
    // judge the text.
    while (p && *p) {
        if (*p != '<') {
            // Comments and CDATA are tested before the plain "<!" case, which would stop at a '>'
            // inside them.
            ++p;
        } else if (StartsWith(p, "<!--")) {
            p = After(p + 4, "-->");
        } else if (StartsWith(p, "<![CDATA[")) {
            p = After(p + 9, "]]>");
        } else if (StartsWith(p, "<?")) {
            p = After(p + 2, "?>");
        } else if (StartsWith(p, "<!")) {
            p = After(p + 2, ">");
        } else if (StartsWith(p, "</")) {
            if (depth > 0)
                --depth;
            p = After(p + 2, ">");
        } else {
            bool selfClosing = false;
            p = PastStartTag(p, selfClosing);
            // With limit 2, a third open element returns true; a self-closing one there is not
            // counted.
            if (p && !selfClosing && ++depth > limit)
                return true;
        }
    }
    return false;
}

const char* ArchiveDocument::Parse(const char* text, TiXmlParsingData* data,
                                   TiXmlEncoding encoding)
{
    Clear();
    if (text && XmlNestsDeeperThan(text, kMaxNestingDepth)) {
        // SetError keeps an error already set, so an earlier one must go first.
        ClearError();
        SetError(TIXML_ERROR_PARSING_ELEMENT, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return nullptr;
    }
    const char* end = TiXmlDocument::Parse(text, data, encoding);
    if (Error())
        Clear();
    return end;
}
