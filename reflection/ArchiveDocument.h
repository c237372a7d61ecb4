#pragma once
// The document of an XML archive: a TinyXML document that keeps every byte of the texts it
// reads and no half-built tree.
// - TinyXML condenses white space in texts by default, so a saved " a  b" would read back as
//   "a b"; an archive's values are read with white space kept as it stands. (A text that is
//   nothing but white space is saved as a CDATA section, which TinyXML keeps; XmlArchive.cpp.)
// - A text that fails to parse (one nested too deep among them, module/XmlLoader.h) leaves the
//   document empty with its error.
#include <tinyxml.h>

class ArchiveDocument : public TiXmlDocument {
public:
    explicit ArchiveDocument(const char* name) : TiXmlDocument(name) {}

    const char* Parse(const char* text, TiXmlParsingData* data = nullptr,
                      TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING) override;
};
