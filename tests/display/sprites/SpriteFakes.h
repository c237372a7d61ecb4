#pragma once
// Stand-ins for what the batcher meets outside the display: a reference-counted texture that
// needs no device, a shader and a program that record how the replay applies them, and the
// display side of the batcher (clip rectangle, clears, switches, viewports).
#include <windows.h>
#include <d3d9.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/sprites/ISpriteDisplay.h"
#include "effects/IShader.h"
#include "effects/IShaderConstant.h"
#include "effects/IShaderDefines.h"
#include "effects/IShaderPath.h"
#include "effects/shaderdata/ShaderConstant.h"

namespace sprites_test {

// Only the reference count is real; every other operation fails.
class FakeTexture final : public IDirect3DTexture9 {
public:
    ULONG Count() const { return m_refs; }

    STDMETHOD(QueryInterface)(REFIID, void** out) override { *out = nullptr; return E_NOINTERFACE; }
    STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
    STDMETHOD_(ULONG, Release)() override { return --m_refs; }
    STDMETHOD(GetDevice)(IDirect3DDevice9**) override { return E_NOTIMPL; }
    STDMETHOD(SetPrivateData)(REFGUID, const void*, DWORD, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetPrivateData)(REFGUID, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHOD(FreePrivateData)(REFGUID) override { return E_NOTIMPL; }
    STDMETHOD_(DWORD, SetPriority)(DWORD) override { return 0; }
    STDMETHOD_(DWORD, GetPriority)() override { return 0; }
    STDMETHOD_(void, PreLoad)() override {}
    STDMETHOD_(D3DRESOURCETYPE, GetType)() override { return D3DRTYPE_TEXTURE; }
    STDMETHOD_(DWORD, SetLOD)(DWORD) override { return 0; }
    STDMETHOD_(DWORD, GetLOD)() override { return 0; }
    STDMETHOD_(DWORD, GetLevelCount)() override { return 1; }
    STDMETHOD(SetAutoGenFilterType)(D3DTEXTUREFILTERTYPE) override { return E_NOTIMPL; }
    STDMETHOD_(D3DTEXTUREFILTERTYPE, GetAutoGenFilterType)() override { return D3DTEXF_NONE; }
    STDMETHOD_(void, GenerateMipSubLevels)() override {}
    STDMETHOD(GetLevelDesc)(UINT, D3DSURFACE_DESC*) override { return E_NOTIMPL; }
    STDMETHOD(GetSurfaceLevel)(UINT, IDirect3DSurface9**) override { return E_NOTIMPL; }
    STDMETHOD(LockRect)(UINT, D3DLOCKED_RECT*, const RECT*, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(UnlockRect)(UINT) override { return E_NOTIMPL; }
    STDMETHOD(AddDirtyRect)(const RECT*) override { return E_NOTIMPL; }

private:
    ULONG m_refs = 1;
};

// A four-float constant set of the module's own kind; `value` goes to register 0.
inline IShaderConstant* MakeConstants(float value)
{
    IShaderConstant* constants = new ShaderConstant();
    const float v[4] = {value, value, value, value};
    constants->Set(0, v);
    return constants;
}

inline float RegisterZero(IShaderConstant* constants)
{
    std::vector<ShaderConstantEntry> entries;
    constants->GetAll(entries);
    return entries.empty() ? -1.0f : entries[0].Value[0];
}

// Constants that count their live copies, to show that every clone is given back.
class CountingConstants final : public IShaderConstant {
public:
    CountingConstants(int* live, float value) : m_live(live), m_value(value) { ++*m_live; }

    IShaderConstant* Clone() override { return new CountingConstants(m_live, m_value); }
    void Release() override { delete this; }
    bool SetAll(const std::vector<ShaderConstantEntry>&) override { return false; }
    bool Set(unsigned, const float value[4]) override
    {
        m_value = value[0];
        return true;
    }
    void GetAll(std::vector<ShaderConstantEntry>& entries) override
    {
        entries.assign(1, ShaderConstantEntry{0, {m_value, m_value, m_value, m_value}});
    }
    bool Equals(IShaderConstant* other) override
    {
        CountingConstants* counting = dynamic_cast<CountingConstants*>(other);
        return counting && counting->m_value == m_value;
    }

private:
    ~CountingConstants() { --*m_live; }
    int* m_live;
    float m_value;
};

// Records every Apply: the BLENDMODE value of its defines and register 0 of its constants. With
// a device it binds its own program, so the draw shows that the shader took part.
class RecordingShader final : public IShader {
public:
    struct Call {
        int blendMode;
        float constant;
        IShaderConstant* constants;
    };

    std::vector<Call> calls;
    IDirect3DPixelShader9* pixelShader = nullptr;
    IDirect3DDevice9* device = nullptr;

    void Release() override {}
    bool Apply(IShaderDefines* defines, IShaderConstant* constants) override
    {
        int blendMode = -1;
        if (defines && defines->Find(L"BLENDMODE") >= 0)
            blendMode = defines->GetValue(defines->Find(L"BLENDMODE"));
        calls.push_back({blendMode, constants ? RegisterZero(constants) : -1.0f, constants});
        if (device && pixelShader)
            device->SetPixelShader(pixelShader);
        return true;
    }
    bool Reload(IShaderDefines*) override { return true; }
    bool Compile(IShaderDefines*, bool) override { return true; }
};

// A program whose two entries the test fills; it owns their constants.
class FakeProgram final : public IShaderPath {
public:
    FakeProgram() = default;
    ~FakeProgram() override
    {
        if (vertex.Constants)
            vertex.Constants->Release();
        if (pixel.Constants)
            pixel.Constants->Release();
    }
    bool IsValid() override { return true; }
    ShaderEntry* GetVertexEntry() override { return &vertex; }
    ShaderEntry* GetPixelEntry() override { return &pixel; }
    bool Equals(IShaderPath* other) override { return other == this; }

    ShaderEntry vertex;
    ShaderEntry pixel;
};

// The display side of the batcher. With a device, ApplyViewport sets the viewport and the same
// pixel projection as the display; Clear clears the device.
class FakeSpriteDisplay final : public ISpriteDisplay {
public:
    struct Event {
        enum Kind { Clear, SetRenderTarget, ApplyViewport } kind;
        uint32_t a;
        uint32_t b;
        D3DVIEWPORT9 viewport;
    };

    D3DVIEWPORT9 clip = {0, 0, 64, 64, 0.0f, 1.0f};
    bool clipEnabled = true;
    bool depthStencil = false;
    IDirect3DDevice9* device = nullptr;
    std::vector<Event> events;
    // Called for every SetRenderTarget, for tests that switch targets themselves.
    void (*onSetRenderTarget)(void* context, TextureHandle target) = nullptr;
    void* context = nullptr;

    const D3DVIEWPORT9& GetClipViewport() override { return clip; }
    bool IsClipEnabled() override { return clipEnabled; }
    bool HasDepthStencil() override { return depthStencil; }
    void Clear(D3DCOLOR color, DWORD flags) override;
    void SetRenderTarget(TextureHandle target) override;
    void ApplyViewport(const D3DVIEWPORT9& viewport) override;
};

} // namespace sprites_test
