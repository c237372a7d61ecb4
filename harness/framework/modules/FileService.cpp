// The stand-in host's file service, game module 43: files read whole, from disk below the host
// executable's folder or through the virtual file system while that is switched on.
#include <windows.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "../../include/FileServiceControl.h"
#include "../../../host/Vfs.h"

namespace {

constexpr int kFileModuleNumber = 43;
// No resource of a game is larger; a bigger size is refused rather than allocated.
constexpr unsigned long long kMaxFileSize = 256ull * 1024 * 1024;

// openCount counts attempts, including refused and failed ones, while openFiles counts file
// objects that exist right now. A test can therefore find a missing Close by looking for openFiles
// above zero.
struct ServiceState {
    bool failRead = false;
    int openCount = 0;
    int openFiles = 0;
    std::vector<std::wstring> openedPaths;
};

ServiceState& State()
{
    static ServiceState state;
    return state;
}

// Decides whether the host folder is put in front: "data/a.txt" gets it, while "C:\a.txt" and
// paths that start with a slash or backslash are used as they are.
bool IsAbsolute(const std::wstring& path)
{
    return (path.size() >= 2 && path[1] == L':') || (!path.empty() && (path[0] == L'\\' ||
                                                                       path[0] == L'/'));
}

// The folder of the host executable, ending in a separator; empty when it cannot be found.
std::wstring HostRoot()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::wstring();
        // A result equal to the buffer size means the name was cut, so the buffer is doubled and
        // the call repeated: 260, 520 and so on up to 33280, where the search gives up.
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            size_t separator = path.find_last_of(L"\\/");
            // The separator is kept, so a relative path can be appended directly.
            return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
        }
        if (buffer.size() >= 32768)
            return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
}

// Counts itself among the open files until Close ends it.
class OpenFileBase : public IFile {
public:
    OpenFileBase() { ++State().openFiles; }
    virtual ~OpenFileBase() { --State().openFiles; }
    OpenFileBase(const OpenFileBase&) = delete;
    OpenFileBase& operator=(const OpenFileBase&) = delete;

    // Accepts only an empty encoding and returns the bytes unconverted. They are gathered in a
    // local string and swapped in at the end, so a failed read leaves the caller's string
    // untouched.
    bool ReadAll(std::string* out, const char* encoding) override
    {
        if (!out || !encoding || encoding[0] != '\0' || State().failRead)
            return false;
        std::string bytes;
        if (!ReadBytes(bytes))
            return false;
        out->swap(bytes);
        return true;
    }

    // Ends the object's life, so the pointer must not be used again. The derived destructor closes
    // the handle, then the base destructor lowers the open count. This needs an object made with
    // new, as the two open functions below do.
    void Close() override { delete this; }

protected:
    virtual bool ReadBytes(std::string& bytes) = 0;
};

class DiskFile final : public OpenFileBase {
public:
    explicit DiskFile(HANDLE handle) : m_handle(handle) {}
    ~DiskFile() override { CloseHandle(m_handle); }

private:
    bool ReadBytes(std::string& bytes) override
    {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(m_handle, &size) || size.QuadPart < 0 ||
            static_cast<unsigned long long>(size.QuadPart) > kMaxFileSize)
            return false;
        LARGE_INTEGER start = {};
        // Going back to the start lets ReadAll be called more than once, with the whole content
        // each time.
        if (!SetFilePointerEx(m_handle, start, nullptr, FILE_BEGIN))
            return false;
        bytes.resize(static_cast<size_t>(size.QuadPart));
        size_t done = 0;
        // ReadFile may deliver less than asked, hence the loop. Success with zero bytes means that
        // the file ended before the size measured above, and it counts as a failure rather than a
        // short result. For an empty file the loop does not run and the read succeeds.
        while (done < bytes.size()) {
            DWORD chunk = 0;
            DWORD want = static_cast<DWORD>(bytes.size() - done);
            if (!::ReadFile(m_handle, &bytes[done], want, &chunk, nullptr) || chunk == 0)
                return false;
            done += chunk;
        }
        return true;
    }

    HANDLE m_handle;
};

class VfsFile final : public OpenFileBase {
public:
    VfsFile(VFS* vfs, unsigned handle) : m_vfs(vfs), m_handle(handle) {}
    ~VfsFile() override { m_vfs->CloseFile(m_handle); }

private:
    bool ReadBytes(std::string& bytes) override
    {
        int size = m_vfs->GetFileSize(m_handle);
        if (size < 0 || static_cast<unsigned long long>(size) > kMaxFileSize ||
            !m_vfs->SeekFile(m_handle, 0, 0))
            return false;
        bytes.resize(static_cast<size_t>(size));
        unsigned read = 0;
        // The read is skipped for an empty file; read then stays 0, equals the size and gives
        // success.
        if (size > 0 && !m_vfs->ReadFile(m_handle, &bytes[0], static_cast<unsigned>(size), &read))
            return false;
        return read == static_cast<unsigned>(size);
    }

    VFS* m_vfs;
    unsigned m_handle;
};

class FileService final : public IFileModule {
public:
    const wchar_t* GetClassName() override { return L"FILE_SERVICE"; }
    int GetId() override { return m_id; }
    int SetId(int id) override
    {
        int old = m_id;
        m_id = id;
        return old;
    }
    bool Init() override { return true; }
    void Shutdown() override {}
    int SetFlags(int flags) override
    {
        int old = m_flags;
        m_flags = flags;
        return old;
    }
    int GetFlags() override { return m_flags; }
    int GetModuleType() override { return kFileModuleNumber; }

    // The attempt is recorded before the checks, so refused calls show up too, a null path as an
    // empty one.
    IFile* OpenFile(const wchar_t* path, int mode) override
    {
        ++State().openCount;
        State().openedPaths.push_back(path ? path : L"");
        if (!path || !*path || mode != eFileOpenRead)
            return nullptr;
        // Asked anew at each open. A file that is already open keeps the source it was opened
        // from.
        if (is_using_vfs())
            return OpenThroughVfs(path);
        return OpenOnDisk(path);
    }

private:
    static IFile* OpenThroughVfs(const wchar_t* path)
    {
        VFS* vfs = get_vfs();
        // Zero stands for failure here. There is no second try on disk, so a name missing from the
        // virtual file system stays missing.
        unsigned handle = vfs ? vfs->OpenFile(path) : 0;
        if (!handle)
            return nullptr;
        return new VfsFile(vfs, handle);
    }

    static IFile* OpenOnDisk(const wchar_t* path)
    {
        std::wstring full = path;
        if (!IsAbsolute(full)) {
            std::wstring root = HostRoot();
            if (root.empty())
                return nullptr;
            full = root + full;
        }
        // A folder is not a file: without backup semantics CreateFileW refuses it.
        HANDLE handle = CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null.
        if (handle == INVALID_HANDLE_VALUE)
            return nullptr;
        return new DiskFile(handle);
    }

    int m_id = 0;
    int m_flags = 0;
};

FileService g_fileService;

} // namespace

namespace harness {

IFileModule* StandInFileModule() { return &g_fileService; }

// openFiles is left out on purpose: it follows objects that still exist, and clearing it would
// send it below zero when they are closed.
void FileServiceReset()
{
    State().failRead = false;
    State().openCount = 0;
    State().openedPaths.clear();
}

void FileServiceFailRead(bool fail) { State().failRead = fail; }
int FileServiceOpenCount() { return State().openCount; }
int FileServiceOpenFiles() { return State().openFiles; }
std::vector<std::wstring> FileServiceOpenedPaths() { return State().openedPaths; }

} // namespace harness
