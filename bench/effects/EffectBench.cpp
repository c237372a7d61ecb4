// Frames per second of the module's whole frame on a small window with 0, 1, 2 and 4 active
// post effects, and what the effects cost the CPU apart from the rasteriser.
//
// Under Wine the device is Mesa's llvmpipe, whose rasterisation and read-back dominate a frame.
// "frame" is RenderFrame with its present; "passes" times only the effects' Render calls, which
// update their properties, hand their constants to the programs and queue their quads into the
// batcher; "copies" times the calls of the copies after the frame (CopyToTargets and
// UpdateSourceCopies). Wine's Direct3D hands device work to a thread of its own, so the
// read-back that the copies ask for shows in the frame rate, not in their calls.
// The effects are files of a temporary "Effects" folder; their programs are the demo's.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "display/DisplayD3D9.h"
#include "effects/IPostEffect.h"
#include "harness/include/FileServiceControl.h"
#include "harness/include/HarnessControl.h"
#include "harness/support/D3DTestSupport.h"
#include "harness/support/TempFolder.h"
#include "module/VelumbraModule.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kWarmUp = 10;
constexpr int kFrames = 200;

class Clock {
public:
    Clock() { QueryPerformanceFrequency(&m_frequency); }
    double Now() const
    {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return static_cast<double>(now.QuadPart) / static_cast<double>(m_frequency.QuadPart);
    }

private:
    LARGE_INTEGER m_frequency;
};

const char kCopy[] =
    "<Effect Name=\"Copy\"><RenderTargets/><Passes><Pass>"
    "<O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/><I Type=\"BindTexture\" "
    "Tex=\"*InputTarget\"/></Pass></Passes></Effect>";

const char kGrade[] =
    "<Effect Name=\"Grade\"><RenderTargets/><GlobalConstants>"
    "<Constant Name=\"Gain\" Value=\"1,0.9,0.8,1\"/><Constant Name=\"Lift\" Value=\"0,0,0,0\"/>"
    "</GlobalConstants><Passes><Pass><O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/>"
    "<I Type=\"BindTexture\" Tex=\"*InputTarget\"/>"
    "<P Type=\"BindShader\" ShaderPath=\"demo_grade.shp\"/>"
    "<G Type=\"ShaderConstantRef\" Name=\"Gain\" Usage=\"1\"/>"
    "<L Type=\"ShaderConstantRef\" Name=\"Lift\" Usage=\"1\" RegStartIndex=\"1\"/>"
    "</Pass></Passes></Effect>";

const char kBlur[] =
    "<Effect Name=\"Blur\"><RenderTargets><RenderTarget Name=\"Half\" Format=\"2\" bScale=\"1\""
    " Size=\"0.5,0.5\"/></RenderTargets><Passes>"
    "<Pass><O Type=\"SetRenderTarget\" Tex=\"Half\"/><I Type=\"BindTexture\" "
    "Tex=\"*InputTarget\"/><E Type=\"SetEffect\" Effect=\"1\"/></Pass>"
    "<Pass><O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/><I Type=\"BindTexture\" "
    "Tex=\"Half\"/><E Type=\"SetEffect\" Effect=\"1\"/></Pass></Passes></Effect>";

const char kTrail[] =
    "<Effect Name=\"Trail\"><RenderTargets><RenderTarget Name=\"Last\" Type=\"4\" Format=\"2\""
    " bScale=\"1\"/></RenderTargets><Passes><Pass>"
    "<O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/>"
    "<I Type=\"BindTexture\" Tex=\"*InputTarget\"/><L Type=\"BindTexture\" Tex=\"Last\"/>"
    "<P Type=\"BindShader\" ShaderPath=\"demo_trail.shp\"/>"
    "<S Type=\"ShaderConstantSinTime\" Usage=\"1\"/></Pass></Passes></Effect>";

const wchar_t* const kEffects[] = {L"grade.eff", L"blur.eff", L"trail.eff", L"copy.eff"};

class SceneItem : public IRenderItem {
public:
    void Render(IDisplay* d) override
    {
        d->FillRect(0, 0, kWidth / 2.0f, kHeight, 0xFFFF0000);
        d->FillRect(kWidth / 2.0f, 0, kWidth / 2.0f, kHeight, 0xFF0000FF);
    }
};

struct Figures {
    double framesPerSecond;
    double passMicroseconds;   // the effects' Render calls of one frame
    double copyMicroseconds;   // the copies after one frame
};

