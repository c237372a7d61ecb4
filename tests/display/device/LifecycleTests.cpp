// Device creation, default states, projection, reset and loss, destruction.
#include <gtest/gtest.h>

#include <d3dx9.h>

#include "display/textures/D3DTextureManager.h"
#include "tests/display/DisplayFixture.h"

using displaytest::DisplayTest;
using displaytest::RecordingListener;
using Strings = std::vector<std::string>;

namespace {

// One row of an expected-state table. The value is held as the DWORD that GetRenderState returns,
// and the name only labels a failed comparison.
struct StateCase {
    D3DRENDERSTATETYPE state;
    DWORD value;
    const char* name;
};

// ExpectDefaultStates walks this table after creation and again after a reset, so a new default
// belongs here once. The alpha test rows work together: with a reference of 1 and GREATEREQUAL, a
// pixel of alpha 0 is dropped and a pixel of alpha 1 is kept.
const StateCase kDefaultRenderStates[] = {
    {D3DRS_CULLMODE, D3DCULL_NONE, "CULLMODE"},
    {D3DRS_LIGHTING, FALSE, "LIGHTING"},
    {D3DRS_ZENABLE, FALSE, "ZENABLE"},
    {D3DRS_ZFUNC, D3DCMP_ALWAYS, "ZFUNC"},
    {D3DRS_STENCILENABLE, FALSE, "STENCILENABLE"},
    {D3DRS_ZWRITEENABLE, FALSE, "ZWRITEENABLE"},
    {D3DRS_SHADEMODE, D3DSHADE_FLAT, "SHADEMODE"},
    {D3DRS_ALPHABLENDENABLE, TRUE, "ALPHABLENDENABLE"},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, "SRCBLEND"},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, "DESTBLEND"},
    {D3DRS_ALPHATESTENABLE, TRUE, "ALPHATESTENABLE"},
    {D3DRS_ALPHAREF, 1, "ALPHAREF"},
    {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL, "ALPHAFUNC"},
};

// Reads the states back from the device, not from the display's own records. Filter and size are
// parameters because they differ between callers: POINT at the fixture's size after creation,
// LINEAR at 200 by 150 after the resize test.
void ExpectDefaultStates(IDirect3DDevice9* device, DWORD filter, int width, int height)
{
    for (const auto& c : kDefaultRenderStates) {
        // Many expected values are FALSE, that is 0. A filler that matches no table entry makes a
        // query that writes nothing fail the comparison, where a zero start would pass it.
        DWORD value = 0xDEADBEEF;
        device->GetRenderState(c.state, &value);
        EXPECT_EQ(c.value, value) << c.name;
    }
    // Samplers 0, 1 and 2 must agree, since the filter and the mirrored addressing are set per
    // sampler and one of them could be missed.
    for (DWORD sampler = 0; sampler < 3; ++sampler) {
        const struct {
            D3DSAMPLERSTATETYPE state;
            DWORD value;
        } samplerCases[] = {{D3DSAMP_MINFILTER, filter},
                            {D3DSAMP_MAGFILTER, filter},
                            {D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR},
                            {D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR}};
        for (const auto& c : samplerCases) {
            DWORD value = 0xDEADBEEF;
            device->GetSamplerState(sampler, c.state, &value);
            EXPECT_EQ(c.value, value) << "sampler " << sampler << " state " << c.state;
        }
        // The pointer starts as a non-null dummy so that the null check passes only if GetTexture
        // really wrote null. It is never dereferenced. A bound texture would come back with a
        // reference added; the expected null leaves nothing to release.
        IDirect3DBaseTexture9* texture = reinterpret_cast<IDirect3DBaseTexture9*>(1);
        device->GetTexture(sampler, &texture);
        EXPECT_EQ(nullptr, texture) << "stage " << sampler;
    }
    // Only stage 0 is checked. Its colour and its alpha are both the texture multiplied by the
    // vertex's diffuse value.
    const struct {
        D3DTEXTURESTAGESTATETYPE state;
        DWORD value;
    } stageCases[] = {{D3DTSS_COLOROP, D3DTOP_MODULATE},   {D3DTSS_COLORARG1, D3DTA_TEXTURE},
                      {D3DTSS_COLORARG2, D3DTA_DIFFUSE},   {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
                      {D3DTSS_ALPHAARG1, D3DTA_TEXTURE},   {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE}};
    for (const auto& c : stageCases) {
        DWORD value = 0xDEADBEEF;
        device->GetTextureStageState(0, c.state, &value);
        EXPECT_EQ(c.value, value) << "stage 0 state " << c.state;
    }
    // Zeroed first, so a failed query would still satisfy the X and Y checks but not Width and
    // Height, which are expected to be positive.
    D3DVIEWPORT9 viewport = {};
    device->GetViewport(&viewport);
    EXPECT_EQ(0u, viewport.X);
    EXPECT_EQ(0u, viewport.Y);
    EXPECT_EQ(static_cast<DWORD>(width), viewport.Width);
    EXPECT_EQ(static_cast<DWORD>(height), viewport.Height);
}

// States that a device reset returns to Direct3D's own defaults, which differ from ours.
void DisturbStates(IDirect3DDevice9* device)
{
    // Each value also differs from what ExpectDefaultStates wants: CW against NONE, FALSE against
    // TRUE, CLAMP against MIRROR. The sampler change goes to sampler 1, so restoring only sampler
    // 0 would be noticed.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
}

// The member order must match D3DFVF_XYZ | D3DFVF_DIFFUSE: 12 bytes of position, then 4 bytes of
// colour. The 16-byte size is also the stride given to DrawPrimitiveUP.
struct ColorVertex {
    float x, y, z;
    D3DCOLOR color;
};

// A quad in the display's pixel coordinates, through the projection the display set.
void DrawPixelQuad(IDirect3DDevice9* device, float left, float top, float right, float bottom,
                   D3DCOLOR color)
{
    // Strip order: top left, top right, bottom left, bottom right. The two triangles share the
    // diagonal from top right to bottom left; listing the corners around the edge instead would
    // leave part of the quad uncovered.
    const ColorVertex quad[4] = {
        {left, top, 0, color}, {right, top, 0, color}, {left, bottom, 0, color},
        {right, bottom, 0, color}};
    // Stage 0 passes the vertex colour and alpha straight through, so the result does not depend
    // on a texture. These settings replace the display's MODULATE defaults and are not put back
    // here.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    // Without shaders the fixed-function pipeline runs, and that is what applies the projection
    // transform held by the device.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // The count is in triangles, not vertices: a strip of 2 triangles reads 2 + 2 = 4 vertices.
    // The vertices come from the local array, so no vertex buffer is needed.
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColorVertex));
}

