#pragma once
// The document of an XML archive: a TinyXML document that keeps no half-built tree. A text
// that fails to parse (one nested too deep among them, module/XmlLoader.h) leaves the document
// empty with its error.
#include <tinyxml.h>

class ArchiveDocument : public TiXmlDocument {
public:
    explicit ArchiveDocument(const char* name) : TiXmlDocument(name) {}

    const char* Parse(const char* text, TiXmlParsingData* data = nullptr,
                      TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING) override;
};
