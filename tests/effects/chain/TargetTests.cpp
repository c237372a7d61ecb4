// An effect's target textures on the real device: their sizes and kinds from the file, the
// turns in which they are made and released, and their backups around a device reset.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/DisplayD3D9.h"
#include "display/textures/D3DTextureManager.h"
#include "effects/posteffects/ConstantProperties.h"
#include "effects/posteffects/PostEffect.h"
#include "effects/posteffects/PostEffectPass.h"
#include "harness/include/HarnessControl.h"
#include "harness/support/D3DTestSupport.h"

namespace {

// Forgets the effect's video-memory targets at a device loss and restores them at the reset,
// as the module does for its active effects.
class EffectDeviceListener : public IDisplayEventListener {
public:
    explicit EffectDeviceListener(CPostEffect* effect) : m_effect(effect) {}
    void OnDeviceReset() override { m_effect->CreateTargets(true); }
    void OnDeviceLost() override { m_effect->ReleaseTargets(false); }
    void OnDrawOverlay() override {}
    void OnEndScene() override {}
    void OnBeginOverlay() override {}

private:
    CPostEffect* m_effect;
};

class EffectTargetTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    void SetUp() override
    {
        window = std::make_unique<harness::TestWindow>(kWidth, kHeight);
        display = std::make_unique<CDisplayD3D9>();
        ASSERT_EQ(S_OK, display->CreateWindowed(window->Handle(), kWidth, kHeight));
        liveBefore = TextureManager().GetLiveCount();
    }

    void TearDown() override
    {
        effect.reset();
        if (display) {
            ReleaseSolids();
            EXPECT_EQ(liveBefore, TextureManager().GetLiveCount()) << "textures were left";
            display->Destroy();
        }
        display.reset();
        window.reset();
    }

    // An effect of these targets (and passes) for the display.
    CPostEffect* Load(const std::string& targets, const std::string& passes = "")
    {
        effect = std::make_unique<CPostEffect>(display.get());
        TiXmlDocument document;
        document.Parse(("<Effect Name=\"E\"><RenderTargets>" + targets +
                        "</RenderTargets><Passes>" + passes + "</Passes></Effect>")
                           .c_str());
        EXPECT_TRUE(effect->Load(&document));
        return effect.get();
    }

    RenderTargetDesc& Target(const wchar_t* name)
    {
        RenderTargetDesc* target = effect->FindRenderTarget(name);
        EXPECT_NE(nullptr, target) << name;
        static RenderTargetDesc none;
        return target ? *target : none;
    }

    CD3DTexture* Texture(TextureHandle handle) { return TextureManager().GetTexture(handle); }

    // A render-target texture of 8 x 8 filled with the colour, released with the test.
    RenderTargetDesc* SolidTarget(D3DCOLOR color)
    {
        solids.emplace_back(new RenderTargetDesc());
        RenderTargetDesc* target = solids.back().get();
        target->Texture = display->CreateTexture(8, 8, PIXEL_FORMAT_A8R8G8B8, true, 0);
        Fill(target->Texture, color);
        return target;
    }

    void Fill(TextureHandle handle, D3DCOLOR color)
    {
        CD3DTexture* texture = Texture(handle);
        ASSERT_NE(nullptr, texture);
        ASSERT_EQ(S_OK, CDisplayD3D9::s_pDevice->ColorFill(texture->GetSurface(), nullptr, color));
    }

    // The middle pixel of a target's system-memory backup: what the copies last brought it.
    uint32_t BackupPixel(const wchar_t* name)
    {
        RawImage* image = CreateRawImage(8, 8, PIXEL_FORMAT_A8R8G8B8);
        uint32_t pixel = 0;
        if (image && display->ReadTexture(Target(name).Backup, &image))
            std::memcpy(&pixel, image->pixels + 4 * image->pitch + 4 * 4, 4);
        else
            ADD_FAILURE() << "the backup of a target could not be read";
        FreeRawImage(&image);
        return pixel;
    }

    void ReleaseSolids()
    {
        for (auto& solid : solids)
            display->ReleaseTexture(solid->Texture);
        solids.clear();
    }

