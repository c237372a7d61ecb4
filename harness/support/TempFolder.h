#pragma once
// A folder tree of the test's own under the temporary folder, removed with everything in it
// when the object goes. Paths below it are relative, with "\" between folders.
#include <string>
#include <vector>

namespace harness {

class TempFolder {
public:
    // A new empty folder named after `name` and the process, so parallel tests do not meet.
    explicit TempFolder(const std::wstring& name);
    // The same inside `parent` (a path without a closing backslash) instead.
    TempFolder(const std::wstring& name, const std::wstring& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring PathOf(const std::wstring& relative) const { return m_path + L"\\" + relative; }
    // Makes the folder and every folder above it; true when it exists afterwards.
    bool MakeFolder(const std::wstring& relative) const;
    // Writes the bytes of `text` into the file, making its folders first.
    bool WriteFile(const std::wstring& relative, const std::string& text) const;
    // The names of the folder's entries in the order the file system lists them, without "."
    // and "..".
    std::vector<std::wstring> List(const std::wstring& relative) const;

private:
    std::wstring m_path;
};

// Removes a folder and everything below it; links are removed, not followed.
void RemoveTree(const std::wstring& path);

// The process's current directory.
std::wstring CurrentDirectory();

} // namespace harness
