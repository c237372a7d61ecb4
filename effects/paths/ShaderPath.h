#pragma once
// The module's shader program: a vertex and a pixel shader entry read from one ".shp" file.
//   <ShaderPath>
//     <ShaderEntry type="vertexshader" shaderfile="sprite_vs.hlsl"/>
//     <ShaderEntry type="pixelshader" shaderfile="tint_ps.hlsl" ShaderDefineFile="tint.xml"/>
//   </ShaderPath>
// Entries are the first ShaderEntry child and every element after it, whatever its name; the
// type is compared exactly. A later entry of a type replaces the shader and the constants of an
// earlier one (and its define set when it names a define file); what it replaces is released
// at once. The program owns everything its entries point to.
#include <string>

#include "effects/IShaderPath.h"

class IDisplay;
class IFileModule;
class TiXmlElement;

class CShaderPath final : public IShaderPath {
public:
    // Loads the file at once; the ".shp" file and its define files are read from disk against
    // the current directory, the shader sources through the file service under
    // relativeFolder\shaderfile. A file that cannot be loaded leaves both entries empty.
    CShaderPath(const wchar_t* fileName, const wchar_t* relativeFolder, IDisplay* display,
                IFileModule* fileModule);
    ~CShaderPath() override;
    CShaderPath(const CShaderPath&) = delete;
    CShaderPath& operator=(const CShaderPath&) = delete;

    bool IsValid() override;
    ShaderEntry* GetVertexEntry() override;
    ShaderEntry* GetPixelEntry() override;
    // Another CShaderPath with the same file name whose constants are alike; shaders and
    // define sets are not compared.
    bool Equals(IShaderPath* other) override;

    const std::wstring& GetFileName() const { return m_FileName; }

private:
    void Load(const wchar_t* relativeFolder, IDisplay* display, IFileModule* fileModule);
    void LoadEntry(const TiXmlElement& element, const wchar_t* relativeFolder, IDisplay* display,
                   IFileModule* fileModule);
    static void ReleaseEntry(ShaderEntry& entry);

    ShaderEntry m_VertexEntry;
    ShaderEntry m_PixelEntry;
    std::wstring m_FileName;
};
