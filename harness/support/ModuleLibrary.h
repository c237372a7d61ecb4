#pragma once
// Loads the module DLL the way the host does, and unloads it on destruction.
#include <windows.h>

namespace harness {

class ModuleLibrary {
public:
    explicit ModuleLibrary(const wchar_t* name = L"velumbra.dll") : m_module(LoadLibraryW(name)) {}
    ~ModuleLibrary() { Unload(); }
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    bool Loaded() const { return m_module != nullptr; }
    HMODULE Handle() const { return m_module; }
    void Unload()
    {
        if (m_module)
            FreeLibrary(m_module);
        m_module = nullptr;
    }

private:
    HMODULE m_module;
};

} // namespace harness