// Multiplies the point as a row vector with w = 1, so the matrix's fourth row acts as the
// translation. The result is not divided by w; callers that compare x and y with clip-space edges
// rely on w staying 1.
D3DXVECTOR4 Project(const D3DMATRIX& m, float x, float y)
{
    D3DXVECTOR4 out;
    const D3DXVECTOR4 in(x, y, 0.0f, 1.0f);
    // D3DXMATRIX derives from D3DMATRIX and adds no data, which is why the pointer cast works.
    D3DXVec4Transform(&out, &in, reinterpret_cast<const D3DXMATRIX*>(&m));
    return out;
}

} // namespace

TEST_F(DisplayTest, CreationSetsTheDefaultStates)
{
    // Nobody has chosen a filter yet, so POINT is the filter a fresh display starts with.
    ExpectDefaultStates(Device(), D3DTEXF_POINT, kWidth, kHeight);
    EXPECT_EQ(kWidth, display->GetWidth());
    EXPECT_EQ(kHeight, display->GetHeight());
    EXPECT_TRUE(display->IsWindowed());
    EXPECT_EQ(2, display->GetDisplayKind());
    EXPECT_EQ(E_NOTIMPL, display->NotImplemented());
    // The lockable flag is what permits locking the back buffer directly. Swap effect and interval
    // are the values for creation; the recovery test expects different ones after a lost device.
    const D3DPRESENT_PARAMETERS& pp = display->GetPresentParams();
    EXPECT_EQ(D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, pp.Flags);
    EXPECT_EQ(D3DSWAPEFFECT_DISCARD, pp.SwapEffect);
    EXPECT_EQ(D3DPRESENT_INTERVAL_IMMEDIATE, pp.PresentationInterval);
    // A depth buffer is requested exactly when all the bits of 0xEE are set in the caps. A value
    // of 0xEF passes the mask, while 0xEC does not, because bit 1 is missing.
    EXPECT_EQ(pp.EnableAutoDepthStencil != FALSE, (display->GetCapsBits() & 0xEE) == 0xEE);
    int w = 0, h = 0;
    EXPECT_EQ(1, display->GetRequestedSize(&w, &h));
    EXPECT_EQ(kWidth, w);
    EXPECT_EQ(kHeight, h);
}

TEST_F(DisplayTest, ResetRestoresTheDefaultStatesWithTheChosenFilter)
{
    // Without this step the test could pass on a device whose states had simply never changed.
    DisturbStates(Device());
    // SetLinearFilter returns the previous choice: false here although linear is being switched
    // on, and true below when it is switched off.
    EXPECT_FALSE(display->SetLinearFilter(true));
    window->SetClientSize(200, 150);
    // The filter is chosen before the reset, so finding LINEAR afterwards shows that the choice
    // outlives the reset and is applied again with the other states.
    ASSERT_EQ(S_OK, display->OnWindowResized());
    ExpectDefaultStates(Device(), D3DTEXF_LINEAR, 200, 150);
    EXPECT_TRUE(display->SetLinearFilter(false));
    DWORD filter = 0;
    // No reset lies between switching the filter off and this query, so the change must reach the
    // samplers at once, up to the last one, sampler 2.
    Device()->GetSamplerState(2, D3DSAMP_MAGFILTER, &filter);
    EXPECT_EQ(static_cast<DWORD>(D3DTEXF_POINT), filter);
}

