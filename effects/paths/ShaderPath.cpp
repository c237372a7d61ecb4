/*
 * Builds a shader program from an XML file and owns the shaders, define sets and constants that it
 * yields. The constructor runs the whole load: Load parses the document and hands the elements one
 * by one to LoadEntry, which picks the vertex or pixel entry by type and fills it. Destruction
 * gives both entries back through ReleaseEntry. The file name is kept after loading because Equals
 * uses it, together with the constants, to tell programs apart.
 */
#include "ShaderPath.h"

#include <tinyxml.h>

#include <cstring>
#include <new>

#include "../host/Vfs.h"
#include "effects/IShaderConstant.h"
#include "effects/shaderdata/ShaderConstant.h"
#include "effects/shaderdata/ShaderDefines.h"
#include "effects/shaders/D3DShader.h"
#include "module/TextConversion.h"

namespace {

const char kVertexType[] = "vertexshader";
const char kPixelType[] = "pixelshader";

// Switches the host's virtual file system off for its lifetime and restores the noted state.
class VfsOffScope {
public:
    // The initialiser reads the state before the body switches it off; the other way round the
    // destructor would always restore "off".
    VfsOffScope() : m_wasOn(is_using_vfs()) { set_vfs_on(false); }
    ~VfsOffScope() { set_vfs_on(m_wasOn); }
    VfsOffScope(const VfsOffScope&) = delete;
    VfsOffScope& operator=(const VfsOffScope&) = delete;

private:
    bool m_wasOn;
};

// A UTF-8 attribute as a wide string; empty when it is absent or too long to convert.
std::wstring WideAttribute(const TiXmlElement& element, const char* name)
{
    const char* utf8 = element.Attribute(name);
    const wchar_t* wide = utf8 ? Utf8ToWide(utf8) : nullptr;
    return wide ? std::wstring(wide) : std::wstring();
}

} // namespace

// A null name becomes an empty one, as a wstring cannot be built from null. Load reads m_FileName,
// so it runs in the body, once the members exist.
CShaderPath::CShaderPath(const wchar_t* fileName, const wchar_t* relativeFolder,
                         IDisplay* display, IFileModule* fileModule)
    : m_FileName(fileName ? fileName : L"")
{
    Load(relativeFolder, display, fileModule);
}

CShaderPath::~CShaderPath()
{
    ReleaseEntry(m_VertexEntry);
    ReleaseEntry(m_PixelEntry);
}

void CShaderPath::ReleaseEntry(ShaderEntry& entry)
{
    if (entry.Shader)
        entry.Shader->Release();
    // IShaderDefines has a protected, non-virtual destructor, so the delete must go through the
    // concrete type. Whatever an entry holds in Defines must therefore be a CShaderDefines made
    // with new.
    delete static_cast<CShaderDefines*>(entry.Defines);
    if (entry.Constants)
        entry.Constants->Release();
    entry = ShaderEntry();
}

void CShaderPath::Load(const wchar_t* relativeFolder, IDisplay* display, IFileModule* fileModule)
{
    // Stays in force through the LoadEntry calls, so define files come from disk too; each early
    // return restores the state.
    VfsOffScope vfsOff;
    // The conversion buffer is shared: keep a copy of the name.
    const char* ansi = WideToAnsi(m_FileName.c_str());
    if (!ansi || !*ansi)
        return;
    const std::string ansiName(ansi);
    TiXmlDocument document;
    if (!document.LoadFile(ansiName.c_str(), TIXML_DEFAULT_ENCODING))
        return;
    const TiXmlElement* root = document.FirstChildElement("ShaderPath");
    if (!root)
        return;
    for (const TiXmlElement* entry = root->FirstChildElement("ShaderEntry"); entry;
         entry = entry->NextSiblingElement())
        LoadEntry(*entry, relativeFolder, display, fileModule);
}

void CShaderPath::LoadEntry(const TiXmlElement& element, const wchar_t* relativeFolder,
                            IDisplay* display, IFileModule* fileModule)
{
    const char* type = element.Attribute("type");
    if (!type)
        return;
    // The match is case-sensitive: "PixelShader" fits neither name, and the element is skipped
    // with both entries untouched.
    const bool vertex = std::strcmp(type, kVertexType) == 0;
    if (!vertex && std::strcmp(type, kPixelType) != 0)
        return;
    ShaderEntry& entry = vertex ? m_VertexEntry : m_PixelEntry;

    // The shader compiles its default variant now, before any define set exists.
    const std::wstring shaderFile = WideAttribute(element, "shaderfile");
    IShader* shader = nullptr;
    if (vertex)
        shader = new (std::nothrow)
            CD3DVertexShader(shaderFile.c_str(), relativeFolder, display, fileModule);
    else
        shader = new (std::nothrow)
            CD3DPixelShader(shaderFile.c_str(), relativeFolder, display, fileModule);
    if (entry.Shader)
        entry.Shader->Release();
    entry.Shader = shader;

    // Without this attribute the entry keeps the set it has: a pixel entry with tint.xml followed
    // by one naming no file ends with the second shader and the tint.xml defines.
    const char* defineFile = element.Attribute("ShaderDefineFile");
    if (defineFile && *defineFile) {
        // A name that cannot be converted names no readable file: the set stays empty.
        const wchar_t* wide = Utf8ToWide(defineFile);
        const std::wstring defineName = wide ? wide : L"";
        auto* defines = new (std::nothrow) CShaderDefines();
        if (defines)
            defines->Load(defineName.empty() ? nullptr : defineName.c_str());
        delete static_cast<CShaderDefines*>(entry.Defines);
        entry.Defines = defines;
    }

    if (entry.Constants)
        entry.Constants->Release();
    entry.Constants = new (std::nothrow) ShaderConstant();
}

bool CShaderPath::IsValid() { return true; }
// The pointer leads into this object and is valid only as long as the program lives.
ShaderEntry* CShaderPath::GetVertexEntry() { return &m_VertexEntry; }
ShaderEntry* CShaderPath::GetPixelEntry() { return &m_PixelEntry; }

namespace {

bool ConstantsAlike(IShaderConstant* mine, IShaderConstant* theirs)
{
    // Two nulls count as alike; null against a set does not, and Equals is never called on null.
    return mine == theirs || (mine && mine->Equals(theirs));
}

} // namespace

bool CShaderPath::Equals(IShaderPath* other)
{
    auto* path = dynamic_cast<CShaderPath*>(other);
    if (!path)
        return false;
    if (path == this)
        return true;
    // Names are compared as given, so "a.shp" and "A.shp" are different programs.
    if (m_FileName != path->m_FileName)
        return false;
    return ConstantsAlike(m_PixelEntry.Constants, path->m_PixelEntry.Constants) &&
           ConstantsAlike(m_VertexEntry.Constants, path->m_VertexEntry.Constants);
}
