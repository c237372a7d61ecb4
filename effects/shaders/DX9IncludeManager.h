#pragma once
// The include handler of every shader compilation: an #include names a file in the folder
// "Shaders" beside the host executable, whatever folder the including shader lies in, and
// nested includes are resolved the same way. The handler makes that folder current while it
// opens the file and gives the previous current directory back on every way out.
#include <windows.h>
#include <d3dx9.h>

class CDX9IncludeManager final : public ID3DXInclude {
public:
    // Reads the whole file into a buffer of its own, NUL-terminated; *bytes excludes the NUL.
    // E_FAIL when the file cannot be found, opened or read, or the folder cannot be made
    // current; E_OUTOFMEMORY when the buffer cannot be had.
    STDMETHOD(Open)(D3DXINCLUDE_TYPE includeType, const char* fileName, const void* parentData,
                    const void** data, UINT* bytes) override;
    // Frees a buffer that Open gave (nothing for null).
    STDMETHOD(Close)(const void* data) override;

    // The folder in which includes are found: the executable's folder with "Shaders" appended.
    // False when the executable's path or the folder does not fit in MAX_PATH characters.
    static bool ShaderFolder(wchar_t (&folder)[MAX_PATH]);
};