TEST_F(DisplayTest, FormatTableFollowsTheAdapter)
{
    IDirect3D9* d3d = CDisplayD3D9::s_pD3D;
    D3DDISPLAYMODE mode = {};
    ASSERT_EQ(S_OK, d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode));
    // The order is the contract: position i here must describe entry i of s_bFormatSupported, from
    // A1R5G5B5 at 0 to DXT5 at 5. Reordering one side alone breaks the comparison.
    const D3DFORMAT formats[6] = {D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8,
                                  D3DFMT_DXT1,     D3DFMT_DXT3,     D3DFMT_DXT5};
    for (int i = 0; i < 6; ++i) {
        // The question is asked against the format of the current desktop mode with usage 0, so it
        // covers ordinary textures and says nothing about render targets.
        bool supported = SUCCEEDED(d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                          mode.Format, 0, D3DRTYPE_TEXTURE,
                                                          formats[i]));
        EXPECT_EQ(supported, CDisplayD3D9::s_bFormatSupported[i]) << "entry " << i;
    }
    // The table has eight or more entries but only six formats are probed; entries 6 and 7 must
    // stay false.
    EXPECT_FALSE(CDisplayD3D9::s_bFormatSupported[6]);
    EXPECT_FALSE(CDisplayD3D9::s_bFormatSupported[7]);
}

TEST_F(DisplayTest, ProjectionMapsPixelsOntoTheViewport)
{
    D3DMATRIX projection = {};
    // Taken from the device, so the test covers the matrix that drawing really uses.
    ASSERT_EQ(S_OK, Device()->GetTransform(D3DTS_PROJECTION, &projection));
    // A pixel position enters as (x - 0.5, -(y - 0.5)): the centre of the top-left pixel's
    // corner lands on the top-left corner of clip space.
    D3DXVECTOR4 topLeft = Project(projection, 0.5f, 0.5f);
    // The x mapping amounts to 2 * (x - 0.5) / width - 1. For x = width + 0.5 that gives 2 - 1 =
    // 1, the right edge; y runs the other way and reaches -1 at the bottom.
    D3DXVECTOR4 bottomRight = Project(projection, kWidth + 0.5f, kHeight + 0.5f);
    EXPECT_NEAR(-1.0f, topLeft.x, 1e-5f);
    EXPECT_NEAR(1.0f, topLeft.y, 1e-5f);
    EXPECT_NEAR(1.0f, bottomRight.x, 1e-5f);
    EXPECT_NEAR(-1.0f, bottomRight.y, 1e-5f);
    EXPECT_NEAR(0.0f, topLeft.z, 1e-6f);

    // The vertex programs read the same matrix, untransposed, from c0-c3.
    float constants[16] = {};
    // The count is in registers of four floats, so 4 registers fill the 16 values.
    ASSERT_EQ(S_OK, Device()->GetVertexShaderConstantF(0, constants, 4));
    // Compared exactly, since both sides should hold the same floats and not a recomputed matrix.
    // Index 4, for example, is c1.x and must equal row 2, column 1; a transposed upload would put
    // row 1, column 2 there.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(reinterpret_cast<const float*>(&projection)[i], constants[i]) << i;
}

TEST_F(DisplayTest, QuadInPixelCoordinatesCoversExactlyItsPixels)
{
    ASSERT_EQ(S_OK, display->BeginScene());
    ASSERT_EQ(S_OK, display->Clear(0xFF000000, D3DCLEAR_TARGET));
    // Direct3D 9 has pixel centres at whole window coordinates, and the projection shifts by half
    // a pixel. The left edge 64 lands at 63.5 and the right edge 128 at 127.5, so columns 64 to
    // 127 are covered. Rows 48 to 95 follow in the same way.
    DrawPixelQuad(Device(), 64, 48, 128, 96, 0xFF00FF00);
    ASSERT_EQ(S_OK, display->EndScene(false));
    harness::CpuImage image = BackBuffer();
    // First and last covered pixels, then the middle, which lies on the diagonal shared by the two
    // triangles.
    EXPECT_TRUE(harness::PixelNear(image, 64, 48, 0xFF00FF00, 0, true));
    EXPECT_TRUE(harness::PixelNear(image, 127, 95, 0xFF00FF00, 0, true));
    EXPECT_TRUE(harness::PixelNear(image, 96, 72, 0xFF00FF00, 0, true));
    // One pixel beyond each edge in turn: left, above, right, below. A projection off by half a
    // pixel or more would colour one of them or miss a corner above.
    EXPECT_TRUE(harness::PixelNear(image, 63, 48, 0xFF000000, 0, true));
    EXPECT_TRUE(harness::PixelNear(image, 64, 47, 0xFF000000, 0, true));
    EXPECT_TRUE(harness::PixelNear(image, 128, 95, 0xFF000000, 0, true));
    EXPECT_TRUE(harness::PixelNear(image, 127, 96, 0xFF000000, 0, true));
}

