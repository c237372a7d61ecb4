#include "reflection/ArchiveDocument.h"

namespace {

// TinyXML's switch is process-wide; it is turned back as it was when the parse ends.
class WhiteSpaceKept {
public:
    WhiteSpaceKept() : m_condensed(TiXmlBase::IsWhiteSpaceCondensed())
    {
        TiXmlBase::SetCondenseWhiteSpace(false);
    }
    ~WhiteSpaceKept() { TiXmlBase::SetCondenseWhiteSpace(m_condensed); }
    WhiteSpaceKept(const WhiteSpaceKept&) = delete;
    WhiteSpaceKept& operator=(const WhiteSpaceKept&) = delete;

private:
    bool m_condensed;
};

} // namespace

const char* ArchiveDocument::Parse(const char* text, TiXmlParsingData* data,
                                   TiXmlEncoding encoding)
{
    Clear();
    WhiteSpaceKept whiteSpaceKept;
    const char* end = TiXmlDocument::Parse(text, data, encoding);
    if (Error())
        Clear();
    return end;
}
