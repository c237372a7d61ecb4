#pragma once
// The module object in the stand-in host, with recording stand-ins for what the host and the
// effect files would give it:
//   RecordingItem       a render item that logs its drawing and its deletion
//   RecordingEffect     a post effect that logs every call the module makes on it
//   ModuleTest          a module after Init (no device); DeviceModuleTest adds InitDisplay on a
//                       hidden window and checks at the end that the device's last Release
//                       gives 0
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/DisplayD3D9.h"
#include "display/text/GlyphCache.h"
#include "effects/IPostEffect.h"
#include "harness/include/HarnessControl.h"
#include "harness/support/D3DTestSupport.h"
#include "module/VelumbraModule.h"

namespace frametest {

using Log = std::vector<std::string>;

class RecordingItem : public IRenderItem {
public:
    RecordingItem(Log* log, std::string name, std::function<void(IDisplay*)> draw = {})
        : m_log(log), m_name(std::move(name)), m_draw(std::move(draw))
    {
    }
    ~RecordingItem() override { m_log->push_back(m_name + ":deleted"); }

    void Render(IDisplay* display) override
    {
        m_log->push_back(m_name + ":render");
        if (m_draw)
            m_draw(display);
        m_log->push_back(m_name + ":drawn");
    }

private:
    Log* m_log;
    std::string m_name;
    std::function<void(IDisplay*)> m_draw;
};

// Writes the display's notifications into a shared log as "L:notification".
class RecordingListener : public IDisplayEventListener {
public:
    explicit RecordingListener(Log* log) : m_log(log) {}
    void OnDeviceReset() override { m_log->push_back("L:DeviceReset"); }
    void OnDeviceLost() override { m_log->push_back("L:DeviceLost"); }
    void OnDrawOverlay() override { m_log->push_back("L:DrawOverlay"); }
    void OnEndScene() override { m_log->push_back("L:EndScene"); }
    void OnBeginOverlay() override { m_log->push_back("L:BeginOverlay"); }

private:
    Log* m_log;
};

// One call on an effect, with the target it was given (and that target's handle then).
struct EffectCall {
    std::string effect;
    std::string what;
    RenderTargetDesc* target = nullptr;
    TextureHandle texture = 0;
    int value = 0;  // a mask or a bool
};

class RecordingEffect : public IPostEffect {
public:
    RecordingEffect(std::vector<EffectCall>* calls, std::string name, std::wstring declaredName,
                    std::function<void(RecordingEffect*)> render = {})
        : m_calls(calls), m_name(std::move(name)), m_declared(std::move(declaredName)),
          m_render(std::move(render))
    {
    }
    // Also writes "name:call" into a log that items and listeners share, for order checks.
    void MirrorInto(Log* order) { m_order = order; }
    // What CreateTargets answers at an activation and at a restore after a reset.
    bool creates = true;
    bool restores = true;
    ~RecordingEffect() override { Note("deleted"); }

    void Render() override
    {
        Note("Render");
        if (m_render)
            m_render(this);
    }
    void UpdateSourceCopies(int mask) override { Note("UpdateSourceCopies", nullptr, mask); }
    void CopyToTargets(RenderTargetDesc* source, int mask) override
    {
        Note("CopyToTargets", source, mask);
    }
    bool CreateTargets(bool restoring) override
    {
        Note("CreateTargets", nullptr, restoring);
        return restoring ? restores : creates;
    }
    bool ReleaseTargets(bool releaseBackups) override
    {
        Note("ReleaseTargets", nullptr, releaseBackups);
        return true;
    }
    void SetInputTarget(RenderTargetDesc* target) override
    {
        m_input = target;
        Note("SetInputTarget", target);
    }
    void SetOutputTarget(RenderTargetDesc* target) override
    {
        m_output = target;
        Note("SetOutputTarget", target);
    }
    void SetGlobalConstant(const wchar_t*, const float*) override {}
    RenderTargetDesc* GetInputTarget() override { return m_input; }
    RenderTargetDesc* GetOutputTarget() override { return m_output; }
    float* GetGlobalConstant(const wchar_t*) override { return nullptr; }
    const wchar_t* GetName() override { return m_declared.c_str(); }

private:
    void Note(const char* what, RenderTargetDesc* target = nullptr, int value = 0)
    {
        m_calls->push_back({m_name, what, target, target ? target->Texture : 0, value});
        if (m_order)
            m_order->push_back(m_name + ":" + what);
    }