TEST_F(DisplayTest, ClearedBackBufferReadsBackExactly)
{
    ASSERT_EQ(S_OK, display->BeginScene());
    ASSERT_EQ(S_OK, display->Clear(0xFF3366CC, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    ASSERT_EQ(S_OK, display->EndScene(false));
    // Read before Present, because the DISCARD swap effect leaves the back buffer's content
    // undefined afterwards.
    harness::CpuImage image = BackBuffer();
    ASSERT_EQ(kWidth, image.width);
    ASSERT_EQ(kHeight, image.height);
    // The mask drops the alpha byte, so only red, green and blue must match. ASSERT stops at the
    // first wrong pixel instead of reporting thousands.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            ASSERT_EQ(0x003366CCu, image.At(x, y) & 0x00FFFFFF) << x << ", " << y;
    EXPECT_EQ(S_OK, display->Present());
}

TEST_F(DisplayTest, ResizeResetNotifiesLostThenResetAroundTheReleases)
{
    std::vector<std::string> log;
    // A render-target texture lives in Direct3D's default pool, and Reset fails while such a
    // resource still exists. It is therefore a good witness for the releases that must come before
    // the reset.
    TextureHandle target = display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, true, 0);
    ASSERT_NE(0, target);

    // Checks what holds at each notification.
    struct Probe : RecordingListener {
        // The empty name makes the base class log plain "Lost" and "Reset", while the second
        // listener's entries carry the prefix "second:".
        Probe(std::vector<std::string>* log, CDisplayD3D9* d, TextureHandle t)
            : RecordingListener(log, ""), display(d), target(t) {}
        // Runs inside the notification, so its checks see the display in the middle of the reset.
        // The base call comes first to keep the entry in the log.
        void Note(const char* what) override
        {
            RecordingListener::Note(what);
            if (std::string(what) == "Lost") {
                // A width of 0 shows that the texture behind the handle was already gone when the
                // listener heard "Lost".
                EXPECT_EQ(0, display->GetTextureWidth(target)) << "target freed before Lost";
                EXPECT_FALSE(display->GetSpriteRender()->HasBuffers());
            } else if (std::string(what) == "Reset") {
                IDirect3DSurface9* back = nullptr;
                // GetRenderTarget adds a reference, so the surface is released again. A reference
                // kept to the back buffer would make a later Reset fail.
                EXPECT_EQ(S_OK, CDisplayD3D9::s_pDevice->GetRenderTarget(0, &back));
                if (back)
                    back->Release();
                // The buffers are still missing here but present once OnWindowResized has
                // returned, so a listener must not draw through the sprite renderer from its
                // "Reset" notification.
                EXPECT_FALSE(display->GetSpriteRender()->HasBuffers())
                    << "the batcher's buffers come back after OnDeviceReset";
            }
        }
        CDisplayD3D9* display;
        TextureHandle target;
    } probe(&log, display.get(), target);
    RecordingListener second(&log, "second");
    display->AddEventListener(&probe);
    display->AddEventListener(&second);

    window->SetClientSize(160, 120);
    EXPECT_EQ(S_OK, display->OnWindowResized());
    // Both listeners hear "Lost" before either hears "Reset", and within each phase they are
    // called in the order they were added.
    EXPECT_EQ((Strings{"Lost", "second:Lost", "Reset", "second:Reset"}), log);
    EXPECT_TRUE(display->GetSpriteRender()->HasBuffers());
    EXPECT_EQ(160, display->GetWidth());
    EXPECT_EQ(120, display->GetHeight());
    harness::CpuImage image = BackBuffer();
    EXPECT_EQ(160, image.width);
    EXPECT_EQ(120, image.height);
    // Listeners are registered by address and these two are locals, so they are taken out before
    // the function ends. Removing the same one twice returns false the second time.
    EXPECT_TRUE(display->RemoveEventListener(&probe));
    EXPECT_TRUE(display->RemoveEventListener(&second));
    EXPECT_FALSE(display->RemoveEventListener(&second));
}

TEST_F(DisplayTest, CreationRunsAFullResetCycle)
{
    std::vector<std::string> log;
    RecordingListener listener(&log, "");
    display->AddEventListener(&listener);
    // The fixture's display already has a device, so this call replaces it, and listeners added
    // earlier are kept and notified.
    ASSERT_EQ(S_OK, display->CreateWindowed(window->Handle(), 128, 64));
    // The display now holds a new device, so the wrapper has to be put around it again before the
    // test ends.
    WrapDevice();
    EXPECT_EQ((Strings{"Lost", "Reset"}), log);
    EXPECT_EQ(128, display->GetWidth());
    display->RemoveEventListener(&listener);
}

TEST_F(DisplayTest, CreationWithoutSizeReleasesThePreviousDevice)
{
    // A refused size is not free of effect: the call returns an error, yet the old device is gone.
    EXPECT_EQ(E_INVALIDARG, display->CreateWindowed(window->Handle(), 0, 100));
    EXPECT_EQ(nullptr, display->GetDevice());
    // Release returns the remaining reference count, so 0 means that nothing still held the old
    // device.
    EXPECT_EQ(0, wrapper->InnerReleaseResult());
    // By now there is no device, and a null window or a negative height is refused with the same
    // code.
    EXPECT_EQ(E_INVALIDARG, display->CreateWindowed(nullptr, 100, 100));
    EXPECT_EQ(E_INVALIDARG, display->CreateWindowed(window->Handle(), 100, -1));
}

// The width asked for is 65536 + 40000 = 105536. Its low 16 bits are 40000, which a signed short
// would read as -25536.
TEST_F(DisplayTest, SizesReadAsTheirLowSixteenBitsUnsigned)
{
    // The sizes are stored before the device is made, so they hold whatever was asked.
    display->CreateWindowed(window->Handle(), 0x10000 + 40000, 8);
    // Whether a device of this width can be made depends on the adapter, so both outcomes are
    // accepted and only an existing device is wrapped.
    if (display->GetDevice())
        WrapDevice();
    EXPECT_EQ(40000, display->GetWidth()) << "low 16 bits, not a negative short";
    EXPECT_EQ(8, display->GetHeight());
}

TEST_F(DisplayTest, DestroyedDisplayRefusesDeviceWork)
{
    ASSERT_EQ(S_OK, display->Destroy());
    EXPECT_EQ(nullptr, display->GetDevice());
    EXPECT_EQ(0, wrapper->InnerReleaseResult());
    // With no device, the frame calls return E_FAIL and do not crash on the null pointer.
    EXPECT_EQ(E_FAIL, display->BeginScene());
    EXPECT_EQ(E_FAIL, display->EndScene(true));
    EXPECT_EQ(E_FAIL, display->Present());
    EXPECT_EQ(E_FAIL, display->Clear(0, D3DCLEAR_TARGET));
    EXPECT_EQ(E_FAIL, display->OnWindowResized());
    EXPECT_EQ(E_FAIL, display->EvictManagedResources());
    // Handle 0 means no texture, so this is how CreateTexture reports failure.
    EXPECT_EQ(0, display->CreateTexture(8, 8, PIXEL_FORMAT_A8R8G8B8, false, 1));
    uint32_t* pixels = nullptr;
    // A failed capture leaves the caller's pointer null, so there is no buffer to free.
    EXPECT_FALSE(display->CaptureBackBuffer(&pixels));
    EXPECT_EQ(nullptr, pixels);
    // Sizes stay; a new creation starts over.
    EXPECT_EQ(kWidth, display->GetWidth());
    ASSERT_EQ(S_OK, display->CreateWindowed(window->Handle(), kWidth, kHeight));
    WrapDevice();
}

TEST_F(DisplayTest, SuspendedDisplayFailsTheFrame)
{
    std::vector<std::string> log;
    RecordingListener listener(&log, "");
    display->AddEventListener(&listener);
    display->Suspend();
    EXPECT_TRUE(display->IsSuspended());
    EXPECT_EQ(E_FAIL, display->BeginScene());
    EXPECT_EQ(E_FAIL, display->EndScene(true));
    EXPECT_EQ(E_FAIL, display->Present());
    EXPECT_EQ(E_FAIL, display->Clear(0, D3DCLEAR_TARGET));
    EXPECT_EQ(E_FAIL, display->QueueClear(0, D3DCLEAR_TARGET));
    // The count shows that Present was refused before it reached the device.
    EXPECT_EQ(0, wrapper->PresentCalls());
    // A suspended EndScene does not notify listeners either, unlike the EndScene outside a scene
    // in the next test, which does.
    EXPECT_TRUE(log.empty());
    display->Resume();
    EXPECT_FALSE(display->IsSuspended());
    EXPECT_EQ(S_OK, display->BeginScene());
    EXPECT_EQ(S_OK, display->QueueClear(0, D3DCLEAR_TARGET));
    EXPECT_EQ(S_OK, display->EndScene(false));
    EXPECT_EQ(S_OK, display->Present());
    // The single entry comes from the frame after Resume. EndScene(false) leaves out the overlay
    // notifications.
    EXPECT_EQ(Strings{"EndScene"}, log);
    display->RemoveEventListener(&listener);
}

TEST_F(DisplayTest, EndSceneNotifiesOverlaysInOrder)
{
    std::vector<std::string> log;
    RecordingListener a(&log, "a"), b(&log, "b");
    display->AddEventListener(&a);
    display->AddEventListener(&b);
    // A clip smaller than the display, so that the check after the scene can tell whether the
    // overlay pass widened it.
    display->SetClipRect(10, 10, 20, 20, 0, 1);

    ASSERT_EQ(S_OK, display->BeginScene());
    EXPECT_EQ(S_OK, display->EndScene(true));
    // The phases are not interleaved per listener: both begin their overlay, then both draw, then
    // both hear the end of the scene.
    EXPECT_EQ((Strings{"a:BeginOverlay", "b:BeginOverlay", "a:DrawOverlay", "b:DrawOverlay",
                       "a:EndScene", "b:EndScene"}),
              log);
    int x, y, w, h, minZ, maxZ;
    // The overlay pass leaves the clip covering the full display; the rectangle 10, 10, 20, 20 set
    // before the scene is not restored.
    display->GetClipRect(&x, &y, &w, &h, &minZ, &maxZ);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(kWidth, w);
    EXPECT_EQ(kHeight, h);
    EXPECT_EQ(0, minZ);
    EXPECT_EQ(1, maxZ);

    log.clear();
    ASSERT_EQ(S_OK, display->BeginScene());
    EXPECT_EQ(S_OK, display->EndScene(false));
    EXPECT_EQ((Strings{"a:EndScene", "b:EndScene"}), log);

    // The device refuses an EndScene outside a scene; the listeners hear of it all the same.
    log.clear();
    EXPECT_NE(S_OK, display->EndScene(false));
    EXPECT_EQ((Strings{"a:EndScene", "b:EndScene"}), log);
    display->RemoveEventListener(&a);
    display->RemoveEventListener(&b);
}

// What a listener draws in OnDrawOverlay reaches the screen: the scene flushes once more.
TEST_F(DisplayTest, OverlayDrawingReachesTheBackBuffer)
{
    struct OverlayPainter : RecordingListener {
        OverlayPainter(std::vector<std::string>* log, CDisplayD3D9* d)
            : RecordingListener(log, ""), display(d) {}
        void OnDrawOverlay() override
        {
            RecordingListener::OnDrawOverlay();
            display->FillRect(0, 0, kWidth / 2, kHeight, 0xFF00FF00);
        }
        CDisplayD3D9* display;
    };
    std::vector<std::string> log;
    OverlayPainter painter(&log, display.get());
    display->AddEventListener(&painter);
    ASSERT_EQ(S_OK, display->BeginScene());
    display->Clear(0xFF000080, D3DCLEAR_TARGET);
    display->FillRect(kWidth / 2, 0, kWidth / 2, kHeight, 0xFFFF0000);
    ASSERT_EQ(S_OK, display->EndScene(true));
    harness::CpuImage image = BackBuffer();
    EXPECT_TRUE(harness::PixelNear(image, kWidth / 4, kHeight / 2, 0xFF00FF00, 0, true));
    EXPECT_TRUE(harness::PixelNear(image, 3 * kWidth / 4, kHeight / 2, 0xFFFF0000, 0, true));
    EXPECT_EQ(0, display->GetSpriteRender()->Queue().CommandCount()) << "nothing left queued";
    display->RemoveEventListener(&painter);
}

TEST_F(DisplayTest, LostDeviceRecoversThroughResetAndStaysCapturable)
{
    std::vector<std::string> log;
    RecordingListener listener(&log, "");
    display->AddEventListener(&listener);

    wrapper->QueuePresentResult(D3DERR_DEVICELOST);
    EXPECT_EQ(D3DERR_DEVICELOST, display->Present());
    EXPECT_TRUE(display->IsDeviceLost());

    wrapper->QueueCooperativeLevel(D3DERR_DEVICELOST);
    EXPECT_EQ(D3DERR_DEVICELOST, display->BeginScene());
    EXPECT_TRUE(display->IsDeviceLost());
    EXPECT_TRUE(log.empty());

    wrapper->QueueCooperativeLevel(D3DERR_DEVICENOTRESET);
    ASSERT_EQ(S_OK, display->BeginScene());
    EXPECT_FALSE(display->IsDeviceLost());
    EXPECT_EQ((Strings{"Lost", "Reset"}), log);
    // As they went to the device: its Reset writes back parameters of its own.
    const D3DPRESENT_PARAMETERS& pp = wrapper->LastResetParameters();
    EXPECT_EQ(D3DSWAPEFFECT_FLIP, pp.SwapEffect);
    EXPECT_EQ(D3DPRESENT_INTERVAL_DEFAULT, pp.PresentationInterval);
    EXPECT_EQ(static_cast<UINT>(kWidth), pp.BackBufferWidth);
    EXPECT_EQ(static_cast<UINT>(kHeight), pp.BackBufferHeight);
    EXPECT_EQ(2u, pp.BackBufferCount);
    EXPECT_EQ(window->Handle(), pp.hDeviceWindow);
    D3DDISPLAYMODE desktop = {};
    CDisplayD3D9::s_pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop);
    EXPECT_EQ(desktop.Format, pp.BackBufferFormat);
    EXPECT_TRUE(pp.Windowed);
    ExpectDefaultStates(Device(), D3DTEXF_POINT, kWidth, kHeight);

    ASSERT_EQ(S_OK, display->Clear(0xFFFF0000, D3DCLEAR_TARGET));
    ASSERT_EQ(S_OK, display->EndScene(false));
    uint32_t* pixels = nullptr;
    ASSERT_TRUE(display->CaptureBackBuffer(&pixels)) << "the recovered back buffer stays lockable";
    EXPECT_TRUE(harness::ColorNear(pixels[kWidth * 10 + 10], 0xFFFF0000, 0, true));
    std::free(pixels);
    display->RemoveEventListener(&listener);
}

