// The HLSL compiler behind D3DXCompileShader must sample textures and honour register()
// bindings, or every shader test of the module would test the platform instead.
#include <gtest/gtest.h>
#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>

namespace {

// Compiles a small pixel shader with D3DXCompileShader and checks it twice: first through the
// constant table, then by drawing with it on a real device and reading the pixels back. The second
// test follows one path: compile, create the shader, fill a two-texel texture, draw a quad into an
// offscreen target, copy that to system memory and compare two pixels. Interfaces are held in a
// small owning pointer that releases them at the end of its scope, which must come before the
// device's own final release.
template <class T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr() { if (p) p->Release(); }
    // Hands out the raw slot for calls that return an interface through a pointer. It releases
    // nothing first, so the pointer must still be empty.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    operator T*() const { return p; }
};

// The tint is bound to c5 rather than c0, so a compiler that ignored register() and numbered from
// zero would be noticed.
const char kPixelShader[] =
    "sampler2D image : register(s0);\n"
    "float4 tint : register(c5);\n"
    "float4 main(float2 uv : TEXCOORD0) : COLOR0\n"
    "{\n"
    "    return tex2D(image, uv) * tint;\n"
    "}\n";

// The field order must match the FVF set before drawing: four floats of already transformed
// position, then one pair of texture coordinates.
struct QuadVertex {
    float x, y, z, rhw;
    float u, v;
};

HWND CreateTestWindow(int width, int height)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"velumbra_hlsl_smoke";
    RegisterClassW(&wc);
    return CreateWindowW(wc.lpszClassName, L"hlsl", WS_OVERLAPPEDWINDOW, 0, 0, width, height,
                         nullptr, nullptr, wc.hInstance, nullptr);
}

} // namespace

