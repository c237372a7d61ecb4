#pragma once
// Stand-ins for the effect tests that run without a device:
//   ProgramStandIn       a program whose vertex and pixel entries hold real constant sets
//   RenderingModuleStub  game module 39 as the passes see it: a display (or none) and programs
//                        by file name
//   EffectLogicTest      a host with that module 39, no resource module, a scheduler whose
//                        ticks the test gives, and helpers that load effects from XML text
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "effects/IShaderPath.h"
#include "effects/posteffects/PostEffect.h"
#include "effects/posteffects/PostEffectPass.h"
#include "effects/shaderdata/ShaderConstant.h"
#include "harness/include/HarnessControl.h"
#include "harness/include/HarnessResources.h"
#include "harness/support/StandInModule.h"
#include "module/IVelumbraModule.h"
#include "module/VelumbraModule.h"

namespace effecttest {

using Float4 = std::array<float, 4>;

class ProgramStandIn : public IShaderPath {
public:
    explicit ProgramStandIn(bool withConstants = true)
    {
        // With false the entries exist but carry no constant set, which is a different case from a
        // program that hands out no entries.
        if (withConstants) {
            m_vertex.Constants = new ShaderConstant();
            m_pixel.Constants = new ShaderConstant();
        }
    }
    ~ProgramStandIn() override
    {
        if (m_vertex.Constants)
            m_vertex.Constants->Release();
        if (m_pixel.Constants)
            m_pixel.Constants->Release();
    }
    bool IsValid() override { return true; }
    ShaderEntry* GetVertexEntry() override { return &m_vertex; }
    ShaderEntry* GetPixelEntry() override { return &m_pixel; }
    bool Equals(IShaderPath* other) override { return other == this; }

    // The register's value in the vertex (pixel) constants; false when it was never set.
    bool VertexRegister(unsigned reg, Float4* out) { return Find(m_vertex, reg, out); }
    bool PixelRegister(unsigned reg, Float4* out) { return Find(m_pixel, reg, out); }
    size_t SetRegisters()
    {
        // The sum over both shaders lets a test assert that nothing was written anywhere, or that
        // exactly one register was.
        return Count(m_vertex) + Count(m_pixel);
    }

private:
    static bool Find(ShaderEntry& entry, unsigned reg, Float4* out)
    {
        // On false, out is left as the caller set it, so a preset value survives a register that
        // was not found.
        if (!entry.Constants)
            return false;
        std::vector<ShaderConstantEntry> all;
        // Searching the list of entries tells a register that was never set from one that was set
        // to zeros.
        entry.Constants->GetAll(all);
        for (const ShaderConstantEntry& e : all)
            if (e.Register == reg) {
                *out = {e.Value[0], e.Value[1], e.Value[2], e.Value[3]};
                return true;
            }
        return false;
    }
    static size_t Count(ShaderEntry& entry)
    {
        // Without a constant set the list stays empty and the count is 0.
        std::vector<ShaderConstantEntry> all;
        if (entry.Constants)
            entry.Constants->GetAll(all);
        return all.size();
    }

