#include "reflection/ArchiveDocument.h"

const char* ArchiveDocument::Parse(const char* text, TiXmlParsingData* data,
                                   TiXmlEncoding encoding)
{
    Clear();
    const char* end = TiXmlDocument::Parse(text, data, encoding);
    if (Error())
        Clear();
    return end;
}