    std::unique_ptr<harness::TestWindow> window;
    std::unique_ptr<CDisplayD3D9> display;
    std::unique_ptr<CPostEffect> effect;
    std::vector<std::unique_ptr<RenderTargetDesc>> solids;
    int liveBefore = 0;
};

struct SizeCase {
    const char* attributes;
    int width;   // 0: no texture
    int height;
};

const SizeCase kSizes[] = {
    {"bScale=\"1\" Size=\"0.5,0.5\"", 400, 300},
    {"bScale=\"1\" Size=\"0.3,0.3\"", 240, 180},
    {"Size=\"100,50\"", 100, 50},
    {"bScale=\"1\"", 800, 600},
    {"bScale=\"1\" Size=\"0.25\"", 200, 600},
    {"Size=\"100.9,50.9\"", 100, 50},
    {"", 1, 1},
    // Sizes of which no texture can be made: below a pixel, beyond any target, negative, not a
    // number. The creation fails.
    {"Size=\"0.5,0.5\"", 0, 0},
    {"Size=\"100000,64\"", 0, 0},
    {"bScale=\"1\" Size=\"-1,1\"", 0, 0},
    {"Size=\"nan,64\"", 0, 0},
};

} // namespace

TEST_F(EffectTargetTest, SizesFollowTheBackBufferOrThePixelsOfTheFile)
{
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.attributes);
        Load(std::string("<RenderTarget Name=\"T\" Format=\"2\" Type=\"2\" ") + c.attributes +
             "/>");
        const bool made = effect->CreateTargets(false);
        EXPECT_EQ(c.width != 0, made);
        RenderTargetDesc& target = Target(L"T");
        if (c.width == 0) {
            EXPECT_EQ(0, target.Texture);
            EXPECT_EQ(0, target.Backup);
            EXPECT_FALSE(effect->IsCreated());
            EXPECT_EQ(liveBefore, TextureManager().GetLiveCount());
            continue;
        }
        ASSERT_NE(0, target.Texture);
        EXPECT_EQ(c.width, display->GetTextureWidth(target.Texture));
        EXPECT_EQ(c.height, display->GetTextureHeight(target.Texture));
        ASSERT_NE(0, target.Backup);
        EXPECT_EQ(c.width, display->GetTextureWidth(target.Backup));
        EXPECT_EQ(c.height, display->GetTextureHeight(target.Backup));
        EXPECT_TRUE(effect->ReleaseTargets(true));
        EXPECT_EQ(liveBefore, TextureManager().GetLiveCount());
    }
}

TEST_F(EffectTargetTest, TheTypeDecidesTheTextureAndItsBackup)
{
    Load("<RenderTarget Name=\"Draw\" Format=\"2\" Size=\"64,32\"/>"
         "<RenderTarget Name=\"Once\" Type=\"2\" Format=\"2\" Size=\"64,32\"/>"
         "<RenderTarget Name=\"Last\" Type=\"4\" Format=\"2\" Size=\"64,32\"/>"
         "<RenderTarget Name=\"Copy\" Type=\"8\" Format=\"2\" Size=\"64,32\"/>"
         "<RenderTarget Name=\"Odd\" Type=\"6\" Format=\"2\" Size=\"64,32\"/>");
    ASSERT_TRUE(effect->CreateTargets(false));
    EXPECT_TRUE(effect->IsCreated());

    RenderTargetDesc& draw = Target(L"Draw");
    ASSERT_NE(nullptr, Texture(draw.Texture));
    EXPECT_TRUE(Texture(draw.Texture)->IsRenderTarget());
    EXPECT_EQ(D3DPOOL_DEFAULT, Texture(draw.Texture)->GetPool());
    EXPECT_EQ(0, draw.Backup);
    EXPECT_EQ(PIXEL_FORMAT_A8R8G8B8, display->GetTextureFormat(draw.Texture));

    for (const wchar_t* name : {L"Once", L"Last", L"Copy"}) {
        SCOPED_TRACE(testing::Message() << name);
        RenderTargetDesc& target = Target(name);
        ASSERT_NE(nullptr, Texture(target.Texture));
        EXPECT_FALSE(Texture(target.Texture)->IsRenderTarget());
        EXPECT_EQ(D3DPOOL_DEFAULT, Texture(target.Texture)->GetPool());
        ASSERT_NE(nullptr, Texture(target.Backup));
        EXPECT_FALSE(Texture(target.Backup)->IsRenderTarget());
        EXPECT_EQ(D3DPOOL_SYSTEMMEM, Texture(target.Backup)->GetPool());
    }
    // Other types are backed up in the default pool.
    RenderTargetDesc& odd = Target(L"Odd");
    ASSERT_NE(nullptr, Texture(odd.Backup));
    EXPECT_EQ(D3DPOOL_DEFAULT, Texture(odd.Backup)->GetPool());
    EXPECT_EQ(liveBefore + 9, TextureManager().GetLiveCount());
}

