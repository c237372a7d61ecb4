// The module's replacements of two TinyXML definitions (XmlLoader.h): the file loader, which
// reads through the host's virtual file system when it is on, and the element parser, which
// bounds how deep elements nest. cmake/Dependencies.cmake weakens TinyXML's loader and renames
// its element parser so that these are the ones linked.
#include "XmlLoader.h"

#include <tinyxml.h>

#include <windows.h>
#include <cstdio>
#include <cstdlib>

#include "TextConversion.h"
#include "../host/Vfs.h"

// TinyXML's own element parser, renamed at build time. Member functions of this toolchain take
// their object in ECX, as thiscall does.
extern "C" const char* __attribute__((thiscall))
tinyxml_element_parse_unbounded(TiXmlElement* element, const char* p, TiXmlParsingData* data,
                                TiXmlEncoding encoding);

namespace {

// How many element parses are under way: the nesting depth of the element being parsed.
int g_elementDepth = 0;

struct ElementDepth {
    ElementDepth() { ++g_elementDepth; }
    ~ElementDepth() { --g_elementDepth; }
    ElementDepth(const ElementDepth&) = delete;
    ElementDepth& operator=(const ElementDepth&) = delete;
};

// Files larger than this are not XML resources of ours; their size is refused.
constexpr int kMaxXmlFileSize = 64 * 1024 * 1024;

wchar_t g_loaderName[kConversionBufferSize];

bool LoadThroughVfs(TiXmlDocument& document, const char* name, TiXmlEncoding encoding)
{
    VFS* vfs = get_vfs();
    if (!vfs || !name)
        return false;
    if (MultiByteToWideChar(CP_ACP, 0, name, -1, g_loaderName, kConversionBufferSize) == 0)
        return false;
    unsigned handle = vfs->OpenFile(g_loaderName);
    if (!handle)
        return false;

    bool result = false;
    int size = vfs->GetFileSize(handle);
    if (size > 0 && size <= kMaxXmlFileSize) {
        char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
        unsigned bytesRead = 0;
        if (buffer && vfs->ReadFile(handle, buffer, static_cast<unsigned>(size), &bytesRead) &&
            bytesRead <= static_cast<unsigned>(size)) {
            buffer[bytesRead] = 0;
            document.Clear();
            document.ClearError();
            document.Parse(buffer, nullptr, encoding);
            result = !document.Error();
        }
        std::free(buffer);
    }
    if (!vfs->CloseFile(handle))
        std::printf("VFS Close File Failed in tinyxml!\n");
    return result;
}

bool LoadFromDisk(TiXmlDocument& document, const char* name, TiXmlEncoding encoding)
{
    std::FILE* file = name ? std::fopen(name, "rb") : nullptr;
    if (!file) {
        document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr,
                          TIXML_ENCODING_UNKNOWN);
        return false;
    }
    bool result = document.LoadFile(file, encoding);
    std::fclose(file);
    return result;
}

} // namespace

bool TiXmlDocument::LoadFile(const char* filename, TiXmlEncoding encoding)
{
    value = filename ? filename : "";
    bool loaded = is_using_vfs() ? LoadThroughVfs(*this, filename, encoding)
                                 : LoadFromDisk(*this, filename, encoding);
    // Whatever TinyXML built before it met an error is of no use to anyone.
    if (!loaded)
        Clear();
    return loaded;
}

const char* TiXmlElement::Parse(const char* p, TiXmlParsingData* data, TiXmlEncoding encoding)
{
    if (g_elementDepth >= kMaxXmlNestingDepth) {
        if (TiXmlDocument* document = GetDocument())
            document->SetError(TIXML_ERROR_PARSING_ELEMENT, p, data, encoding);
        return nullptr;
    }
    ElementDepth depth;
    return tinyxml_element_parse_unbounded(this, p, data, encoding);
}