TEST_F(DisplayTest, UsableDeviceClearsTheLostFlagWithoutReset)
{
    wrapper->QueuePresentResult(D3DERR_DEVICELOST);
    display->Present();
    ASSERT_TRUE(display->IsDeviceLost());
    ASSERT_EQ(S_OK, display->BeginScene());   // the real device answers D3D_OK
    EXPECT_FALSE(display->IsDeviceLost());
    // The lost flag alone does not cause a reset; the cooperative level decides, and here it
    // reports a usable device.
    EXPECT_EQ(0, wrapper->ResetCalls());
    display->EndScene(false);

    // Taken after the recovery, which did test the device, so only the next BeginScene is
    // measured.
    const int tests = wrapper->CooperativeLevelCalls();
    ASSERT_EQ(S_OK, display->BeginScene());
    EXPECT_EQ(tests, wrapper->CooperativeLevelCalls()) << "a healthy device is not tested again";
    display->EndScene(false);
}

TEST_F(DisplayTest, FailedRecoveryIsRetriedAtTheNextScene)
{
    std::vector<std::string> log;
    RecordingListener listener(&log, "");
    display->AddEventListener(&listener);
    wrapper->QueuePresentResult(D3DERR_DEVICELOST);
    display->Present();

    wrapper->QueueCooperativeLevel(D3DERR_DEVICENOTRESET);
    // The device claims to be ready for a reset, but the reset itself fails. BeginScene must pass
    // on that error and keep the lost flag, or the next scene would not try again.
    wrapper->QueueResetResult(D3DERR_DEVICELOST);
    EXPECT_EQ(D3DERR_DEVICELOST, display->BeginScene());
    EXPECT_TRUE(display->IsDeviceLost());
    EXPECT_EQ(Strings{"Lost"}, log) << "no OnDeviceReset after a failed Reset";

    wrapper->QueueCooperativeLevel(D3DERR_DEVICENOTRESET);
    ASSERT_EQ(S_OK, display->BeginScene());
    EXPECT_FALSE(display->IsDeviceLost());
    // "Lost" arrives once per attempt and "Reset" only on success, so a listener's release code
    // must cope with two "Lost" calls in a row.
    EXPECT_EQ((Strings{"Lost", "Lost", "Reset"}), log);
    display->EndScene(false);
    display->RemoveEventListener(&listener);
}

