#pragma once
// XML texts for the nesting bound (module/XmlLoader.h): elements nested far deeper than
// TinyXML's recursive parser survives, each behind one of the forms that are no element and
// that a scan for tags could misread. Every loader of the module must refuse each of them
// cleanly, while documents that are merely large, or nested up to the bound, still load.
#include <string>
#include <vector>

#include "module/XmlLoader.h"

namespace xml_test {

// Far past the stack of any thread: without the bound the process dies.
constexpr int kDeepNesting = 100000;

inline std::string Repeat(const std::string& chunk, int count)
{
    std::string text;
    text.reserve(chunk.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        text += chunk;
    return text;
}

// Elements nested `depth` levels deep, closed or left open.
inline std::string Nested(int depth, bool closed = true)
{
    return Repeat("<a>", depth) + (closed ? Repeat("</a>", depth) : std::string());
}

struct DeepXmlCase {
    const char* form;
    std::string text;
};

// rootStart opens the loader's root element (with whatever the loader needs inside it first);
// each case puts one form before that root or inside it, then the deep run.
inline std::vector<DeepXmlCase> DeepXmlCases(const std::string& rootStart)
{
    const std::string deep = Nested(kDeepNesting, false);
    const std::string deepClosed = Nested(kDeepNesting, true);
    return {
        {"bare", rootStart + deep},
        {"closed again", rootStart + deepClosed},
        {"declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + rootStart + deep},
        {"declaration with a quoted '>'", "<?xml version='>' ?>" + rootStart + deep},
        {"processing instruction", "<?x>" + rootStart + deep},
        {"processing instruction inside", rootStart + "<?x>" + deep},
        {"comment holding tags", "<!-- <a><a></a> -->" + rootStart + deep},
        {"comment inside", rootStart + "<!-- -> > -- -->" + deep},
        {"CDATA", rootStart + "<![CDATA[<a></a> ]] > ]]>" + deep},
        {"DOCTYPE", "<!DOCTYPE root SYSTEM \"root.dtd\">" + rootStart + deep},
        {"text", rootStart + "text with > and &amp; in it" + deep},
        {"attribute values holding markup", rootStart + "<b x=\"<a>\" y='>'/>" + deep},
        {"unknown markup", rootStart + "<!x> <-y>" + deep},
    };
}

// Documents that must still load: wide rather than deep, and tags inside what is no element.
inline std::vector<DeepXmlCase> WideXmlCases(const std::string& rootStart, const std::string& rootEnd)
{
    return {
        {"many siblings", rootStart + Repeat("<a/>", kDeepNesting) + rootEnd},
        {"many closed siblings", rootStart + Repeat("<a><b/></a>", kDeepNesting / 2) + rootEnd},
        {"tags in comments", rootStart + Repeat("<!-- <a> -->", kDeepNesting) + rootEnd},
        {"tags in CDATA", rootStart + "<![CDATA[" + Repeat("<a>", kDeepNesting) + "]]>" + rootEnd},
        {"tags in attribute values",
         rootStart + "<b x=\"" + Repeat("&lt;a&gt;", kDeepNesting) + "\"/>" + rootEnd},
    };
}

} // namespace xml_test
