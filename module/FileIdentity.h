#pragma once
// A file or folder as its volume knows it, whatever path, spelling or link leads there: the
// scans and the shader include handler use it to tell that they meet one they have met before.
#include <windows.h>

#include <tuple>

struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;

    bool operator==(const FileIdentity& other) const
    {
        return volume == other.volume && indexHigh == other.indexHigh &&
               indexLow == other.indexLow;
    }
    bool operator<(const FileIdentity& other) const
    {
        return std::tie(volume, indexHigh, indexLow) <
               std::tie(other.volume, other.indexHigh, other.indexLow);
    }
};

// False when the file system cannot tell the identity of the open file.
bool FileIdentityOf(HANDLE file, FileIdentity& identity);
// The same for a file or folder named by its path.
bool FileIdentityOf(const wchar_t* path, FileIdentity& identity);
