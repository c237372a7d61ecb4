// The stand-in common library's virtual file system: files held in memory, filled by tests.
#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>
#include <string>
#include <vector>
#include "../include/HarnessControl.h"

namespace {

std::wstring NormalisePath(const wchar_t* path)
{
    std::wstring p = path ? path : L"";
    for (auto& c : p)
        c = c == L'/' ? L'\\' : static_cast<wchar_t>(towlower(c));
    while (p.size() > 2 && p[0] == L'.' && p[1] == L'\\')
        p.erase(0, 2);
    return p;
}

struct OpenFileState {
    std::wstring path;
    unsigned position = 0;
};

// Files live in one map and open handles in another, each handle with its own position, so one
// file can be open twice. Directory, mount, rename and write calls just report failure.
class MemoryVfs : public VFS {
public:
    bool Mount(const wchar_t*) override { return false; }
    bool Unmount(const wchar_t*) override { return false; }
    bool AddSearchPath(const wchar_t*) override { return false; }
    bool RemoveSearchPath(const wchar_t*) override { return false; }
    bool FileExists(const wchar_t* path) override { return files.count(NormalisePath(path)) != 0; }
    bool DirectoryExists(const wchar_t*) override { return false; }
    bool CreateDir(const wchar_t*) override { return false; }
    bool RemoveFile(const wchar_t* path) override { return files.erase(NormalisePath(path)) != 0; }
    bool RenameFile(const wchar_t*, const wchar_t*) override { return false; }
    unsigned GetFileCount() override { return static_cast<unsigned>(files.size()); }
    const wchar_t* GetFileName(unsigned index) override
    {
        if (index >= files.size())
            return nullptr;
        auto it = files.begin();
        // Index order is the sorted order of the normalised paths, so adding or removing a file
        // can shift later indexes.
        std::advance(it, index);
        return it->first.c_str();
    }
    bool Flush() override { return true; }

    unsigned OpenFile(const wchar_t* path) override
    {
        ++openCount;
        std::wstring p = NormalisePath(path);
        if (!files.count(p))
            return 0;
        // Handles start at 1 because 0 reports failure. VfsClear leaves the counter alone, so a
        // handle from before it does not match a later one.
        unsigned handle = nextHandle++;
        open[handle] = {p, 0};
        return handle;
    }
    bool CloseFile(unsigned handle) override
    {
        // The handle is gone even when failClose makes the call report failure, so a forced
        // failure adds no open handle to the count.
        bool known = open.erase(handle) != 0;
        return known && !failClose;
    }
    bool ReadFile(unsigned handle, void* buffer, unsigned size, unsigned* bytesRead) override
    {
        if (bytesRead)
            *bytesRead = 0;
        auto it = open.find(handle);
        if (it == open.end() || failRead)
            return false;
        const std::vector<char>& data = files[it->second.path];
        unsigned available = static_cast<unsigned>(data.size()) - it->second.position;
        // A read near the end is short but succeeds: at position 8 of a 10-byte file, a request
        // for 4 bytes gives 2, and the next gives 0.
        unsigned n = std::min(size, available);
        if (n)
            std::memcpy(buffer, data.data() + it->second.position, n);
        it->second.position += n;
        if (bytesRead)
            *bytesRead = n;
        return true;
    }
    bool WriteFile(unsigned, const void*, unsigned, unsigned* bytesWritten) override
    {
        if (bytesWritten)
            *bytesWritten = 0;
        return false;
    }
    int GetFileSize(unsigned handle) override
    {
        auto it = open.find(handle);
        if (it == open.end())
            return -1;
        // Changes only the reported size; ReadFile and SeekFile keep using the real one.
        if (forceSize)
            return forcedSize;
        return static_cast<int>(files[it->second.path].size());
    }
    bool SeekFile(unsigned handle, int offset, int origin) override
    {
        auto it = open.find(handle);
        if (it == open.end())
            return false;
        long long size = static_cast<long long>(files[it->second.path].size());
        // Origin 0 counts from the start, 1 from the current position and any other value from the
        // end, where offset -4 in a 10-byte file lands on 6. Landing exactly on the size is
        // allowed.
        long long base = origin == 0 ? 0 : origin == 1 ? it->second.position : size;
        long long target = base + offset;
        if (target < 0 || target > size)
            return false;
        it->second.position = static_cast<unsigned>(target);
        return true;
    }
    int TellFile(unsigned handle) override
    {
        auto it = open.find(handle);
        return it == open.end() ? -1 : static_cast<int>(it->second.position);
    }

    std::map<std::wstring, std::vector<char>> files;
    std::map<unsigned, OpenFileState> open;
    unsigned nextHandle = 1;
    bool forceSize = false;
    int forcedSize = 0;
    bool failClose = false;
    bool failRead = false;
    int openCount = 0;
};

MemoryVfs g_vfs;
bool g_vfsAvailable = true;
bool g_usingVfs = false;

} // namespace

VFS* get_vfs() { return g_vfsAvailable ? &g_vfs : nullptr; }
bool is_using_vfs() { return g_usingVfs; }
void set_vfs_on(bool on) { g_usingVfs = on; }

int vfread(void* buffer, int size, int count, unsigned handle)
{
    if (!buffer || size <= 0 || count <= 0)
        return 0;
    // Multiplied in 64 bits so that the limit test sees the true product before it is narrowed.
    long long total = static_cast<long long>(size) * count;
    if (total > 0x7FFFFFFF)
        return 0;
    unsigned read = 0;
    if (!g_vfs.ReadFile(handle, buffer, static_cast<unsigned>(total), &read))
        return 0;
    // Counts whole items: 10 bytes read as 4-byte items return 2, though the position has moved by
    // all 10.
    return static_cast<int>(read / static_cast<unsigned>(size));
}

void PathGetFileDirW(wchar_t* out, const wchar_t* path)
{
    if (!out)
        return;
    out[0] = 0;
    if (!path)
        return;
    const wchar_t* lastSeparator = nullptr;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/')
            lastSeparator = p;
    if (!lastSeparator)
        return;
    size_t n = std::min<size_t>(lastSeparator - path + 1, 259);
    std::wmemcpy(out, path, n);
    out[n] = 0;
}

namespace harness {

void VfsAddFile(const wchar_t* path, const void* data, unsigned size)
{
    const char* bytes = static_cast<const char*>(data);
    g_vfs.files[NormalisePath(path)] = std::vector<char>(bytes, bytes + size);
}

// The settings behind get_vfs and is_using_vfs are left as they are.
void VfsClear()
{
    g_vfs.files.clear();
    g_vfs.open.clear();
    g_vfs.forceSize = false;
    g_vfs.failClose = false;
    g_vfs.failRead = false;
    g_vfs.openCount = 0;
}

void SetVfsAvailable(bool available) { g_vfsAvailable = available; }
void VfsForceFileSize(bool force, int size)
{
    g_vfs.forceSize = force;
    g_vfs.forcedSize = size;
}
void VfsFailClose(bool fail) { g_vfs.failClose = fail; }
void VfsFailRead(bool fail) { g_vfs.failRead = fail; }
int VfsOpenHandles() { return static_cast<int>(g_vfs.open.size()); }
int VfsOpenCount() { return g_vfs.openCount; }

} // namespace harness