TEST_F(EffectTargetTest, TargetsAreMadeAndReleasedInTurn)
{
    Load("<RenderTarget Name=\"A\" Format=\"2\" bScale=\"1\" Size=\"0.5,0.5\"/>"
         "<RenderTarget Name=\"B\" Type=\"4\" Format=\"2\" bScale=\"1\"/>");
    EXPECT_FALSE(effect->ReleaseTargets(true)) << "never created";
    EXPECT_FALSE(effect->ReleaseTargets(false));
    EXPECT_EQ(liveBefore, TextureManager().GetLiveCount());

    ASSERT_TRUE(effect->CreateTargets(false));
    const TextureHandle a = Target(L"A").Texture;
    const int live = TextureManager().GetLiveCount();
    EXPECT_EQ(liveBefore + 3, live);
    EXPECT_FALSE(effect->CreateTargets(false)) << "already created";
    EXPECT_FALSE(effect->CreateTargets(true));
    EXPECT_EQ(live, TextureManager().GetLiveCount());
    EXPECT_EQ(a, Target(L"A").Texture);

    EXPECT_TRUE(effect->ReleaseTargets(true));
    EXPECT_FALSE(effect->IsCreated());
    EXPECT_EQ(0, Target(L"A").Texture);
    EXPECT_EQ(0, Target(L"B").Texture);
    EXPECT_EQ(0, Target(L"B").Backup);
    EXPECT_EQ(liveBefore, TextureManager().GetLiveCount());
    EXPECT_FALSE(effect->ReleaseTargets(true));

    // Destruction releases what a created effect holds.
    ASSERT_TRUE(effect->CreateTargets(false));
    effect.reset();
    EXPECT_EQ(liveBefore, TextureManager().GetLiveCount());
}

// Between a device loss and the reset only the backups exist; releasing the effect then must
// release them too.
TEST_F(EffectTargetTest, ReleasingBetweenLossAndResetReleasesTheBackups)
{
    Load("<RenderTarget Name=\"Last\" Type=\"4\" Format=\"2\" bScale=\"1\"/>"
         "<RenderTarget Name=\"Copy\" Type=\"8\" Source=\"Work\" Format=\"2\" bScale=\"1\"/>"
         "<RenderTarget Name=\"Work\" Format=\"2\" bScale=\"1\"/>");
    ASSERT_TRUE(effect->CreateTargets(false));
    TextureManager().ReleaseDefaultPoolTextures();
    EXPECT_TRUE(effect->ReleaseTargets(false));
    EXPECT_NE(0, Target(L"Last").Backup) << "the backups survive the loss";
    EXPECT_EQ(liveBefore + 2, TextureManager().GetLiveCount());

    EXPECT_FALSE(effect->ReleaseTargets(true)) << "nothing was created";
    EXPECT_EQ(0, Target(L"Last").Backup);
    EXPECT_EQ(0, Target(L"Copy").Backup);
    EXPECT_EQ(liveBefore, TextureManager().GetLiveCount());
}

