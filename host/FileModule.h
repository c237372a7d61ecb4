#pragma once
// Game module 43, the host's file service: files opened by a path relative to the host's root
// (or absolute) and read whole. The host and the game modules call the operations by position,
// so the declaration order below is fixed.
#include <string>

#include "ObjectModel.h"

// Modes of IFileModule::OpenFile.
enum EFileOpenMode {
    eFileOpenRead = 1,
};

class IFile {
public:
    // Replaces *out with every byte of the file. `encoding` names a conversion of the text;
    // "" reads the bytes as they are stored. False, and *out unchanged, when the file cannot be
    // read or the conversion is unknown.
    virtual bool ReadAll(std::string* out, const char* encoding) = 0;   // slot 0
    // Closes the file and ends the object; the pointer is not used afterwards.
    virtual void Close() = 0;                                            // slot 1

protected:
    ~IFile() = default;
};

class IFileModule : public IModule {
public:
    // The file at `path`, or null when there is none or the mode is not one the service offers.
    virtual IFile* OpenFile(const wchar_t* path, int mode) = 0;          // slot 9
};
