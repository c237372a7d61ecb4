#pragma once
// The document of an XML archive: a TinyXML document that refuses what it cannot hold safely.
// TinyXML parses (and later deletes and prints) nested elements recursively, so a file nested
// deeper than any archive would be exhausts the stack; such a text is refused before parsing.
// A text that fails to parse leaves no half-built tree behind: the document is emptied and
// keeps the error.
#include <tinyxml.h>

class ArchiveDocument : public TiXmlDocument {
public:
    // Far deeper than any object tree the host saves, and far from the stack's limit.
    static constexpr int kMaxNestingDepth = 256;

    explicit ArchiveDocument(const char* name) : TiXmlDocument(name) {}

    const char* Parse(const char* text, TiXmlParsingData* data = nullptr,
                      TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING) override;
};

// Whether the elements of text nest deeper than limit. Comments, CDATA sections, declarations
// and quoted attribute values are skipped as TinyXML skips them.
bool XmlNestsDeeperThan(const char* text, int limit);