    ShaderEntry m_vertex;
    ShaderEntry m_pixel;
};

class RenderingModuleStub : public harness::StandInModule<IVelumbraModule> {
public:
    RenderingModuleStub() : StandInModule(VELUMBRA_MODULE_KEY, kVelumbraModuleNumber) {}
    bool Lock() override { return true; }
    bool Unlock() override { return true; }
    bool InitDisplay(HWND, int, int, bool) override { return false; }
    IDisplay* GetDisplay() override { return display; }
    void* GetAuxObject() override { return nullptr; }
    IVideoPlayer* GetVideoPlayer() override { return nullptr; }
    void SubmitRenderItem(IRenderItem*) override {}
    void RenderQueue() override {}
    void RenderFrame(bool) override {}
    void ClearQueue() override {}
    IShaderPath* GetShaderPath(const wchar_t* name) override
    {
        if (!name)
            return nullptr;
        // The key comes from the module's own RegistryKey, as in AddProgram, so names that it maps
        // to one key find the same program: one added as p.shp is found as P.SHP.
        auto it = programs.find(CVelumbraModuleImpl::RegistryKey(name));
        return it == programs.end() ? nullptr : it->second;
    }
    TextureHandle GetSceneRenderTarget() override { return 0; }
    void SetClearColor(D3DCOLOR) override {}
    D3DCOLOR GetClearColor() override { return 0; }
    unsigned GetTextureMemory() override { return 0; }
    IShaderConstant* CreateShaderConstant() override { return nullptr; }
    IPostEffect* GetPostEffect(const wchar_t*) override { return nullptr; }
    bool ActivatePostEffect(const wchar_t*, unsigned) override { return false; }
    bool DeactivatePostEffect(const wchar_t*) override { return false; }
    void DeactivateAllPostEffects() override {}
    void DrawDebugInfo(int) override {}
    void AddRecentSound(const wchar_t*) override {}

    void AddProgram(const wchar_t* fileName, IShaderPath* program)
    {
        // A second program under the same key replaces the first. The pointer is borrowed and is
        // not released here.
        programs[CVelumbraModuleImpl::RegistryKey(fileName)] = program;
    }

    IDisplay* display = nullptr;
    std::map<unsigned, IShaderPath*> programs;
};

class EffectLogicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The harness keeps its state outside the fixture, so scheduler, clock, modules and
        // resources are all put back to a known start before each test.
        harness::SetScheduleSystemAvailable(true);
        harness::ClearSchedule();
        harness::Tick(0, 0);
        harness::SetGameModule(kVelumbraModuleNumber, &module);
        // Slot 41 is where a test puts harness::ResourceModule() when it binds textures from
        // files; null means that there is no such module.
        harness::SetGameModule(41, nullptr);
        harness::ClearResources();
    }
    void TearDown() override
    {
        // The table points at the member module, which is destroyed with the fixture, so the entry
        // has to go first.
        harness::SetGameModule(kVelumbraModuleNumber, nullptr);
        harness::SetGameModule(41, nullptr);
        harness::ClearResources();
        // A test may have switched the scheduler off and left early through an ASSERT; the next
        // one must find it on.
        harness::SetScheduleSystemAvailable(true);
        harness::Tick(0, 0);
    }

    // A new effect (no display) loaded from the text; null, with a failure, when Load fails.
    std::unique_ptr<CPostEffect> Load(const std::string& xml)
    {
        auto effect = std::make_unique<CPostEffect>(nullptr);
        if (!LoadInto(*effect, xml)) {
            // ADD_FAILURE records the failure and goes on, so the caller has to check for null
            // before it uses the effect.
            ADD_FAILURE() << "the effect did not load:\n" << xml;
            return nullptr;
        }
        return effect;
    }

    static bool LoadInto(CPostEffect& effect, const std::string& xml)
    {
        // The document is destroyed on return, so an effect that is used afterwards must not
        // depend on its elements.
        TiXmlDocument document;
        document.Parse(xml.c_str());
        // A parse error is recorded without stopping: Load still gets the document, and its answer
        // is what the caller sees.
        EXPECT_FALSE(document.Error()) << document.ErrorDesc() << "\n" << xml;
        return effect.Load(&document);
    }

    // An effect of one pass whose children are `passBody`, with the targets and constants given.
    static std::string OnePass(const std::string& passBody, const std::string& targets = "",
                               const std::string& constants = "")
    {
        // RenderTargets is written even when it is empty, while GlobalConstants is left out
        // altogether without constants.
        return "<Effect Name=\"Test\"><RenderTargets>" + targets + "</RenderTargets>" +
               (constants.empty() ? "" : "<GlobalConstants>" + constants + "</GlobalConstants>") +
               "<Passes><Pass>" + passBody + "</Pass></Passes></Effect>";
    }

    // GoogleTest builds a new fixture for each test, so every test starts with no display and no
    // programs.
    RenderingModuleStub module;
};

} // namespace effecttest