TEST_F(DisplayTest, DriverErrorOnPresentShowsTheMessageAndMarksTheDeviceLost)
{
    // Announces the one box this test provokes to the fixture.
    expectedMessageBoxes = 1;
    wrapper->QueuePresentResult(D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(D3DERR_DRIVERINTERNALERROR, display->Present());
    EXPECT_TRUE(display->IsDeviceLost());
    auto seen = boxes.Seen();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(L"\u4E25\u91CD\u9519\u8BEF", seen[0].caption);
    EXPECT_EQ(L"\u663E\u793A\u9002\u914D\u5668\u53D1\u751F\u5185\u90E8\u9519\u8BEF\uFF0C"
              L"\u8BF7\u66F4\u65B0\u9A71\u52A8\u7A0B\u5E8F\u6216\u8005\u8054\u7CFB\u9002"
              L"\u914D\u5668\u5236\u9020\u5546",
              seen[0].text);

    // Other failures change nothing.
    ASSERT_EQ(S_OK, display->BeginScene());
    display->EndScene(false);
    // The scene just above cleared the lost flag, so the check below shows that this error does
    // not set it again.
    wrapper->QueuePresentResult(E_OUTOFMEMORY);
    EXPECT_EQ(E_OUTOFMEMORY, display->Present());
    EXPECT_FALSE(display->IsDeviceLost());
}

TEST_F(DisplayTest, UserValueAndDeviceAccess)
{
    EXPECT_EQ(0, display->GetUserValue());
    // SetUserValue returns the new value, not the old one, unlike SetLinearFilter.
    EXPECT_EQ(42, display->SetUserValue(42));
    EXPECT_EQ(42, display->GetUserValue());
    EXPECT_EQ(Device(), display->GetDevice());
    ULONG before = harness::RefCount(Device());
    display->GetDevice();
    EXPECT_EQ(before, harness::RefCount(Device())) << "GetDevice adds no reference";
}

TEST_F(DisplayTest, FullScreenDeviceChecksItsDepthBufferAgainstTheDisplayMode)
{
    D3DDISPLAYMODE mode = {};
    CDisplayD3D9::s_pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    HRESULT hr = display->CreateFullscreen(window->Handle(), static_cast<int>(mode.Width),
                                           static_cast<int>(mode.Height));
    // Exclusive mode can be refused by the environment, for example in a remote session, so a
    // failure skips the test. It must come before WrapDevice, which needs a device.
    if (FAILED(hr))
        GTEST_SKIP() << "no exclusive full-screen device here: " << std::hex << hr;
    WrapDevice();
    const D3DPRESENT_PARAMETERS& pp = display->GetPresentParams();
    EXPECT_FALSE(pp.Windowed);
    EXPECT_EQ(D3DFMT_A8R8G8B8, pp.BackBufferFormat);
    // The adapter takes D24S8 beside the desktop format; asked with the back buffer's
    // A8R8G8B8 as the adapter format it would refuse, and the device would get none.
    const bool d24s8 =
        SUCCEEDED(CDisplayD3D9::s_pD3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                          mode.Format, D3DUSAGE_DEPTHSTENCIL,
                                                          D3DRTYPE_SURFACE, D3DFMT_D24S8));
    // Depends on the machine: the device must have a depth buffer exactly when the adapter offers
    // D24S8 for the desktop format.
    EXPECT_EQ(d24s8, pp.EnableAutoDepthStencil != FALSE);
    EXPECT_EQ(S_OK, display->OnWindowResized()) << "an exclusive device keeps its mode";
    EXPECT_EQ(static_cast<int>(mode.Width), display->GetWidth());
}

