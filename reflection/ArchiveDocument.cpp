#include "reflection/ArchiveDocument.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/Vfs.h"

namespace {

// Archive files larger than this are refused rather than read into memory whole.
constexpr long kMaxArchiveFileSize = 256L * 1024L * 1024L;

const char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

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

const char* AfterByteOrderMark(const char* text)
{
    const size_t length = sizeof kUtf8ByteOrderMark - 1;
    return text && std::strncmp(text, kUtf8ByteOrderMark, length) == 0 ? text + length : text;
}

// The whole file, ended by a zero byte, in memory that the caller frees; null when it cannot
// be read.
char* ReadWholeFile(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return nullptr;
    const long size = std::ftell(file);
    if (size < 0 || size > kMaxArchiveFileSize || std::fseek(file, 0, SEEK_SET) != 0)
        return nullptr;
    char* text = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
    if (!text)
        return nullptr;
    if (std::fread(text, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
        std::free(text);
        return nullptr;
    }
    text[size] = 0;
    return text;
}

} // namespace

bool ArchiveDocument::LoadArchiveFile(const char* fileName)
{
    if (is_using_vfs())
        return LoadFile(fileName, TIXML_DEFAULT_ENCODING);
    return LoadFromDisk(fileName);
}

bool ArchiveDocument::LoadFromDisk(const char* fileName)
{
    SetValue(fileName ? fileName : "");
    Clear();
    ClearError();
    std::FILE* file = fileName ? std::fopen(fileName, "rb") : nullptr;
    char* text = file ? ReadWholeFile(file) : nullptr;
    if (file)
        std::fclose(file);
    if (!text) {
        SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    Parse(text, nullptr, TIXML_DEFAULT_ENCODING);
    std::free(text);
    return !Error();
}

const char* ArchiveDocument::Parse(const char* text, TiXmlParsingData* data, TiXmlEncoding)
{
    Clear();
    WhiteSpaceKept whiteSpaceKept;
    const char* end = TiXmlDocument::Parse(AfterByteOrderMark(text), data, TIXML_ENCODING_LEGACY);
    if (Error())
        Clear();
    return end;
}
