// TiXmlDocument::LoadFile(const char*, TiXmlEncoding) for the module: when the host's virtual
// file system is on, the document is read through it; otherwise from disk as TinyXML does.
// TinyXML's own definition is weakened at build time so that this one is linked.
#include <tinyxml.h>

#include <windows.h>
#include <cstdio>
#include <cstdlib>

#include "TextConversion.h"
#include "../host/Vfs.h"

namespace {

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

} // namespace

bool TiXmlDocument::LoadFile(const char* filename, TiXmlEncoding encoding)
{
    value = filename ? filename : "";
    if (is_using_vfs())
        return LoadThroughVfs(*this, filename, encoding);

    std::FILE* file = filename ? std::fopen(filename, "rb") : nullptr;
    if (!file) {
        SetError(TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    bool result = LoadFile(file, encoding);
    std::fclose(file);
    return result;
}
