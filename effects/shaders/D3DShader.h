#pragma once
// The module's two shader classes, CD3DVertexShader and CD3DPixelShader: the HLSL source of one
// shader, read through the host's file service, compiled on demand into one device shader per
// variant key of its defines, plus a default variant compiled without defines. The twins differ
// only in the profile and in the device operations they call (the traits below).
//
// Every device shader has one owner: the variant map, or the default-variant member. The
// current shader only points at one of them, so each is released exactly once, by Reload or
// destruction; destruction does not touch the display, which may be gone by then.
#include <windows.h>
#include <d3d9.h>

#include <map>
#include <string>

#include "effects/IShader.h"
#include "ShaderMacroTable.h"

class IDisplay;
class IFileModule;

struct VertexShaderTraits {
    using DeviceShader = IDirect3DVertexShader9;
    static const char* Profile() { return "vs_3_0"; }
    static HRESULT Create(IDirect3DDevice9* device, const DWORD* code, DeviceShader** shader)
    {
        return device->CreateVertexShader(code, shader);
    }
    static void Bind(IDirect3DDevice9* device, DeviceShader* shader)
    {
        device->SetVertexShader(shader);
    }
    static void Upload(IDirect3DDevice9* device, UINT shaderRegister, const float* value)
    {
        device->SetVertexShaderConstantF(shaderRegister, value, 1);
    }
};

struct PixelShaderTraits {
    using DeviceShader = IDirect3DPixelShader9;
    static const char* Profile() { return "ps_3_0"; }
    static HRESULT Create(IDirect3DDevice9* device, const DWORD* code, DeviceShader** shader)
    {
        return device->CreatePixelShader(code, shader);
    }
    static void Bind(IDirect3DDevice9* device, DeviceShader* shader)
    {
        device->SetPixelShader(shader);
    }
    static void Upload(IDirect3DDevice9* device, UINT shaderRegister, const float* value)
    {
        device->SetPixelShaderConstantF(shaderRegister, value, 1);
    }
};

template <class Traits>
class TD3DShader final : public IShader {
public:
    using DeviceShader = typename Traits::DeviceShader;

    // Reads relativeFolder\file through the file service and compiles the default variant.
    // The display is not owned and gives the device at every use; either pointer may be null.
    TD3DShader(const wchar_t* file, const wchar_t* relativeFolder, IDisplay* display,
               IFileModule* fileModule);
    TD3DShader(const TD3DShader&) = delete;
    TD3DShader& operator=(const TD3DShader&) = delete;

    void Release() override;
    // False only without a display or a device; a variant that does not compile leaves the
    // current shader bound.
    bool Apply(IShaderDefines* defines, IShaderConstant* constants) override;
    bool Reload(IShaderDefines* scratch) override;
    bool Compile(IShaderDefines* defines, bool flag) override;

    const std::wstring& GetPath() const { return m_Path; }
    const std::string& GetSource() const { return m_Source; }
    size_t GetVariantCount() const { return m_Variants.size(); }
    bool HasDefaultVariant() const { return m_pDefaultShader != nullptr; }
    DeviceShader* GetCurrentShader() const { return m_pCurrentShader; }

private:
    // Ends through Release.
    ~TD3DShader();

    void LoadSource();
    // Compiles the source with the macros (null for none) into a new device shader; null when
    // the compiler or the device refuses it.
    DeviceShader* CompileVariant(IDirect3DDevice9* device, const D3DXMACRO* macros);
    void ReleaseAll();

    std::wstring m_Path;
    std::string m_Source;
    DeviceShader* m_pCurrentShader = nullptr;
    std::map<unsigned, DeviceShader*> m_Variants;
    IDisplay* m_pDisplay;
    IFileModule* m_pFileModule;
    DeviceShader* m_pDefaultShader = nullptr;

    // One table per shader class: compilation is not reentrant.
    static ShaderMacroTable s_Macros;
};

extern template class TD3DShader<VertexShaderTraits>;
extern template class TD3DShader<PixelShaderTraits>;

// The twins; each instantiation has its own macro table.
using CD3DVertexShader = TD3DShader<VertexShaderTraits>;
using CD3DPixelShader = TD3DShader<PixelShaderTraits>;
