#pragma once
// The document of an XML archive: a TinyXML document that keeps every byte of the texts it
// reads and no half-built tree.
// - TinyXML condenses white space in texts by default, so a saved " a  b" would read back as
//   "a b"; an archive's values are read with white space kept as it stands. (A text that is
//   nothing but white space is saved as a CDATA section, which TinyXML keeps; XmlArchive.cpp.)
// - Values are bytes: strings hold code-page text (GBK in the game) whatever encoding the file
//   declares. Read as UTF-8, a byte from 0xE0 up starts a sequence of three or four bytes, and
//   at the end of a value that sequence takes the '<' of the end tag with it, so the whole
//   file would fail. The text is read byte by byte, as TinyXML reads a file without a
//   declaration; a leading UTF-8 byte-order mark is passed over.
// - From disk the file's bytes are parsed as they stand, as the read through the host's file
//   system does: TinyXML's own file loader turns every carriage return into a line feed, which
//   would change a value kept in a CDATA section.
// - A text that fails to parse (one nested too deep among them, module/XmlLoader.h) leaves the
//   document empty with its error.
#include <tinyxml.h>

class ArchiveDocument : public TiXmlDocument {
public:
    explicit ArchiveDocument(const char* name) : TiXmlDocument(name) {}

    // Loads fileName through the host's file system when that is in use (TiXmlDocument's
    // LoadFile, module/XmlLoader.h), from disk otherwise; true when the text parsed.
    bool LoadArchiveFile(const char* fileName);

    const char* Parse(const char* text, TiXmlParsingData* data = nullptr,
                      TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING) override;

private:
    bool LoadFromDisk(const char* fileName);
};
