// The demo host: loads the module DLL as the real host does, creates the module object through
// the object factory, binds it to a window, drives a few hundred frames of a scene drawn by
// render items, saves a screenshot and checks that the picture holds what the scene drew.
#include <windows.h>
#include <d3dx9.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "DemoEffects.h"
#include "DemoOverlay.h"
#include "DemoScene.h"
#include "DemoToolView.h"
#include "harness/include/HarnessControl.h"
#include "harness/support/ModuleLibrary.h"
#include "module/IVelumbraModule.h"

namespace {

constexpr unsigned kFrames = 300;
constexpr unsigned kFrameMs = 16;
constexpr int kTolerance = 3;
const wchar_t kScreenshot[] = L"velumbra_demo.png";
const wchar_t kToolViewScreenshot[] = L"velumbra_demo_toolview.png";
const wchar_t kOverlayScreenshot[] = L"velumbra_demo_overlay.png";
const wchar_t kSoundsScreenshot[] = L"velumbra_demo_sounds.png";

int Fail(const char* what)
{
    std::printf("demo: FAILED: %s\n", what);
    return 1;
}

HWND CreateDemoWindow(int width, int height)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VelumbraDemo";
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    RegisterClassW(&wc);
    RECT rect = {0, 0, width, height};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowW(wc.lpszClassName, L"Velumbra demo", WS_OVERLAPPEDWINDOW, 0, 0,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                wc.hInstance, nullptr);
    if (window)
        ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

void PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool Near(uint32_t actual, uint32_t expected)
{
    for (int shift = 0; shift < 24; shift += 8) {
        int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (a - e > kTolerance || e - a > kTolerance)
            return false;
    }
    return true;
}

// Every checked place of the captured back buffer; prints each one that differs.
int CheckPicture(IDisplay* display)
{
    uint32_t* pixels = nullptr;
    if (!display->CaptureBackBuffer(&pixels) || !pixels)
        return Fail("the back buffer could not be captured");
    const int width = display->GetWidth();
    int wrong = 0;
    const std::vector<demo::ExpectedPixel> expected = demo::DemoScene::ExpectedPixels();
    for (const demo::ExpectedPixel& p : expected) {
        uint32_t actual = pixels[p.y * width + p.x] & 0x00FFFFFF;
        if (!Near(actual, p.color & 0x00FFFFFF)) {
            std::printf("demo: wrong pixel at (%d, %d), %s: 0x%06X, expected 0x%06X\n", p.x, p.y,
                        p.what, static_cast<unsigned>(actual),
                        static_cast<unsigned>(p.color & 0x00FFFFFF));
            ++wrong;
        }
    }
    std::free(pixels);
    std::printf("demo: %u checked pixels, %d wrong\n", static_cast<unsigned>(expected.size()),
                wrong);
    return wrong == 0 ? 0 : 1;
}

bool SaveScreenshot(IDisplay* display, const wchar_t* file, wchar_t (&path)[MAX_PATH])
{
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DDevice9* device = display->GetDevice();
    if (!device || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return false;
    HRESULT hr = D3DXSaveSurfaceToFileW(file, D3DXIFF_PNG, backBuffer, nullptr, nullptr);
    backBuffer->Release();
    if (FAILED(hr) || !GetFullPathNameW(file, MAX_PATH, path, nullptr))
        return false;
    return true;
}

// What the module told the host about its frames: the profile period (twice its measured
// frame rate plus one) and the "Total Render Time" section.
void PrintFrameFigures(IVelumbraModule* module)
{
    unsigned period = harness::LastProfileUpdatePeriod();
    std::printf("demo: profile update period %u frames (the module measured about %u frames a "
                "second)\n",
                period, period > 0 ? (period - 1) / 2 : 0);
    for (auto it = CGameContext::ProfileIterBegin(); it != CGameContext::ProfileIterEnd(); ++it)
        if (it->first == "Total Render Time" && it->second.uCalls > 0)
            std::printf("demo: \"Total Render Time\": %u sections, %.3f ms on average, "
                        "%.3f ms at most\n",
                        it->second.uCalls, it->second.dTotalMs / it->second.uCalls,
                        it->second.dMaxMs);
    std::printf("demo: texture memory %u bytes\n", module->GetTextureMemory());
}

// Frames of the finished scene, without the overlay, until the host's profile period has just
// completed: page 1 then refills its profile lines from a whole period. A period is about two
// seconds of frames at the rate the module measured; a bound ends the wait. False when none
// completed.
bool RunToTheEndOfAProfilePeriod(IVelumbraModule* module, demo::DemoScene& scene)
{
    constexpr DWORD kWaitMs = 60000;
    const DWORD start = GetTickCount();
    unsigned frames = 0;
    // A period that completed during the frames before has already ended: the next frame
    // starts a new one.
    do {
        if (GetTickCount() - start > kWaitMs) {
            std::printf("demo: no profile period of %u frames completed in %u frames\n",
                        CGameContext::ProfileUpdatePeriod, frames);
            return false;
        }
        PumpMessages();
        scene.Submit(module, kFrames);
        module->RenderFrame(false);
        ++frames;
    } while (!demo::DemoOverlay::ProfilePeriodComplete());
    std::printf("demo: a profile period of %u frames completed after %u more frames\n",
                CGameContext::ProfileUpdatePeriod, frames);
    return true;
}

int RunScene(IVelumbraModule* module, HWND window)
{
    if (!module->InitDisplay(window, demo::kWidth, demo::kHeight, true))
        return Fail("InitDisplay found no device");
    IDisplay* display = module->GetDisplay();
    module->SetClearColor(demo::kClearColor);
    demo::DemoScene scene;
    if (!scene.Create(display)) {
        scene.Release(display);
        return Fail("the scene's textures could not be made");
    }

    demo::DemoToolView toolView;
    if (!toolView.Create(display, window)) {
        toolView.Destroy(display);
        scene.Release(display);
        return Fail("the tool view's window or swap chain could not be made");
    }

    int inspectionFaults = 0;
    for (unsigned frame = 0; frame < kFrames; ++frame) {
        PumpMessages();
        harness::Tick(frame * kFrameMs, kFrameMs);
        scene.Submit(module, frame);
        const bool inspect = demo::DemoEffects::Inspects(frame);
        demo::DemoOverlay::BeforeFrame(module, frame, kFrames, inspect);
        module->RenderFrame(!inspect);
        if (inspect) {
            inspectionFaults += demo::DemoEffects::Inspect(display, frame);
            display->Present();
        }
        toolView.Render(display, frame);
    }
    // The last frame stays in the back buffer until it is checked and saved; the overlay's
    // pages follow over it.
    demo::DemoOverlay::Hide();
    scene.Submit(module, kFrames);
    module->RenderFrame(false);

    int result = CheckPicture(display);
    if (inspectionFaults != 0)
        result = Fail("the post effects did not show in the frames inspected");
    wchar_t path[MAX_PATH] = {};
    if (SaveScreenshot(display, kScreenshot, path))
        std::printf("demo: screenshot %ls\n", path);
    else
        result = Fail("the screenshot could not be saved");
    demo::DemoOverlay overlay;
    for (int page : {1, 5}) {
        if (page == 1) {
            if (!RunToTheEndOfAProfilePeriod(module, scene))
                result = Fail("the host's profile period never completed");
        } else {
            scene.Submit(module, kFrames);
            module->RenderFrame(false);
        }
        const wchar_t* file = page == 1 ? kOverlayScreenshot : kSoundsScreenshot;
        if (overlay.ShowAndCheck(module, display, page) != 0)
            result = Fail("the overlay's text did not reach the screen");
        else if (SaveScreenshot(display, file, path))
            std::printf("demo: overlay page %d screenshot %ls\n", page, path);
        else
            result = Fail("the overlay's screenshot could not be saved");
        if (page == 1 && overlay.CheckStatisticsText(display) != 0)
            result = Fail("page 1 does not show the figures of the host's profile");
        display->Present();
    }
    if (toolView.SaveAndCheck(display, kFrames, kToolViewScreenshot) != 0)
        result = Fail("the tool view's screenshot is missing or wrong");
    else if (GetFullPathNameW(kToolViewScreenshot, MAX_PATH, path, nullptr))
        std::printf("demo: tool view screenshot %ls\n", path);
    toolView.Destroy(display);
    PrintFrameFigures(module);
    scene.Release(display);
    return result;
}

int RunModule(harness::ModuleLibrary& library)
{
    if (!library.Loaded())
        return Fail("velumbra.dll did not load");
    if (!harness::HasCreator(VELUMBRA_MODULE_KEY))
        return Fail("no creator registered under VELUMBRA_MODULE");
    const wchar_t* key = harness::EngineModuleKey(kVelumbraModuleNumber);
    if (!key || std::wcscmp(key, VELUMBRA_MODULE_KEY) != 0)
        return Fail("engine module 39 is not registered");

    IObjectFactory* factory = CGameContext::ObjectFactory();
    IObject* object = factory->CreateObject(VELUMBRA_MODULE_KEY);
    if (!object)
        return Fail("the object factory created no module");
    auto* module = static_cast<IVelumbraModule*>(object);
    std::printf("demo: created %ls, module number %d\n", module->GetClassName(),
                module->GetModuleType());

    int result = 0;
    demo::DemoEffects::ConfigurePaths();
    HWND window = CreateDemoWindow(demo::kWidth, demo::kHeight);
    if (!window)
        result = Fail("no window");
    else if (!module->Init())
        result = Fail("Init failed");
    else
        result = RunScene(module, window);

    module->Shutdown();
    // The host stops its scheduler before it destroys what it scheduled.
    harness::ClearSchedule();
    factory->DestroyObject(VELUMBRA_MODULE_KEY, object);
    if (window)
        DestroyWindow(window);
    return result;
}

} // namespace

int main()
{
    // The host initialises COM on its thread before it starts the module.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Game module 43, the file service through which the module reads shader sources.
    harness::SetGameModule(43, harness::StandInFileModule());
    int result;
    {
        harness::ModuleLibrary library;
        result = RunModule(library);
    }
    harness::SetGameModule(43, nullptr);
    if (SUCCEEDED(com))
        CoUninitialize();
    std::printf(result == 0 ? "demo: ok\n" : "demo: FAILED\n");
    return result;
}
