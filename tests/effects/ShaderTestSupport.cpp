/*
 * Supports shader tests by making files on disk, querying the compiler's counters, and wrapping
 * the display's device so that shader creations can be counted, refused or held. SetUp puts the
 * fault device over the device already in place, so the code under test reaches it through
 * CDisplayD3D9::s_pDevice. Tests then draw one quad with whatever shaders are bound and read the
 * back buffer. TearDown unbinds and releases what the test still holds before the base class takes
 * the display down.
 */
#include "ShaderTestSupport.h"

#include <fstream>

namespace shadertest {

namespace {

// Removes a folder and everything below it.
void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // Both names are listed as directories; following "." would recurse into the same
            // folder without end.
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &entry));
        // The search handle is closed before the folder is removed, because an open search keeps
        // the folder in use.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

// Uses the compiler DLL already in the process if there is one and loads it otherwise. Gives null
// when the DLL or the export is missing, so callers must test the result.
template <class Function>
Function CompilerExport(const char* name)
{
    HMODULE compiler = GetModuleHandleW(L"d3dcompiler_47.dll");
    if (!compiler)
        compiler = LoadLibraryW(L"d3dcompiler_47.dll");
    return compiler ? reinterpret_cast<Function>(
                          reinterpret_cast<void*>(GetProcAddress(compiler, name)))
                    : nullptr;
}

} // namespace

// Cuts the path after its last separator: "C:\t\a.exe" gives "C:\t\". With no separator, npos + 1
// wraps to 0 and the result is empty.
std::wstring ExecutableFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

std::wstring CurrentDirectory()
{
    wchar_t buffer[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, buffer);
    return buffer;
}

// The export is looked up on the first call and kept. -1 tells a compiler without the counter from
// one that has compiled nothing.
long CompileCounter::Calls()
{
    using Calls = LONG(WINAPI*)();
    static Calls calls = CompilerExport<Calls>("VelumbraCompileCalls");
    return calls ? calls() : -1;
}

std::string CompileCounter::LastMacros()
{
    using Macros = const char*(WINAPI*)();
    static Macros macros = CompilerExport<Macros>("VelumbraLastCompileMacros");
    return macros ? macros() : "(no compiler counter)";
}

// The process id keeps test processes running at the same time apart. Removing the tree first
// clears what an earlier process with the same id may have left.
ScratchFolder::ScratchFolder(const std::wstring& tag)
    : m_relative(tag + L"_" + std::to_wstring(GetCurrentProcessId()))
{
    RemoveTree(Full());
    CreateDirectoryW(Full().c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { RemoveTree(Full()); }

// Replaces an existing file. A subfolder in the name must exist already, see MakeFolder. The
// ASSERT leaves only this function, so the calling test runs on after a failure.
void ScratchFolder::Write(const std::wstring& name, const std::string& text) const
{
    const std::wstring path = PathOf(name);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << "cannot write the scratch file";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    EXPECT_EQ(text.size(), written);
}

void ScratchFolder::MakeFolder(const std::wstring& name) const
{
    CreateDirectoryW(PathOf(name).c_str(), nullptr);
}

// The old directory is saved in the initializer, before the change, so nested scopes unwind in
// order.
DirectoryScope::DirectoryScope(const std::wstring& folder) : m_saved(CurrentDirectory())
{
    EXPECT_TRUE(SetCurrentDirectoryW(folder.c_str())) << "cannot enter the folder";
}

DirectoryScope::~DirectoryScope() { SetCurrentDirectoryW(m_saved.c_str()); }

std::unique_ptr<CShaderDefines> MakeDefines(
    const std::vector<std::pair<std::wstring, std::pair<int, int>>>& defines)
{
    auto set = std::make_unique<CShaderDefines>();
    for (const auto& define : defines)
        set->Add(define.first.c_str(), define.second.first, define.second.second);
    set->Layout();
    return set;
}

// --- the device -------------------------------------------------------------------------------

ShaderFaultDevice::~ShaderFaultDevice() { ReleaseHeld(); }

// A new shader has one reference, so holding raises it to 3. One release by its owner leaves 2 and
// a second, surplus one leaves 1, so the object still exists when the test reads its count.
void ShaderFaultDevice::Hold(IUnknown* shader)
{
    if (!m_hold || !shader)
        return;
    shader->AddRef();
    shader->AddRef();
    m_held.push_back(shader);
}

// Clearing the list makes a repeated call harmless: TearDown calls this and the destructor calls
// it again.
void ShaderFaultDevice::ReleaseHeld()
{
    for (IUnknown* shader : m_held) {
        shader->Release();
        shader->Release();
    }
    m_held.clear();
}

// Refused creations are counted too. After FailPixelCreations(1), the first call returns E_FAIL
// with a null shader and the second reaches the inner device, leaving a creation count of 2.
template <class Shader, class Create>
HRESULT ShaderFaultDevice::Made(int& failures, int& creations, Shader** shader, Create create)
{
    ++creations;
    if (failures > 0) {
        --failures;
        if (shader)
            *shader = nullptr;
        return E_FAIL;
    }
    HRESULT hr = create();
    if (SUCCEEDED(hr) && shader)
        Hold(*shader);
    return hr;
}

HRESULT ShaderFaultDevice::CreateVertexShader(const DWORD* code, IDirect3DVertexShader9** shader)
{
    return Made(m_failVertex, m_vertexCreations, shader,
                [&] { return Inner()->CreateVertexShader(code, shader); });
}

HRESULT ShaderFaultDevice::CreatePixelShader(const DWORD* code, IDirect3DPixelShader9** shader)
{
    return Made(m_failPixel, m_pixelCreations, shader,
                [&] { return Inner()->CreatePixelShader(code, shader); });
}

void ShaderDeviceTest::SetUp()
{
    DisplayTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from there, so it has to be checked before
    // the device is used.
    if (HasFatalFailure())
        return;
    // The display's device becomes the fault device, over the plain forwarding one.
    retired.push_back(std::move(wrapper));
    // s_pDevice still points at the previous wrapper, which moving its unique_ptr into retired
    // kept alive. Calls therefore pass through the fault device and then through that one.
    auto device = std::make_unique<ShaderFaultDevice>(CDisplayD3D9::s_pDevice);
    faults = device.get();
    wrapper = std::move(device);
    CDisplayD3D9::s_pDevice = wrapper.get();
    harness::FileServiceReset();
    SetCurrentDirectoryW(ExecutableFolder().c_str());
}

// Bound objects are referenced by the device, so they are unbound before the test's own references
// go. Both null checks cover a SetUp that stopped early.
void ShaderDeviceTest::TearDown()
{
    if (Device()) {
        Device()->SetVertexShader(nullptr);
        Device()->SetPixelShader(nullptr);
        Device()->SetTexture(0, nullptr);
    }
    for (IDirect3DTexture9* texture : textures)
        texture->Release();
    textures.clear();
    if (faults)
        faults->ReleaseHeld();
    EXPECT_EQ(0, harness::FileServiceOpenFiles()) << "a file was left open";
    harness::FileServiceReset();
    DisplayTest::TearDown();
}

// Returns null on failure. Otherwise TearDown releases the texture, so callers must not.
IDirect3DTexture9* ShaderDeviceTest::SolidTexture(D3DCOLOR colour)
{
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(Device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                       nullptr)))
        return nullptr;
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
        // Pitch is in bytes and may exceed 4 * 4, so rows are stepped as BYTE and only then
        // indexed as colours.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
                    colour;
        texture->UnlockRect(0);
    }
    textures.push_back(texture);
    return texture;
}

