// The folder scans that fill the registries of post effects and shader paths: the current
// directory and its sub-folders, depth first, each file under its bare file name.
#include "VelumbraModule.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cwchar>
#include <new>
#include <string>

#include "effects/paths/ShaderPath.h"
#include "effects/posteffects/PostEffect.h"
#include "TextConversion.h"

namespace {

bool IsDotEntry(const wchar_t* name)
{
    return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0;
}

// Extensions compare exactly: A.SHP is no ".shp" file.
bool HasExtension(const wchar_t* name, const wchar_t* extension)
{
    wchar_t found[MAX_PATH];
    if (_wsplitpath_s(name, nullptr, 0, nullptr, 0, nullptr, 0, found, MAX_PATH) != 0)
        return false;
    return std::wcscmp(found, extension) == 0;
}

// head "\" tail, when it fits a path of MAX_PATH characters.
bool JoinFolder(std::wstring& out, const wchar_t* head, const wchar_t* tail)
{
    out = head;
    out += L'\\';
    out += tail;
    return out.size() < MAX_PATH;
}

// A junction or a symbolic link may lead back up the tree; the scans do not follow them.
bool IsFolderToScan(const WIN32_FIND_DATAW& entry)
{
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           !IsDotEntry(entry.cFileName);
}

} // namespace

void CVelumbraModuleImpl::LoadPostEffects(const wchar_t* relativeFolder)
{
    ScanCurrentFolder(relativeFolder, L".eff", &CVelumbraModuleImpl::LoadPostEffect);
}

void CVelumbraModuleImpl::LoadShaderPaths(const wchar_t* relativeFolder)
{
    ScanCurrentFolder(relativeFolder, L".shp", &CVelumbraModuleImpl::LoadShaderPath);
}

void CVelumbraModuleImpl::ScanCurrentFolder(const wchar_t* relativeFolder,
                                            const wchar_t* extension, FileLoader load)
{
    WIN32_FIND_DATAW entry;
    HANDLE listing = FindFirstFileW(L"*", &entry);
    if (listing == INVALID_HANDLE_VALUE)
        return;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (IsFolderToScan(entry))
                ScanSubFolder(entry.cFileName, relativeFolder, extension, load);
        } else if (HasExtension(entry.cFileName, extension)) {
            (this->*load)(entry.cFileName, relativeFolder);
        }
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
}

// A sub-folder whose path would not fit, or that cannot be made current, is skipped; the
// current directory is back where it was afterwards.
void CVelumbraModuleImpl::ScanSubFolder(const wchar_t* name, const wchar_t* relativeFolder,
                                        const wchar_t* extension, FileLoader load)
{
    wchar_t current[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    if (length == 0 || length >= MAX_PATH)
        return;
    std::wstring folder, relative;
    if (!JoinFolder(folder, current, name) || !JoinFolder(relative, relativeFolder, name))
        return;
    if (!SetCurrentDirectoryW(folder.c_str()))
        return;
    ScanCurrentFolder(relative.c_str(), extension, load);
    SetCurrentDirectoryW(current);
}

// The relative folder plays no part: the file is read from the current directory.
void CVelumbraModuleImpl::LoadPostEffect(const wchar_t* fileName, const wchar_t*)
{
    CPostEffect* effect = new (std::nothrow) CPostEffect(GetDisplay());
    if (!effect)
        return;
    const char* ansiName = WideToAnsi(fileName);
    TiXmlDocument document;
    if (!ansiName || !document.LoadFile(ansiName, TIXML_DEFAULT_ENCODING) ||
        !effect->Load(&document)) {
        delete effect;
        return;
    }
    RegisterPostEffect(fileName, effect);
}

// The program reads its file from the current directory and compiles what it can; it is
// entered whatever it managed.
void CVelumbraModuleImpl::LoadShaderPath(const wchar_t* fileName, const wchar_t* relativeFolder)
{
    RegisterShaderPath(fileName, new (std::nothrow) CShaderPath(fileName, relativeFolder,
                                                                m_pDisplay, m_pFileModule));
}
