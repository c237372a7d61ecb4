#pragma once
// The include handler of every shader compilation: an #include names a file in the folder
// "Shaders" beside the host executable, whatever folder the including shader lies in, and
// nested includes are resolved the same way. The handler makes that folder current while it
// opens the file and gives the previous current directory back on every way out.
//
// One handler serves one compilation and keeps the files it has handed out and not yet taken
// back: a file that includes itself, or two that include each other, would otherwise nest
// without end. A file already open (however its name is spelt) is refused, and so is a nesting
// deeper than kMaxDepth; the compilation then fails on that include.
#include <windows.h>
#include <d3dx9.h>

#include "module/FileIdentity.h"

class CDX9IncludeManager final : public ID3DXInclude {
public:
    // Includes open at once, the outermost one included.
    static constexpr size_t kMaxDepth = 32;

    CDX9IncludeManager() = default;
    CDX9IncludeManager(const CDX9IncludeManager&) = delete;
    CDX9IncludeManager& operator=(const CDX9IncludeManager&) = delete;

    // Reads the whole file into a buffer of its own, NUL-terminated; *bytes excludes the NUL.
    // E_FAIL when the file cannot be found, opened or read, when it is open already or the
    // nesting is kMaxDepth deep, or when the folder cannot be made current; E_OUTOFMEMORY when
    // the buffer cannot be had.
    STDMETHOD(Open)(D3DXINCLUDE_TYPE includeType, const char* fileName, const void* parentData,
                    const void** data, UINT* bytes) override;
    // Frees a buffer that Open gave (nothing for null); its file counts as closed again.
    STDMETHOD(Close)(const void* data) override;

    // The folder in which includes are found: the executable's folder with "Shaders" appended.
    // False when the executable's path or the folder does not fit in MAX_PATH characters.
    static bool ShaderFolder(wchar_t (&folder)[MAX_PATH]);

    // Files handed out and not closed yet.
    size_t OpenCount() const { return m_openCount; }

private:
    // A file whose identity cannot be told is compared with none; the depth bound still ends
    // a nesting that never closes.
    struct OpenInclude {
        const void* data = nullptr;
        bool known = false;
        FileIdentity file;
    };

    bool IsOpen(const FileIdentity& file) const;

    // A fixed table: the handler allocates nothing but the buffers it hands out.
    OpenInclude m_open[kMaxDepth];
    size_t m_openCount = 0;
};