// A reset that changes the back buffer's size gives scaled targets their new size; a backup of
// the old size could never be copied again, so it is made anew.
TEST_F(EffectTargetTest, AResizeRemakesBackupsOfTheOldSize)
{
    Load("<RenderTarget Name=\"Last\" Type=\"4\" Format=\"2\" bScale=\"1\" Size=\"0.5,0.5\"/>"
         "<RenderTarget Name=\"Fixed\" Type=\"2\" Format=\"2\" Size=\"64,64\"/>");
    ASSERT_TRUE(effect->CreateTargets(false));
    const TextureHandle fixedBackup = Target(L"Fixed").Backup;
    EffectDeviceListener listener(effect.get());
    display->AddEventListener(&listener);

    window->SetClientSize(400, 200);
    ASSERT_EQ(S_OK, display->OnWindowResized());
    display->RemoveEventListener(&listener);
    ASSERT_EQ(400, display->GetWidth());

    RenderTargetDesc& last = Target(L"Last");
    EXPECT_EQ(200, display->GetTextureWidth(last.Texture));
    EXPECT_EQ(100, display->GetTextureHeight(last.Texture));
    EXPECT_EQ(200, display->GetTextureWidth(last.Backup));
    EXPECT_EQ(100, display->GetTextureHeight(last.Backup));
    EXPECT_EQ(fixedBackup, Target(L"Fixed").Backup) << "a backup that fits is kept";
    EXPECT_EQ(liveBefore + 4, TextureManager().GetLiveCount());
}

// Every ReleaseTargets returns the properties to their start.
TEST_F(EffectTargetTest, ReleasingTheTargetsResetsTheProperties)
{
    Load("<RenderTarget Name=\"T\" Format=\"2\" Size=\"8,8\"/>",
         "<Pass><D Type=\"ShaderConstantDelta\"/></Pass>");
    auto* delta =
        dynamic_cast<CShaderConstantDeltaProperty*>(effect->GetPass(0)->GetProperties()[0]);
    ASSERT_NE(nullptr, delta);
    const bool releases[] = {true, false};
    for (bool releaseBackups : releases) {
        ASSERT_TRUE(effect->CreateTargets(!releaseBackups));
        harness::Tick(0, 250);
        delta->Update();
        delta->Update();
        effect->GetPass(0)->EndDraw();
        EXPECT_EQ(0.5f, delta->GetCurrent());
        EXPECT_TRUE(effect->ReleaseTargets(releaseBackups));
        EXPECT_EQ(0.0f, delta->GetCurrent()) << releaseBackups;
    }
    harness::Tick(0, 0);
    TextureManager().ReleaseDefaultPoolTextures();
}

// After every frame a Type 8 target copies its Source; a Source that names no target leaves the
// target as it was, and targets of other Types, or outside the mask, copy nothing.
TEST_F(EffectTargetTest, SourceCopiesReachOnlyType8TargetsWhoseSourceExists)
{
    constexpr uint32_t kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;
    Load("<RenderTarget Name=\"Work\" Format=\"2\" Size=\"8,8\"/>"
         "<RenderTarget Name=\"Held\" Type=\"8\" Source=\"Work\" Format=\"2\" Size=\"8,8\"/>"
         "<RenderTarget Name=\"Stale\" Type=\"8\" Source=\"Missing\" Format=\"2\""
         " Size=\"8,8\"/>"
         "<RenderTarget Name=\"Last\" Type=\"4\" Source=\"Work\" Format=\"2\" Size=\"8,8\"/>");
    ASSERT_TRUE(effect->CreateTargets(false));
    effect->SetInputTarget(SolidTarget(kGreen));
    effect->CopyToTargets(SolidTarget(kBlue), eRenderTargetLastFrame | eRenderTargetCopySource);
    for (const wchar_t* name : {L"Held", L"Stale", L"Last"})
        ASSERT_EQ(kBlue, BackupPixel(name)) << "every backed-up target starts from blue";

    Fill(Target(L"Work").Texture, kRed);
    effect->UpdateSourceCopies(eRenderTargetLastFrame);
    EXPECT_EQ(kBlue, BackupPixel(L"Held")) << "Type 8 is outside the mask";
    effect->UpdateSourceCopies(0xF);
    EXPECT_EQ(kRed, BackupPixel(L"Held"));
    EXPECT_EQ(kBlue, BackupPixel(L"Stale")) << "a Source that is not found copies nothing";
    EXPECT_EQ(kBlue, BackupPixel(L"Last")) << "only Type 8 targets copy their Source";

    effect->CopyFromSource(&Target(L"Last"));
    EXPECT_EQ(kBlue, BackupPixel(L"Last"));
    effect->CopyFromSource(nullptr);
    EXPECT_TRUE(effect->ReleaseTargets(true));
}
