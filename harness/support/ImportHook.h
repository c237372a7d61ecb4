#pragma once
// Replaces one function that a loaded module imports by name, through that module's import
// table, for as long as the hook lives: a test sees the calls that code makes to the system
// (which folder it enters, for one) without any seam in the code itself. Only calls that go
// through the import table are seen; the replacement calls Original() to do the real work.
#include <windows.h>

namespace harness {

class ImportHook {
public:
    // dll is compared without case ("kernel32.dll"); module null means the executable.
    ImportHook(HMODULE module, const char* dll, const char* function, void* replacement);
    ~ImportHook();
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;

    // False when the module imports no such function by name.
    bool Installed() const { return m_pEntry != nullptr; }
    void* Original() const { return m_pOriginal; }

private:
    void** m_pEntry = nullptr;
    void* m_pOriginal = nullptr;
};

} // namespace harness
