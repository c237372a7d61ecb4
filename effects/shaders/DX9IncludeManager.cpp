/*
 * Reads shader includes for the D3DX compiler and tracks those still open. Open clears its
 * outputs, tests the arguments and the depth, enters the shader folder, then opens, identifies,
 * measures and reads the file; only a complete read adds an entry to m_open. Close removes the
 * entry and frees the buffer. The first m_openCount entries are the live ones, in order of
 * opening, and IsOpen searches just these.
 */
#include "DX9IncludeManager.h"

#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "../host/Vfs.h"

namespace {

// An include larger than this is no shader source; its size is refused.
constexpr long kMaxIncludeSize = 16 * 1024 * 1024;

// Makes a folder current for its lifetime and gives the previous directory back.
class CurrentDirectoryScope {
public:
    bool Enter(const wchar_t* folder)
    {
        // With too small a buffer the call returns the size needed, terminator included, so a
        // result of MAX_PATH or more means that m_saved holds no usable path.
        DWORD length = GetCurrentDirectoryW(MAX_PATH, m_saved);
        // A directory that could not be remembered could not be restored.
        if (length == 0 || length >= MAX_PATH)
            return false;
        m_saved[length] = L'\0';
        m_entered = SetCurrentDirectoryW(folder) != FALSE;
        return m_entered;
    }
    ~CurrentDirectoryScope()
    {
        if (m_entered)
            SetCurrentDirectoryW(m_saved);
    }

private:
    wchar_t m_saved[MAX_PATH] = {};
    bool m_entered = false;
};

class FileScope {
public:
    explicit FileScope(std::FILE* file) : m_file(file) {}
    ~FileScope()
    {
        if (m_file)
            std::fclose(m_file);
    }
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;
    std::FILE* Get() const { return m_file; }

private:
    std::FILE* m_file;
};

// The size of an open file, or -1 when it cannot be told or is beyond any shader source.
long FileSize(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(file);
    // The seek back to the start matters to Open, which reads from the current position.
    if (size < 0 || size > kMaxIncludeSize || std::fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return size;
}

} // namespace

bool CDX9IncludeManager::ShaderFolder(wchar_t (&folder)[MAX_PATH])
{
    wchar_t executable[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, executable, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    wchar_t directory[MAX_PATH] = {};
    PathGetFileDirW(directory, executable);
    const wchar_t kShaders[] = L"Shaders";
    size_t used = wcsnlen(directory, MAX_PATH);
    // "Shaders" adds 7 characters and a terminator: 252 used gives 259 and fits, 253 gives 260 and
    // is refused. No separator is inserted, so directory has to end with one.
    if (used + wcslen(kShaders) >= MAX_PATH)
        return false;
    std::wmemcpy(folder, directory, used);
    std::wmemcpy(folder + used, kShaders, wcslen(kShaders) + 1);
    return true;
}

HRESULT CDX9IncludeManager::Open(D3DXINCLUDE_TYPE, const char* fileName, const void*,
                                 const void** data, UINT* bytes)
{
    if (data)
        *data = nullptr;
    if (bytes)
        *bytes = 0;
    if (!fileName || !*fileName || !data || !bytes)
        return E_FAIL;
    if (m_openCount >= kMaxDepth)
        return E_FAIL;
    wchar_t folder[MAX_PATH];
    if (!ShaderFolder(folder))
        return E_FAIL;

    // Declared before the file, so it is destroyed after it: on each return the file closes first,
    // then the directory is restored.
    CurrentDirectoryScope directory;
    if (!directory.Enter(folder))
        return E_FAIL;
    FileScope file(std::fopen(fileName, "rb"));
    if (!file.Get())
        return E_FAIL;
    FileIdentity identity;
    // The handle still belongs to the FILE, and FileScope closes both.
    const bool known = FileIdentityOf(
        reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file.Get()))), identity);
    if (known && IsOpen(identity))
        return E_FAIL;
    long size = FileSize(file.Get());
    if (size < 0)
        return E_FAIL;
    // The extra byte holds the terminator and keeps the request above zero for an empty file, so
    // null can only mean a failed allocation.
    char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
    if (!buffer)
        return E_OUTOFMEMORY;
    if (std::fread(buffer, 1, static_cast<size_t>(size), file.Get()) != static_cast<size_t>(size)) {
        std::free(buffer);
        return E_FAIL;
    }
    buffer[size] = '\0';
    m_open[m_openCount].data = buffer;
    m_open[m_openCount].known = known;
    m_open[m_openCount].file = identity;
    ++m_openCount;
    *data = buffer;
    *bytes = static_cast<UINT>(size);
    return S_OK;
}

HRESULT CDX9IncludeManager::Close(const void* data)
{
    if (!data)
        return S_OK;
    OpenInclude* end = m_open + m_openCount;
    OpenInclude* found = std::find_if(
        m_open, end, [data](const OpenInclude& open) { return open.data == data; });
    if (found != end) {
        // Closes the gap so that live entries stay contiguous: removing entry 1 of 3 moves entry 2
        // into its place and leaves a count of 2.
        std::copy(found + 1, end, found);
        --m_openCount;
    }
    std::free(const_cast<void*>(data));
    return S_OK;
}

bool CDX9IncludeManager::IsOpen(const FileIdentity& file) const
{
    return std::any_of(m_open, m_open + m_openCount, [&file](const OpenInclude& open) {
        return open.known && open.file == file;
    });
}