TEST(HlslCompiler, CompilesTex2DAndRegisterBindings)
{
    ComPtr<ID3DXBuffer> code, errors;
    ComPtr<ID3DXConstantTable> constants;
    // The length leaves out the terminating zero, which is not part of the source.
    HRESULT hr = D3DXCompileShader(kPixelShader, sizeof(kPixelShader) - 1, nullptr, nullptr, "main",
                                   "ps_2_0", 0, &code, &errors, &constants);
    ASSERT_EQ(S_OK, hr) << (errors.p ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    ASSERT_NE(nullptr, constants.p);
    D3DXHANDLE tint = constants->GetConstantByName(nullptr, "tint");
    ASSERT_NE(nullptr, tint);
    D3DXCONSTANT_DESC desc;
    // Goes in as the capacity of desc, one entry, and comes back as the number of descriptions.
    UINT count = 1;
    ASSERT_EQ(S_OK, constants->GetConstantDesc(tint, &desc, &count));
    EXPECT_EQ(5u, desc.RegisterIndex);
    EXPECT_EQ(D3DXRS_FLOAT4, desc.RegisterSet);
}

TEST(HlslCompiler, ACompiledShaderSamplesTheTextureAndReadsC5)
{
    const int size = 16;
    HWND window = CreateTestWindow(64, 64);
    ASSERT_NE(nullptr, window);
    ComPtr<IDirect3D9> d3d;
    // The returned interface already carries a reference, so it is stored directly and released by
    // the wrapper.
    d3d.p = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(nullptr, d3d.p);
    D3DPRESENT_PARAMETERS pp = {};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferFormat = D3DFMT_UNKNOWN;
    pp.hDeviceWindow = window;
    // Kept as a plain pointer because the test needs the count that the last Release returns.
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(S_OK, d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device));
    {
        ComPtr<ID3DXBuffer> code, errors;
        ASSERT_EQ(S_OK, D3DXCompileShader(kPixelShader, sizeof(kPixelShader) - 1, nullptr, nullptr,
                                          "main", "ps_2_0", 0, &code, &errors, nullptr));
        ComPtr<IDirect3DPixelShader9> shader;
        ASSERT_EQ(S_OK, device->CreatePixelShader(
                            static_cast<const DWORD*>(code->GetBufferPointer()), &shader));

        // A texture whose left half is white and right half blue.
        ComPtr<IDirect3DTexture9> texture;
        ASSERT_EQ(S_OK, device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                              &texture, nullptr));
        D3DLOCKED_RECT locked;
        ASSERT_EQ(S_OK, texture->LockRect(0, &locked, nullptr, 0));
        // The texture has a single row, so the two texels can be indexed without the pitch.
        static_cast<DWORD*>(locked.pBits)[0] = 0xFFFFFFFF;
        static_cast<DWORD*>(locked.pBits)[1] = 0xFF0000FF;
        texture->UnlockRect(0);

        ComPtr<IDirect3DTexture9> target;
        ASSERT_EQ(S_OK, device->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                              D3DPOOL_DEFAULT, &target, nullptr));
        ComPtr<IDirect3DSurface9> targetSurface;
        ASSERT_EQ(S_OK, target->GetSurfaceLevel(0, &targetSurface));
        ASSERT_EQ(S_OK, device->SetRenderTarget(0, targetSurface));

        const float tint[4] = {1.0f, 0.5f, 0.0f, 1.0f};  // r, g, b, a
        device->SetPixelShaderConstantF(5, tint, 1);
        device->SetPixelShader(shader);
        device->SetTexture(0, texture);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        // Without culling, the winding of the strip does not matter.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
        // Direct3D 9 puts pixel centres on whole coordinates, so -0.5 to 15.5 covers pixels 0 to
        // 15 exactly. Pixel 3 then samples u = 3.5 / 16 = 0.22, the white texel, and pixel 12
        // samples 12.5 / 16 = 0.78, the blue one.
        const float e = size - 0.5f;
        QuadVertex quad[4] = {
            {-0.5f, -0.5f, 0, 1, 0, 0}, {e, -0.5f, 0, 1, 1, 0},
            {-0.5f, e, 0, 1, 0, 1}, {e, e, 0, 1, 1, 1},
        };
        // Clearing to zero alpha matters: the expected blue result is opaque black, which an
        // undrawn pixel must not match.
        ASSERT_EQ(S_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0));
        ASSERT_EQ(S_OK, device->BeginScene());
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex));
        device->EndScene();

        // A render target texture in the default pool cannot be locked, so it is copied to a
        // system memory surface of the same size and format.
        ComPtr<IDirect3DSurface9> readback;
        ASSERT_EQ(S_OK, device->CreateOffscreenPlainSurface(size, size, D3DFMT_A8R8G8B8,
                                                            D3DPOOL_SYSTEMMEM, &readback, nullptr));
        ASSERT_EQ(S_OK, device->GetRenderTargetData(targetSurface, readback));
        ASSERT_EQ(S_OK, readback->LockRect(&locked, nullptr, D3DLOCK_READONLY));
        auto pixel = [&](int x, int y) {
            // The pitch is in bytes and may exceed the 64 bytes of a row, hence the division by 4
            // to index DWORDs.
            return static_cast<const DWORD*>(locked.pBits)[y * locked.Pitch / 4 + x];
        };
        // Compares channel by channel with a tolerance of 2, since 255 * 0.5 = 127.5 may be
        // rounded to 7F or 80.
        auto matches = [](DWORD a, DWORD b) {
            for (int shift = 0; shift < 32; shift += 8) {
                int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
                if (d < -2 || d > 2)
                    return false;
            }
            return true;
        };
        // White times the tint, and blue times the tint.
        EXPECT_TRUE(matches(0xFFFF7F00, pixel(3, 8))) << std::hex << pixel(3, 8);
        EXPECT_TRUE(matches(0xFF000000, pixel(12, 8))) << std::hex << pixel(12, 8);
        readback->UnlockRect();
        // The device holds references to what is bound, so the shader and texture are unbound
        // before their wrappers release them.
        device->SetPixelShader(nullptr);
        device->SetTexture(0, nullptr);
    }
    // Zero shows that nothing created above still holds the device.
    EXPECT_EQ(0u, device->Release());
    DestroyWindow(window);
}
