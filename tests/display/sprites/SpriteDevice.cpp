/*
 * Sets up and takes down the Direct3D 9 scene of the sprite tests and supplies their colour, quad
 * and texture helpers. SetUp binds an off-screen target, applies the display defaults and only
 * then initialises the batcher. Tests draw inside Frame, where DrawFull hands a quad to the
 * batcher, and Pixel then copies the target to memory once per frame. TearDown undoes this in
 * reverse dependency order, so that the device's final reference count exposes leaks.
 */
#include "SpriteDevice.h"

#include <algorithm>
#include <cmath>

namespace sprites_test {

Rgba ToRgba(D3DCOLOR color)
{
    return {((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
            (color & 0xFF) / 255.0f, ((color >> 24) & 0xFF) / 255.0f};
}

// Rounds to the nearest step, so a colour passed through ToRgba and back is unchanged; cutting off
// could lose one step. The clamp keeps each channel within 8 bits, so none spills into its
// neighbour when shifted.
D3DCOLOR ToColor(const Rgba& c)
{
    auto channel = [](float v) {
        return static_cast<D3DCOLOR>(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f));
    };
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

void ApplyDisplayDefaults(IDirect3DDevice9* device, bool linearFilter)
{
    const DWORD filter = linearFilter ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    for (DWORD sampler = 0; sampler < 3; ++sampler) {
        device->SetSamplerState(sampler, D3DSAMP_MINFILTER, filter);
        device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, filter);
    }
    for (DWORD sampler = 0; sampler < 3; ++sampler) {
        // Mirroring matters for coordinates beyond 1: u = 1.89 samples at 0.11. Family 0x50
        // replaces it with clamping until these defaults are applied again.
        device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
        device->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    }
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // Together with the comparison below, drops pixels of alpha 0 and keeps those from 1 / 255
    // upwards.
    device->SetRenderState(D3DRS_ALPHAREF, 1);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    for (DWORD stage = 0; stage < 3; ++stage)
        device->SetTexture(stage, nullptr);
}

void MakeQuad(SpriteVertex out[4], float x, float y, float width, float height, D3DCOLOR color,
              float u0, float v0, float u1, float v1)
{
    // Corners run top left, top right, bottom right, bottom left; the four arrays must keep that
    // order in step.
    const float xs[4] = {x, x + width, x + width, x};
    const float ys[4] = {y, y, y + height, y + height};
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        // Resets the fields this function doesn't fill, as callers pass uninitialised arrays.
        out[i] = SpriteVertex();
        out[i].x = xs[i];
        out[i].y = ys[i];
        out[i].diffuse = color;
        out[i].u0 = us[i];
        out[i].v0 = vs[i];
    }
}

void SpriteDeviceTest::SetUp()
{
    window = std::make_unique<harness::TestWindow>(kSize, kSize);
    bare = std::make_unique<harness::BareDevice>(window->Handle(), kSize, kSize);
    // A fatal failure here ends SetUp, but TearDown still runs, which is why it checks its
    // pointers.
    ASSERT_TRUE(bare->Ok());
    device = bare->Device();
    ASSERT_EQ(S_OK, device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET,
                                          D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr));
    ASSERT_EQ(S_OK, target->GetSurfaceLevel(0, &targetSurface));
    ASSERT_EQ(S_OK, device->SetRenderTarget(0, targetSurface));
    ApplyDisplayDefaults(device, false);

    display.device = device;
    display.clip = {0, 0, kSize, kSize, 0.0f, 1.0f};
    batcher = std::make_unique<SpriteRender>();
    // The filter is static, so it is set for this Init alone and removed before the result is
    // checked; a failed Init then can't pass it on to the next test.
    SpriteRender::SetCapsFilterForTests(CapsFilter());
    const HRESULT init = batcher->Init(device, static_cast<ISpriteDisplay*>(&display));
    SpriteRender::SetCapsFilterForTests(nullptr);
    ASSERT_EQ(S_OK, init);
    ASSERT_EQ(S_OK, batcher->CreateBuffers());
}

void SpriteDeviceTest::TearDown()
{
    // The batcher goes first, while the device it draws with still exists.
    batcher.reset();
    for (IDirect3DTexture9* texture : textures)
        texture->Release();
    textures.clear();
    if (targetSurface)
        targetSurface->Release();
    if (target)
        target->Release();
    if (bare) {
        IDirect3DSurface9* backBuffer = nullptr;
        // The device holds its own reference to the bound target. Binding the back buffer makes it
        // let go of the test's surface; GetBackBuffer adds a reference, which is given back too.
        if (device && SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
            device->SetRenderTarget(0, backBuffer);
            backBuffer->Release();
        }
        EXPECT_EQ(0u, bare->Release()) << "the device's last Release";
    }
    window.reset();
    // Read last, so boxes raised during the teardown count as well.
    const std::vector<harness::MessageBoxWatcher::Box> boxes = watcher.Seen();
    EXPECT_EQ(expectedMessageBoxes, boxes.size()) << "a message box the test did not expect";
}

IDirect3DTexture9* SpriteDeviceTest::MakeTexture(int width, int height,
                                                 const std::vector<D3DCOLOR>& pixels)
{
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                     &texture, nullptr)))
        return nullptr;
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
        for (int y = 0; y < height; ++y) {
            // Rows are found by the pitch in bytes, which can be larger than width * 4.
            D3DCOLOR* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) +
                                                        y * locked.Pitch);
            // Unless there is a single entry, `pixels` must hold width * height of them: pixel (1,
            // 2) of a texture 4 wide is entry 9.
            for (int x = 0; x < width; ++x)
                row[x] = pixels.size() == 1 ? pixels[0] : pixels[static_cast<size_t>(y) * width + x];
        }
        texture->UnlockRect(0);
    }
    textures.push_back(texture);
    return texture;
}

void SpriteDeviceTest::DrawFull(IDirect3DTexture9* texture, D3DCOLOR color, uint32_t blend,
                                IShaderPath* program)
{
    SpriteVertex quad[4];
    // Must run within Frame's draws, between BeginBatch and Flush.
    MakeQuad(quad, 0, 0, kSize, kSize, color);
    std::vector<IDirect3DTexture9*> stages(1, texture);
    batcher->DrawQuads(stages, 4, quad, blend, program);
}

D3DCOLOR SpriteDeviceTest::Pixel(int x, int y)
{
    // Frame clears the flag, so several pixels of one frame share one copy.
    if (!readBackValid) {
        readBack = harness::CpuImage();
        EXPECT_TRUE(harness::ReadBackSurface(device, targetSurface, &readBack));
        // Set even when the copy failed, so the failure is reported once and later calls return 0.
        readBackValid = true;
    }
    if (readBack.Empty())
        return 0;
    return readBack.At(x, y);
}

void SpriteDeviceTest::SimulateReset()
{
    // The buffers are released before the states change and created after, the order of a real
    // reset.
    batcher->ReleaseBuffers();
    ApplyDisplayDefaults(device, false);
    ASSERT_EQ(S_OK, batcher->CreateBuffers());
}

} // namespace sprites_test
