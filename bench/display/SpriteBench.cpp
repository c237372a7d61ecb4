// Sprites per second through IDisplay (the module's batcher) and through D3DX's ID3DXSprite,
// the classic batcher of this platform, in one process on one device, with the device draw
// calls each needs per frame.
//
// The CPU side is timed apart from the rasteriser: under Wine the device is Mesa's llvmpipe,
// whose rasterisation and presentation would hide the batching. Sprites are 2 x 2 pixels on a
// 256 x 256 back buffer; "queue" is the time of the draw calls into the batcher, "submit" the
// flush into the device (upload, state, draw calls) without waiting for the rasteriser, and
// "frame" also waits until the device has finished the frame.
#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "display/D3DTextureManager.h"
#include "display/DisplayD3D9.h"
#include "BenchSupport.h"

using bench::Clock;
using bench::DrawCountingDevice;
using bench::Timing;
using bench::WaitForDevice;

namespace {

constexpr int kTarget = 256;
constexpr int kSpriteSize = 2;

struct Scene {
    std::vector<float> x, y;
    std::vector<TextureHandle> handles;
    std::vector<IDirect3DTexture9*> textures;
};

Scene MakeScene(int count, const std::vector<TextureHandle>& handles, int textureCount)
{
    Scene scene;
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) % (kTarget - kSpriteSize));
    };
    for (int i = 0; i < count; ++i) {
        scene.x.push_back(next());
        scene.y.push_back(next());
        // Textures alternate sprite by sprite: the worst case for any batcher.
        const TextureHandle handle = handles[static_cast<size_t>(i % textureCount)];
        scene.handles.push_back(handle);
        scene.textures.push_back(TextureManager().GetTexture(handle)->GetTexture());
    }
    return scene;
}

Timing RunDisplay(CDisplayD3D9& display, IDirect3DDevice9* device, const Scene& scene,
                  int frames)
{
    Clock clock;
    Timing total;
    const int count = static_cast<int>(scene.x.size());
    for (int frame = -1; frame < frames; ++frame) {
        const int callsBefore = display.GetSpriteRender()->DrawCallCount();
        const double start = clock.Now();
        display.BeginScene();
        for (int i = 0; i < count; ++i)
            display.DrawImage(scene.x[i], scene.y[i], scene.handles[i], 0, 0xFFFFFFFF);
        const double queued = clock.Now();
        display.EndScene(false);
        const double submitted = clock.Now();
        WaitForDevice(device);
        const double finished = clock.Now();
        if (frame < 0)
            continue;   // the first frame warms the caches up
        total.queue += queued - start;
        total.submit += submitted - queued;
        total.frame += finished - start;
        total.drawCalls += display.GetSpriteRender()->DrawCallCount() - callsBefore;
    }
    total.queue /= frames;
    total.submit /= frames;
    total.frame /= frames;
    total.drawCalls /= frames;
    return total;
}

Timing RunD3DXSprite(ID3DXSprite* sprite, DrawCountingDevice* counting, IDirect3DDevice9* device,
                     const Scene& scene, int frames)
{
    Clock clock;
    Timing total;
    const int count = static_cast<int>(scene.x.size());
    for (int frame = -1; frame < frames; ++frame) {
        const int callsBefore = counting->DrawCalls();
        const double start = clock.Now();
        device->BeginScene();
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        for (int i = 0; i < count; ++i) {
            const D3DXVECTOR3 position(scene.x[i], scene.y[i], 0.0f);
            sprite->Draw(scene.textures[i], nullptr, nullptr, &position, 0xFFFFFFFF);
        }
        const double queued = clock.Now();
        sprite->End();
        device->EndScene();
        const double submitted = clock.Now();
        WaitForDevice(device);
        const double finished = clock.Now();
        if (frame < 0)
            continue;
        total.queue += queued - start;
        total.submit += submitted - queued;
        total.frame += finished - start;
        total.drawCalls += counting->DrawCalls() - callsBefore;
    }
    total.queue /= frames;
    total.submit /= frames;
    total.frame /= frames;
    total.drawCalls /= frames;
    return total;
}

void Print(const char* path, int textures, int count, const Timing& t)
{
    const double cpu = t.queue + t.submit;
    std::printf("%-12s %8d %8d %9.3f %9.3f %12.0f %9.3f %12.0f %10.0f\n", path, textures, count,
                t.queue * 1e3, t.submit * 1e3, cpu > 0 ? count / cpu : 0.0, t.frame * 1e3,
                t.frame > 0 ? count / t.frame : 0.0, t.drawCalls);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"velumbra_sprite_bench";
    RegisterClassW(&wc);
    RECT rect = {0, 0, kTarget, kTarget};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowW(wc.lpszClassName, L"sprites", WS_OVERLAPPEDWINDOW, 0, 0,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                wc.hInstance, nullptr);

    auto display = std::make_unique<CDisplayD3D9>();
    if (!window || FAILED(display->CreateWindowed(window, kTarget, kTarget))) {
        std::printf("no device\n");
        return 1;
    }
    IDirect3DDevice9* device = display->GetDevice();

    std::vector<TextureHandle> handles;
    for (int i = 0; i < 8; ++i)
        handles.push_back(display->CreateTexture(kSpriteSize, kSpriteSize,
                                                 PIXEL_FORMAT_A8R8G8B8, false, D3DPOOL_MANAGED));

    // D3DX's sprite draws through a counting wrapper of the same device.
    device->AddRef();
    auto counting = std::make_unique<DrawCountingDevice>(device);
    ID3DXSprite* sprite = nullptr;
    if (FAILED(D3DXCreateSprite(counting.get(), &sprite))) {
        std::printf("no ID3DXSprite\n");
        return 1;
    }

    std::printf("%d x %d pixel sprites on a %d x %d target; times in ms per frame\n",
                kSpriteSize, kSpriteSize, kTarget, kTarget);
    std::printf("%-12s %8s %8s %9s %9s %12s %9s %12s %10s\n", "path", "textures", "sprites",
                "queue", "submit", "cpu spr/s", "frame", "frame spr/s", "draws");
    for (int textures : {1, 8}) {
        for (int count : {1000, 10000, 100000}) {
            const Scene scene = MakeScene(count, handles, textures);
            const int frames = count >= 100000 ? 3 : count >= 10000 ? 10 : 30;
            Print("IDisplay", textures, count, RunDisplay(*display, device, scene, frames));
            Print("ID3DXSprite", textures, count,
                  RunD3DXSprite(sprite, counting.get(), device, scene, frames));
        }
    }

    sprite->Release();
    counting->Release();
    for (TextureHandle handle : handles)
        display->ReleaseTexture(handle);
    display->Destroy();
    DestroyWindow(window);
    return 0;
}
