/*
 * Compiles one shader source file into Direct3D 9 shaders and binds them for drawing. The source
 * is read at construction and tried at once without macros, which gives the default shader;
 * variants are compiled when Apply first meets their define key, and kept under that key. Apply
 * selects the variant, uploads the constants and binds the current shader. Reload releases
 * everything, reads the file again and can rebuild the variants it had.
 */
#include "D3DShader.h"

#include <vector>

#include "../host/FileModule.h"
#include "display/IDisplay.h"
#include "DX9IncludeManager.h"
#include "effects/IShaderConstant.h"
#include "effects/IShaderDefines.h"

namespace {

const wchar_t kPathSeparator[] = L"\\";

} // namespace

// One table for each shader kind, shared by all its instances. Compile refills it every time, so a
// macro pointer taken from it must be used up before the next Fill.
template <class Traits>
ShaderMacroTable TD3DShader<Traits>::s_Macros;

template <class Traits>
TD3DShader<Traits>::TD3DShader(const wchar_t* file, const wchar_t* relativeFolder,
                               IDisplay* display, IFileModule* fileModule)
    : m_pDisplay(display), m_pFileModule(fileModule)
{
    m_Path = relativeFolder ? relativeFolder : L"";
    m_Path += kPathSeparator;
    m_Path += file ? file : L"";
    LoadSource();
}

template <class Traits>
TD3DShader<Traits>::~TD3DShader()
{
    ReleaseAll();
}

template <class Traits>
void TD3DShader<Traits>::Release()
{
    delete this;
}

template <class Traits>
void TD3DShader<Traits>::LoadSource()
{
    m_Source.clear();
    if (!m_pFileModule)
        return;
    IFile* file = m_pFileModule->OpenFile(m_Path.c_str(), eFileOpenRead);
    if (!file)
        return;
    std::string text;
    const bool read = file->ReadAll(&text, "");
    file->Close();
    if (!read)
        return;
    // The source is taken over only after a complete read; any earlier failure leaves it empty.
    m_Source.swap(text);
    Compile(nullptr, true);
}

template <class Traits>
typename TD3DShader<Traits>::DeviceShader*
TD3DShader<Traits>::CompileVariant(IDirect3DDevice9* device, const D3DXMACRO* macros)
{
    CDX9IncludeManager includes;
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    // The error text is dropped: the variant stays missing and is tried again at its next use.
    HRESULT hr = D3DXCompileShader(m_Source.data(), static_cast<UINT>(m_Source.size()), macros,
                                   &includes, "main", Traits::Profile(), 0, &code, &errors,
                                   nullptr);
    DeviceShader* shader = nullptr;
    if (SUCCEEDED(hr) && code) {
        if (FAILED(Traits::Create(device, static_cast<const DWORD*>(code->GetBufferPointer()),
                                  &shader)))
            shader = nullptr;
    }
    // Both buffers are released whatever the result, since a successful compile can also return
    // warnings in the error buffer.
    if (code)
        code->Release();
    if (errors)
        errors->Release();
    return shader;
}

template <class Traits>
bool TD3DShader<Traits>::Compile(IShaderDefines* defines, bool)
{
    unsigned key = 0;
    if (!defines) {
        // Any current shader is enough here, a variant included, so the default is compiled only
        // while nothing is current.
        if (m_pCurrentShader)
            return true;
    } else {
        key = defines->GetKey();
        if (m_Variants.count(key))
            return true;
    }

    const D3DXMACRO* macros = nullptr;
    if (defines) {
        if (!s_Macros.Fill(*defines))
            return false;
        macros = s_Macros.Macros();
    }
    IDirect3DDevice9* device = m_pDisplay ? m_pDisplay->GetDevice() : nullptr;
    if (!device)
        return false;
    DeviceShader* shader = CompileVariant(device, macros);
    if (!shader)
        return false;

    if (defines) {
        m_Variants[key] = shader;
    } else {
        if (m_pDefaultShader)
            m_pDefaultShader->Release();
        m_pDefaultShader = shader;
        m_pCurrentShader = shader;
    }
    return true;
}

template <class Traits>
bool TD3DShader<Traits>::Apply(IShaderDefines* defines, IShaderConstant* constants)
{
    IDirect3DDevice9* device = m_pDisplay ? m_pDisplay->GetDevice() : nullptr;
    if (!device)
        return false;

    if (defines) {
        const unsigned key = defines->GetKey();
        auto variant = m_Variants.find(key);
        if (variant == m_Variants.end()) {
            Compile(defines, true);
            variant = m_Variants.find(key);
        }
        // If the variant could not be compiled, the shader used last stays current and is bound
        // below; it is null if there was none.
        if (variant != m_Variants.end())
            m_pCurrentShader = variant->second;
    }
    if (constants) {
        std::vector<ShaderConstantEntry> registers;
        constants->GetAll(registers);
        for (const ShaderConstantEntry& entry : registers)
            Traits::Upload(device, entry.Register, entry.Value);
    }
    Traits::Bind(device, m_pCurrentShader);
    return true;
}

template <class Traits>
bool TD3DShader<Traits>::Reload(IShaderDefines* scratch)
{
    // The keys are saved first because ReleaseAll empties the map they come from.
    std::vector<unsigned> keys;
    for (const auto& variant : m_Variants)
        keys.push_back(variant.first);
    ReleaseAll();
    LoadSource();
    if (scratch) {
        for (unsigned key : keys) {
            // Each key is unpacked into the caller's set, from which Compile reads the macros and
            // the key again. The set's earlier values are lost. A variant that fails here is left
            // to the next Apply that needs it.
            scratch->SetFromKey(&key);
            Compile(scratch, true);
        }
    }
    return true;
}

template <class Traits>
void TD3DShader<Traits>::ReleaseAll()
{
    for (auto& variant : m_Variants)
        variant.second->Release();
    m_Variants.clear();
    if (m_pDefaultShader)
        m_pDefaultShader->Release();
    // The current pointer holds no reference of its own, only the address of the default or of a
    // variant, so it is cleared and not released.
    m_pDefaultShader = nullptr;
    m_pCurrentShader = nullptr;
}

// The member bodies are visible only in this file, so both kinds must be instantiated here for
// other files to link.
template class TD3DShader<VertexShaderTraits>;
template class TD3DShader<PixelShaderTraits>;
