#pragma once
// What the shader tests share:
//   CompileCounter       the test platform compiler's count of compilations and their macros
//   ScratchFolder        a folder of the test's own beside the executable, removed afterwards
//   DirectoryScope       a current directory for a while
//   Released<T>          a shader or constant set that ends through Release
//   ShaderFaultDevice    a forwarding device that can refuse shader creations and hold on to
//                        every shader it made, to count the module's releases
//   ShaderDeviceTest     a display on that device, with raw draws through bound shaders
//   MakeDefines          a define set built in code
// Fixture shaders lie in "Shaders\test" beside the executable (copied there by the build).
#include <gtest/gtest.h>
#include <windows.h>
#include <d3d9.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/DisplayFixture.h"
#include "display/sprites/SpriteVertex.h"
#include "effects/shaderdata/ShaderDefines.h"
#include "harness/include/HarnessControl.h"
#include "harness/support/D3DTestSupport.h"

namespace shadertest {

constexpr wchar_t kFixtureFolder[] = L"Shaders\\test";
// What DrawBound clears to: a grey that no fixture shader draws.
constexpr D3DCOLOR kClearColour = 0xFF303030;

// The folder of the test executable, ending in a backslash.
std::wstring ExecutableFolder();
std::wstring CurrentDirectory();

class CompileCounter {
public:
    // Compilations the test platform's compiler has run in this process.
    static long Calls();
    // The macros of the last compilation, one "NAME=VALUE" line each.
    static std::string LastMacros();
};

class ScratchFolder {
public:
    // Makes "<executable folder>\<tag>_<process id>".
    explicit ScratchFolder(const std::wstring& tag);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder as the file service reaches it, relative to the executable's folder.
    const std::wstring& Relative() const { return m_relative; }
    std::wstring Full() const { return ExecutableFolder() + m_relative; }
    std::wstring PathOf(const std::wstring& name) const { return Full() + L"\\" + name; }
    void Write(const std::wstring& name, const std::string& text) const;
    void MakeFolder(const std::wstring& name) const;

private:
    std::wstring m_relative;
};

class DirectoryScope {
public:
    explicit DirectoryScope(const std::wstring& folder);
    ~DirectoryScope();
    DirectoryScope(const DirectoryScope&) = delete;
    DirectoryScope& operator=(const DirectoryScope&) = delete;

private:
    std::wstring m_saved;
};

template <class T>
struct ReleaseDeleter {
    void operator()(T* object) const
    {
        if (object)
            object->Release();
    }
};
template <class T>
using Released = std::unique_ptr<T, ReleaseDeleter<T>>;

// Defines (name, min, max) laid out as a define file would give them.
std::unique_ptr<CShaderDefines> MakeDefines(
    const std::vector<std::pair<std::wstring, std::pair<int, int>>>& defines);

class ShaderFaultDevice : public harness::ForwardingDevice {
public:
    using ForwardingDevice::ForwardingDevice;
    ~ShaderFaultDevice() override;

    // The next n creations of that kind fail with E_FAIL.
    void FailVertexCreations(int n) { m_failVertex = n; }
    void FailPixelCreations(int n) { m_failPixel = n; }
    // From now on every shader made keeps two references of the test's; ReleaseHeld gives
    // them back. A shader that its owner released exactly once then has a count of 2.
    void HoldShaders() { m_hold = true; }
    const std::vector<IUnknown*>& HeldShaders() const { return m_held; }
    void ReleaseHeld();
    int VertexCreations() const { return m_vertexCreations; }
    int PixelCreations() const { return m_pixelCreations; }

    HRESULT STDMETHODCALLTYPE CreateVertexShader(const DWORD* code,
                                                 IDirect3DVertexShader9** shader) override;
    HRESULT STDMETHODCALLTYPE CreatePixelShader(const DWORD* code,
                                                IDirect3DPixelShader9** shader) override;

private:
    void Hold(IUnknown* shader);
    // One creation: refused while failures remain, otherwise made by `create` and held.
    template <class Shader, class Create>
    HRESULT Made(int& failures, int& creations, Shader** shader, Create create);

    int m_failVertex = 0;
    int m_failPixel = 0;
    int m_vertexCreations = 0;
    int m_pixelCreations = 0;
    bool m_hold = false;
    std::vector<IUnknown*> m_held;
};

class ShaderDeviceTest : public displaytest::DisplayTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A quad over the whole back buffer in the vertex colour, with `texture` on stage 0 and
    // whatever shaders are bound; no blending. The back buffer afterwards.
    harness::CpuImage DrawBound(IDirect3DTexture9* texture = nullptr,
                                D3DCOLOR colour = 0xFFFFFFFF);
    // The colour at the middle of the back buffer after DrawBound.
    uint32_t DrawnColour(IDirect3DTexture9* texture = nullptr, D3DCOLOR colour = 0xFFFFFFFF);
    // A managed 4 x 4 texture of one colour; the test owns it.
    IDirect3DTexture9* SolidTexture(D3DCOLOR colour);
    IDirect3DPixelShader9* BoundPixelShader();
    IDirect3DVertexShader9* BoundVertexShader();

    ShaderFaultDevice* faults = nullptr;
    std::vector<IDirect3DTexture9*> textures;
};

} // namespace shadertest
