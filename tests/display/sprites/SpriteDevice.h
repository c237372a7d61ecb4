#pragma once
// The batcher's device tests: a bare device on a test window, a 64 x 64 A8R8G8B8
// render-target texture bound as target 0, the display's default states, and the read-back of
// that target. The batcher is driven through a FakeSpriteDisplay on the device; a watcher
// closes any message box, and a test fails on one it did not mean to cause.
#include <windows.h>
#include <d3d9.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "display/sprites/SpriteRender.h"
#include "harness/support/D3DTestSupport.h"
#include "SpriteFakes.h"

namespace sprites_test {

using harness::ColorNear;

struct Rgba {
    float r, g, b, a;   // 0 to 1
};

Rgba ToRgba(D3DCOLOR color);
D3DCOLOR ToColor(const Rgba& rgba);   // clamps and rounds

// The display's default render, sampler and stage states (what every reset sets).
void ApplyDisplayDefaults(IDirect3DDevice9* device, bool linearFilter);

// Corners in quad order with one colour and the texture rectangle (u0, v0)-(u1, v1).
void MakeQuad(SpriteVertex out[4], float x, float y, float width, float height, D3DCOLOR color,
              float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);

class SpriteDeviceTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override;
    void TearDown() override;
    // Capabilities the batcher sees at Init (the fixed-function tests take shader model 3 away).
    virtual SpriteRender::CapsFilter CapsFilter() const { return nullptr; }

    // A managed A8R8G8B8 texture; pixels row after row (one colour for all when pixels has one
    // entry). The fixture releases it.
    IDirect3DTexture9* MakeTexture(int width, int height, const std::vector<D3DCOLOR>& pixels);
    // Clears the target, then BeginScene, BeginBatch, the draws, Flush, EndScene.
    template <class Draws>
    void Frame(D3DCOLOR clear, Draws draws)
    {
        readBackValid = false;
        device->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0);
        ASSERT_EQ(S_OK, device->BeginScene());
        batcher->BeginBatch();
        draws();
        batcher->Flush();
        device->EndScene();
    }
    // One quad over the whole target.
    void DrawFull(IDirect3DTexture9* texture, D3DCOLOR color, uint32_t blend,
                  IShaderPath* program = nullptr);
    D3DCOLOR Pixel(int x, int y);
    // What the next reset does: the buffers go, the default states come back, the buffers
    // return.
    void SimulateReset();

    harness::MessageBoxWatcher watcher;
    size_t expectedMessageBoxes = 0;   // boxes the test means to cause
    std::unique_ptr<harness::TestWindow> window;
    std::unique_ptr<harness::BareDevice> bare;
    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* target = nullptr;
    IDirect3DSurface9* targetSurface = nullptr;
    FakeSpriteDisplay display;
    std::unique_ptr<SpriteRender> batcher;
    std::vector<IDirect3DTexture9*> textures;
    harness::CpuImage readBack;
    bool readBackValid = false;
};

} // namespace sprites_test