    std::vector<EffectCall>* m_calls;
    std::string m_name;
    std::wstring m_declared;
    std::function<void(RecordingEffect*)> m_render;
    Log* m_order = nullptr;
    RenderTargetDesc* m_input = nullptr;
    RenderTargetDesc* m_output = nullptr;
};

// The calls of one effect that are named `what`, in order.
inline std::vector<EffectCall> CallsOf(const std::vector<EffectCall>& calls,
                                       const std::string& effect, const std::string& what)
{
    std::vector<EffectCall> out;
    for (const EffectCall& c : calls)
        if (c.effect == effect && c.what == what)
            out.push_back(c);
    return out;
}

// "name:what" entries of the calls, for order checks.
// Bytes of the glyph cache's textures, which the display's fonts make with every device.
inline unsigned FontBytes()
{
    return static_cast<unsigned>(TheGlyphCache().GetTextureBytes());
}

inline Log Sequence(const std::vector<EffectCall>& calls)
{
    Log out;
    for (const EffectCall& c : calls)
        out.push_back(c.effect + ":" + c.what);
    return out;
}

inline int Count(const Log& log, const std::string& entry)
{
    int n = 0;
    for (const std::string& e : log)
        n += e == entry;
    return n;
}

inline int IndexOf(const Log& log, const std::string& entry)
{
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i] == entry)
            return static_cast<int>(i);
    return -1;
}

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host initialises COM on its thread before it starts the module.
        m_comInitialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        harness::ClearSchedule();
        harness::ClearProfileCalls();
        harness::SetShowDebugInfo(0);
        harness::SetGameModule(43, &fileService);
        module = new CVelumbraModuleImpl();
        ConfigureModule();
        ASSERT_TRUE(module->Init());
    }

    void TearDown() override
    {
        ShutdownModule();
        harness::SetGameModule(43, nullptr);
        harness::ClearSchedule();
        if (m_comInitialised)
            CoUninitialize();
    }

    // Runs before Init: a test fixture may give the module its own clock here.
    virtual void ConfigureModule() {}

    virtual void ShutdownModule()
    {
        if (!module)
            return;
        module->Shutdown();
        delete module;
        module = nullptr;
    }

    // Registers a recording effect under a file name; the module owns it.
    RecordingEffect* AddEffect(const wchar_t* fileName, const std::string& name,
                               const std::wstring& declaredName,
                               std::function<void(RecordingEffect*)> render = {})
    {
        auto* effect = new RecordingEffect(&effectCalls, name, declaredName, std::move(render));
        EXPECT_TRUE(module->RegisterPostEffect(fileName, effect));
        return effect;
    }

    RecordingItem* Submit(const std::string& name, std::function<void(IDisplay*)> draw = {})
    {
        auto* item = new RecordingItem(&log, name, std::move(draw));
        module->SubmitRenderItem(item);
        return item;
    }

    IVelumbraModule* Interface() { return module; }

    // Game module 43, which Init requires: the stand-in host's file service.
    IFileModule& fileService = *harness::StandInFileModule();
    CVelumbraModuleImpl* module = nullptr;
    Log log;
    std::vector<EffectCall> effectCalls;

private:
    bool m_comInitialised = false;
};

class DeviceModuleTest : public ModuleTest {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;

    void SetUp() override
    {
        window = std::make_unique<harness::TestWindow>(kWidth, kHeight);
        ModuleTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(module->InitDisplay(window->Handle(), kWidth, kHeight, true));
        display = module->GetDisplay();
        ASSERT_NE(nullptr, display);
        device = display->GetDevice();
        ASSERT_NE(nullptr, device);
        device->AddRef();
    }

    void ShutdownModule() override
    {
        ModuleTest::ShutdownModule();
        if (device) {
            EXPECT_EQ(0u, device->Release()) << "the module kept its device";
            device = nullptr;
        }
    }

    void TearDown() override
    {
        ModuleTest::TearDown();
        window.reset();
    }

    // The back buffer as the display captures it, A8R8G8B8 rows.
    harness::CpuImage CaptureBackBuffer()
    {
        harness::CpuImage image;
        uint32_t* pixels = nullptr;
        if (!display->CaptureBackBuffer(&pixels) || !pixels) {
            ADD_FAILURE() << "CaptureBackBuffer failed";
            return image;
        }
        image.width = display->GetWidth();
        image.height = display->GetHeight();
        image.pixels.assign(pixels, pixels + image.width * image.height);
        free(pixels);
        return image;
    }

    std::unique_ptr<harness::TestWindow> window;
    IDisplay* display = nullptr;
    IDirect3DDevice9* device = nullptr;
};

} // namespace frametest