// --- capability bits --------------------------------------------------------------------------

namespace {

uint32_t ExpectedCapsBits(IDirect3DDevice9* device, const D3DPRESENT_PARAMETERS& pp)
{
    D3DCAPS9 caps = {};
    SpriteRender::ReadDeviceCaps(device, &caps);
    uint32_t bits = 0;
    if ((caps.TextureOpCaps & D3DTEXOPCAPS_DOTPRODUCT3) && caps.MaxAnisotropy >= 3)
        bits |= 0x01;
    if (pp.EnableAutoDepthStencil)
        bits |= 0xEE;
    return bits;
}

void LowAnisotropy(D3DCAPS9* caps) { caps->MaxAnisotropy = 2; }

} // namespace

TEST_F(DisplayTest, CapsBitsDescribeTheDevice)
{
    D3DCAPS9 caps = {};
    ASSERT_EQ(S_OK, Device()->GetDeviceCaps(&caps));
    ASSERT_TRUE((caps.TextureOpCaps & D3DTEXOPCAPS_DOTPRODUCT3) && caps.MaxAnisotropy >= 3)
        << "this platform's device offers the dot product and anisotropy";
    EXPECT_EQ(ExpectedCapsBits(Device(), display->GetPresentParams()), display->GetCapsBits());
    EXPECT_EQ(0x01u, display->GetCapsBits() & 0x01u);
}

// Each device reports its own bits: a device without enough anisotropy after one with it
// (and the other way round) reports what it has.
TEST_F(DisplayTest, CapsBitsAreThoseOfTheNewestDevice)
{
    const struct {
        SpriteRender::CapsFilter filter;
        uint32_t dotProductBit;
    } devices[] = {{LowAnisotropy, 0}, {nullptr, 0x01}, {LowAnisotropy, 0}};
    for (const auto& d : devices) {
        SpriteRender::SetCapsFilterForTests(d.filter);
        const HRESULT hr = display->CreateWindowed(window->Handle(), kWidth, kHeight);
        SpriteRender::SetCapsFilterForTests(nullptr);
        ASSERT_EQ(S_OK, hr);
        WrapDevice();
        EXPECT_EQ(d.dotProductBit, display->GetCapsBits() & 0x01u);
        EXPECT_EQ(display->GetPresentParams().EnableAutoDepthStencil ? 0xEEu : 0u,
                  display->GetCapsBits() & 0xEEu);
    }
}
