// The folder scans that fill the registries of post effects and shader paths: the current
// directory and its sub-folders, depth first, each file under its bare file name.
//
// Linked folders (symbolic links, junctions) are followed like any other: a mod folder may be
// linked in. Each folder is entered once, known by its identity on its volume, so a link back up
// the tree, or a second link to a folder already read, reads nothing twice; and no path grows
// past MAX_PATH characters, which bounds the depth.
#include "VelumbraModule.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cwchar>
#include <new>
#include <set>
#include <string>

#include "effects/paths/ShaderPath.h"
#include "effects/posteffects/PostEffect.h"
#include "FileIdentity.h"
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

} // namespace

struct CVelumbraModuleImpl::FolderScan {
    const wchar_t* extension;
    FileLoader load;
    std::set<FileIdentity> entered;

    // True the first time a folder is met. A folder whose identity cannot be told is entered
    // when it is no link, which cannot lead back up the tree, and passed over when it is one.
    bool Enter(const wchar_t* folder, bool isLink)
    {
        FileIdentity identity;
        if (!FileIdentityOf(folder, identity))
            return !isLink;
        return entered.insert(identity).second;
    }
};

void CVelumbraModuleImpl::LoadPostEffects(const wchar_t* relativeFolder)
{
    ScanFolders(relativeFolder, L".eff", &CVelumbraModuleImpl::LoadPostEffect);
}

void CVelumbraModuleImpl::LoadShaderPaths(const wchar_t* relativeFolder)
{
    ScanFolders(relativeFolder, L".shp", &CVelumbraModuleImpl::LoadShaderPath);
}

void CVelumbraModuleImpl::ScanFolders(const wchar_t* relativeFolder, const wchar_t* extension,
                                      FileLoader load)
{
    FolderScan scan{extension, load, {}};
    // The starting folder counts as entered: a link back to it reads nothing again.
    scan.Enter(L".", false);
    ScanCurrentFolder(scan, relativeFolder);
}

void CVelumbraModuleImpl::ScanCurrentFolder(FolderScan& scan, const wchar_t* relativeFolder)
{
    WIN32_FIND_DATAW entry;
    HANDLE listing = FindFirstFileW(L"*", &entry);
    if (listing == INVALID_HANDLE_VALUE)
        return;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!IsDotEntry(entry.cFileName))
                ScanSubFolder(scan, entry, relativeFolder);
        } else if (HasExtension(entry.cFileName, scan.extension)) {
            (this->*scan.load)(entry.cFileName, relativeFolder);
        }
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
}

// A sub-folder whose path would not fit, that was entered before, or that cannot be made
// current, is skipped; the current directory is back where it was afterwards.
void CVelumbraModuleImpl::ScanSubFolder(FolderScan& scan, const WIN32_FIND_DATAW& entry,
                                        const wchar_t* relativeFolder)
{
    wchar_t current[MAX_PATH];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    if (length == 0 || length >= MAX_PATH)
        return;
    std::wstring folder, relative;
    if (!JoinFolder(folder, current, entry.cFileName) ||
        !JoinFolder(relative, relativeFolder, entry.cFileName))
        return;
    const bool isLink = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!scan.Enter(folder.c_str(), isLink))
        return;
    if (!SetCurrentDirectoryW(folder.c_str()))
        return;
    ScanCurrentFolder(scan, relative.c_str());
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