// Sets the states it depends on but leaves the shaders alone, so a test binds them beforehand.
harness::CpuImage ShaderDeviceTest::DrawBound(IDirect3DTexture9* texture, D3DCOLOR colour)
{
    IDirect3DDevice9* device = Device();
    D3DVIEWPORT9 viewport = {0, 0, kWidth, kHeight, 0.0f, 1.0f};
    display->ApplyViewport(&viewport);   // the pixel projection in c0-c3
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetFVF(kSpriteVertexFvf);
    device->SetTexture(0, texture);
    const float w = static_cast<float>(kWidth);
    const float h = static_cast<float>(kHeight);
    const SpriteVertex quad[4] = {
        {0, 0, 0, colour, 0, 0, 0, 0, 0, 0},
        {w, 0, 0, colour, 1, 0, 0, 0, 0, 0},
        {0, h, 0, colour, 0, 1, 0, 0, 0, 0},
        {w, h, 0, colour, 1, 1, 0, 0, 0, 0},
    };
    // If the scene or the draw fails, this colour remains in the image and the test sees it.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColour, 1.0f, 0);
    if (SUCCEEDED(device->BeginScene())) {
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SpriteVertex));
        device->EndScene();
    }
    device->SetTexture(0, nullptr);
    return BackBuffer();
}

// Gives 0 when the back buffer could not be read; an opaque colour is never 0.
uint32_t ShaderDeviceTest::DrawnColour(IDirect3DTexture9* texture, D3DCOLOR colour)
{
    harness::CpuImage image = DrawBound(texture, colour);
    return image.Empty() ? 0 : image.At(kWidth / 2, kHeight / 2);
}

// GetPixelShader adds a reference, which is dropped at once so that reference counts stay as they
// were. The pointer is borrowed: it holds only while the shader stays bound or has another owner.
IDirect3DPixelShader9* ShaderDeviceTest::BoundPixelShader()
{
    IDirect3DPixelShader9* shader = nullptr;
    Device()->GetPixelShader(&shader);
    if (shader)
        shader->Release();
    return shader;
}

IDirect3DVertexShader9* ShaderDeviceTest::BoundVertexShader()
{
    IDirect3DVertexShader9* shader = nullptr;
    Device()->GetVertexShader(&shader);
    if (shader)
        shader->Release();
    return shader;
}

} // namespace shadertest