// The effects' own work of one frame, timed around the calls the module makes.
Figures Measure(CVelumbraModuleImpl& module, const std::vector<IPostEffect*>& active)
{
    const Clock clock;
    for (int i = 0; i < kWarmUp; ++i) {
        module.SubmitRenderItem(new SceneItem());
        module.RenderFrame(true);
    }
    const double start = clock.Now();
    for (int i = 0; i < kFrames; ++i) {
        harness::Tick(static_cast<unsigned>(i * 16), 16);
        module.SubmitRenderItem(new SceneItem());
        module.RenderFrame(true);
    }
    Figures figures = {kFrames / (clock.Now() - start), 0.0, 0.0};

    // The same calls on the effects alone, inside a scene, with the module's own targets.
    IDisplay* display = module.GetDisplay();
    RenderTargetDesc scene, output;
    scene.Texture = display->CreateTexture(kWidth, kHeight, PIXEL_FORMAT_A8R8G8B8, true, 0);
    output.Texture = display->CreateTexture(kWidth, kHeight, PIXEL_FORMAT_A8R8G8B8, true, 0);
    double passes = 0.0, copies = 0.0;
    for (int i = -kWarmUp; i < kFrames; ++i) {
        if (i == 0)
            passes = copies = 0.0;
        if (FAILED(display->BeginScene()))
            break;
        double t0 = clock.Now();
        for (IPostEffect* effect : active) {
            effect->SetInputTarget(&scene);
            effect->SetOutputTarget(&output);
            effect->Render();
        }
        passes += clock.Now() - t0;
        display->QueueSetRenderTarget(0);
        display->EndScene(false);
        t0 = clock.Now();
        for (IPostEffect* effect : active) {
            effect->CopyToTargets(&output, 4);
            effect->UpdateSourceCopies(8);
        }
        copies += clock.Now() - t0;
    }
    display->ReleaseTexture(scene.Texture);
    display->ReleaseTexture(output.Texture);
    figures.passMicroseconds = 1e6 * passes / kFrames;
    figures.copyMicroseconds = 1e6 * copies / kFrames;
    return figures;
}

int Run()
{
    harness::TempFolder folder(L"effect_bench");
    folder.WriteFile(L"Effects\\copy.eff", kCopy);
    folder.WriteFile(L"Effects\\grade.eff", kGrade);
    folder.WriteFile(L"Effects\\blur.eff", kBlur);
    folder.WriteFile(L"Effects\\trail.eff", kTrail);
    harness::SetPaths(L"", folder.Path().c_str());
    harness::SetGameModule(43, harness::StandInFileModule());

    harness::TestWindow window(kWidth, kHeight);
    auto* module = new CVelumbraModuleImpl();
    harness::SetGameModule(kVelumbraModuleNumber, module);
    int result = 0;
    if (!module->Init() || !module->InitDisplay(window.Handle(), kWidth, kHeight, true)) {
        std::printf("effect_bench: the module could not be set up\n");
        result = 1;
    } else {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        std::printf("effect_bench: %d x %d, %d frames each; clock ticks of %.2f us\n", kWidth,
                    kHeight, kFrames, 1e6 / static_cast<double>(frequency.QuadPart));
        std::printf("  effects   frame/s   passes (us/frame)   copies (us/frame)\n");
        const int counts[] = {0, 1, 2, 4};
        for (int count : counts) {
            module->DeactivateAllPostEffects();
            std::vector<IPostEffect*> active;
            for (int i = 0; i < count; ++i) {
                if (!module->ActivatePostEffect(kEffects[i], 0)) {
                    std::printf("effect_bench: %ls did not activate\n", kEffects[i]);
                    result = 1;
                }
                active.push_back(module->GetPostEffect(kEffects[i]));
            }
            const Figures f = Measure(*module, active);
            std::printf("  %7d   %7.1f   %17.1f   %17.1f\n", count, f.framesPerSecond,
                        f.passMicroseconds, f.copyMicroseconds);
        }
    }
    module->Shutdown();
    harness::ClearSchedule();
    delete module;
    harness::SetGameModule(kVelumbraModuleNumber, nullptr);
    harness::SetGameModule(43, nullptr);
    harness::SetPaths(L"", L"");
    return result;
}

} // namespace

int main()
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int result = Run();
    if (SUCCEEDED(com))
        CoUninitialize();
    return result;
}
