#pragma once
// The host common library's virtual file system. The module uses OpenFile, CloseFile, ReadFile
// and GetFileSize; the other operations belong to the host but keep their places.
#include "HostApi.h"

class VFS {
public:
    virtual ~VFS() {}                                                        // slot 0
    virtual bool Mount(const wchar_t* archive) = 0;                          // slot 1
    virtual bool Unmount(const wchar_t* archive) = 0;                        // slot 2
    virtual bool AddSearchPath(const wchar_t* path) = 0;                     // slot 3
    virtual bool RemoveSearchPath(const wchar_t* path) = 0;                  // slot 4
    virtual bool FileExists(const wchar_t* path) = 0;                        // slot 5
    virtual bool DirectoryExists(const wchar_t* path) = 0;                   // slot 6
    virtual bool CreateDir(const wchar_t* path) = 0;                         // slot 7
    virtual bool RemoveFile(const wchar_t* path) = 0;                        // slot 8
    virtual bool RenameFile(const wchar_t* from, const wchar_t* to) = 0;     // slot 9
    virtual unsigned GetFileCount() = 0;                                     // slot 10
    virtual const wchar_t* GetFileName(unsigned index) = 0;                  // slot 11
    virtual bool Flush() = 0;                                                // slot 12
    virtual unsigned OpenFile(const wchar_t* path) = 0;                      // slot 13: 0 on failure
    virtual bool CloseFile(unsigned handle) = 0;                             // slot 14
    virtual bool ReadFile(unsigned handle, void* buffer, unsigned size,
                          unsigned* bytesRead) = 0;                          // slot 15
    virtual bool WriteFile(unsigned handle, const void* buffer, unsigned size,
                           unsigned* bytesWritten) = 0;                      // slot 16
    virtual int GetFileSize(unsigned handle) = 0;                            // slot 17: -1 on error
    virtual bool SeekFile(unsigned handle, int offset, int origin) = 0;      // slot 18
    virtual int TellFile(unsigned handle) = 0;                               // slot 19
};

HOST_COMMON_API VFS* get_vfs();
HOST_COMMON_API bool is_using_vfs();
HOST_COMMON_API void set_vfs_on(bool on);
// Reads up to size * count bytes of an open file; gives the number of whole elements read.
HOST_COMMON_API int vfread(void* buffer, int size, int count, unsigned handle);
// Writes the folder of `path`, ending in a separator, into `out` (260 wide characters).
HOST_COMMON_API void PathGetFileDirW(wchar_t* out, const wchar_t* path);
