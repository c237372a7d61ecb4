// Post effects on the real device, from their files to the final image: a copy, a grey and a
// tint effect alone and chained, a target that keeps the last frame, a target that copies
// another after every frame, timed expiry and a device reset.
#include "tests/effects/chain/ChainFixture.h"

#include "display/textures/D3DTextureManager.h"
#include "harness/support/ForwardingDevice.h"

using namespace chaintest;

namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kBlack = 0xFF000000;

// Blend words of the passes: mode 3 (grey) and mode 1 (the texture) with the frame-buffer
// blends of family 0x70 (replace), 0x50 (multiply with the target) and 0x30 (add to it).
constexpr int kGreyReplace = 0x73;
constexpr int kMultiply = 0x51;
constexpr int kAdd = 0x31;

// The tint texture that the host's resource module names "tint.dds".
constexpr D3DCOLOR kTint = 0xFF80FFFF;

std::string Grey()
{
    return EffectFile("Grey", "",
                      "<Pass><O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/>"
                      "<I Type=\"BindTexture\" Tex=\"*InputTarget\"/>"
                      "<E Type=\"SetEffect\" Effect=\"" + std::to_string(kGreyReplace) +
                          "\"/></Pass>");
}

// The input, then a texture of the host multiplied over it.
std::string Tint()
{
    return EffectFile("Tint", "",
                      std::string(kCopyPass) +
                          "<Pass><O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/>"
                          "<T Type=\"BindTexture\" Tex=\"tint.dds\" bFile=\"1\"/>"
                          "<E Type=\"SetEffect\" Effect=\"" + std::to_string(kMultiply) +
                          "\"/></Pass>");
}

// The input with the last final image added over it: a trail that builds up.
std::string Trail()
{
    return EffectFile("Trail",
                      "<RenderTarget Name=\"Last\" Type=\"4\" Format=\"2\" bScale=\"1\"/>",
                      std::string(kCopyPass) +
                          "<Pass><O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/>"
                          "<T Type=\"BindTexture\" Tex=\"Last\"/>"
                          "<E Type=\"SetEffect\" Effect=\"" + std::to_string(kAdd) +
                          "\"/></Pass>");
}

// The input is drawn into Work, and the output shows Held, a copy of Work from the frame
// before.
std::string Hold()
{
    return EffectFile("Hold",
                      "<RenderTarget Name=\"Work\" Format=\"2\" bScale=\"1\"/>"
                      "<RenderTarget Name=\"Held\" Type=\"8\" Source=\"Work\" Format=\"2\""
                      " bScale=\"1\"/>",
                      "<Pass><O Type=\"SetRenderTarget\" Tex=\"Work\"/>"
                      "<I Type=\"BindTexture\" Tex=\"*InputTarget\"/></Pass>"
                      "<Pass><O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/>"
                      "<T Type=\"BindTexture\" Tex=\"Held\"/></Pass>");
}

// Passes through a target of its own: the input into Own, Own into the output.
std::string ThroughOwnTarget(const std::string& name, const std::string& target)
{
    return EffectFile(name, "<RenderTarget Name=\"Own\" " + target + "/>",
                      "<Pass><O Type=\"SetRenderTarget\" Tex=\"Own\"/>"
                      "<I Type=\"BindTexture\" Tex=\"*InputTarget\"/></Pass>"
                      "<Pass><O Type=\"SetRenderTarget\" Tex=\"*OutputTarget\"/>"
                      "<T Type=\"BindTexture\" Tex=\"Own\"/></Pass>");
}

class EffectChainTest : public ChainTest {
protected:
    std::map<std::wstring, std::string> EffectFiles() const override
    {
        return {{L"copy.eff", EffectFile("Copy", "", kCopyPass)},
                {L"grey.eff", Grey()},
                {L"tint.eff", Tint()},
                {L"trail.eff", Trail()},
                {L"hold.eff", Hold()},
                // Without Format: A1R5G5B5, which this device refuses as a render target.
                {L"bare.eff", ThroughOwnTarget("Bare", "bScale=\"1\" Size=\"0.5,0.5\"")},
                // One row at the fixture's 150 rows; none below 100.
                {L"thin.eff",
                 ThroughOwnTarget("Thin", "Format=\"2\" bScale=\"1\" Size=\"1,0.01\"")}};
    }

    void SetUp() override
    {
        ChainTest::SetUp();
        if (HasFatalFailure())
            return;
        harness::SetGameModule(41, harness::ResourceModule());
        m_tint = MakeSolidTexture(kTint);
        ASSERT_NE(0, m_tint);
        harness::AddResource(L"tint.dds", RESOURCE_TYPE_TEXTURE, m_tint);
    }

    void ShutdownModule() override
    {
        if (display && m_tint)
            display->ReleaseTexture(m_tint);
        m_tint = 0;
        ChainTest::ShutdownModule();
    }

    TextureHandle MakeSolidTexture(D3DCOLOR color)
    {
        RawImage* image = CreateRawImage(8, 8, PIXEL_FORMAT_A8R8G8B8);
        if (!image)
            return 0;
        uint32_t* pixels = reinterpret_cast<uint32_t*>(image->pixels);
        for (int i = 0; i < 64; ++i)
            pixels[i] = color;
        TextureHandle texture = display->CreateTextureFromImage(image);
        FreeRawImage(&image);
        return texture;
    }

    // The grey of pixel program 3 and the tint's product, per channel.
    static D3DCOLOR GreyOf(D3DCOLOR c)
    {
        const int g = static_cast<int>(0.3 * ((c >> 16) & 0xFF) + 0.59 * ((c >> 8) & 0xFF) +
                                       0.11 * (c & 0xFF));
        return 0xFF000000 | (g << 16) | (g << 8) | g;
    }
    static D3DCOLOR TintOf(D3DCOLOR c)
    {
        auto channel = [c](int shift) {
            return (((c >> shift) & 0xFF) * ((kTint >> shift) & 0xFF) + 127) / 255;
        };
        return 0xFF000000 | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }

    // The device is lost at a present; the next frame's scene resets it at the same size.
    void LoseDevice()
    {
        wrapper = std::make_unique<harness::ForwardingDevice>(CDisplayD3D9::s_pDevice);
        CDisplayD3D9::s_pDevice = wrapper.get();
        wrapper->QueuePresentResult(D3DERR_DEVICELOST);
        display->Present();
        wrapper->QueueCooperativeLevel(D3DERR_DEVICENOTRESET);
    }

    std::unique_ptr<harness::ForwardingDevice> wrapper;

private:
    TextureHandle m_tint = 0;
};

} // namespace

TEST_F(EffectChainTest, EveryFileOfTheFolderIsRegistered)
{
    const wchar_t* names[] = {L"copy.eff", L"grey.eff", L"tint.eff", L"trail.eff", L"hold.eff"};
    for (const wchar_t* name : names)
        EXPECT_NE(nullptr, module->GetPostEffect(name)) << name;
    ASSERT_NE(nullptr, module->GetPostEffect(L"GREY.EFF"));
    EXPECT_STREQ(L"Grey", module->GetPostEffect(L"GREY.EFF")->GetName());
}

TEST_F(EffectChainTest, ACopyEffectLeavesTheSceneAsItWas)
{
    EXPECT_TRUE(Halves(Frame(kRed, kBlue), kRed, kBlue));
    ASSERT_TRUE(module->ActivatePostEffect(L"copy.eff", 0));
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(Halves(Frame(kRed, kBlue), kRed, kBlue)) << frame;
}

TEST_F(EffectChainTest, AGreyEffectTurnsTheSceneGrey)
{
    ASSERT_TRUE(module->ActivatePostEffect(L"grey.eff", 0));
    const D3DCOLOR orange = 0xFFFF8000;
    EXPECT_TRUE(Halves(Frame(kRed, orange), GreyOf(kRed), GreyOf(orange)));
    EXPECT_TRUE(Halves(Frame(kWhite, kBlue), kWhite, GreyOf(kBlue)));
}

TEST_F(EffectChainTest, ATintFromTheHostsResourcesMultipliesTheScene)
{
    ASSERT_TRUE(module->ActivatePostEffect(L"tint.eff", 0));
    EXPECT_TRUE(Halves(Frame(kRed, kWhite), TintOf(kRed), TintOf(kWhite)));
    harness::ResourceCalls calls = harness::ResourceModuleCalls();
    EXPECT_EQ(1u, calls.lookUps.size());
    EXPECT_EQ(0, calls.usesOpen);
    EXPECT_EQ(0, calls.badUses);
}

// The second effect reads what the first wrote: tinting grey differs from greying a tint.
TEST_F(EffectChainTest, TwoEffectsRunInActivationOrderThroughBothTargets)
{
    ASSERT_TRUE(module->ActivatePostEffect(L"grey.eff", 0));
    ASSERT_TRUE(module->ActivatePostEffect(L"tint.eff", 0));
    EXPECT_TRUE(Halves(Frame(kRed, kWhite), TintOf(GreyOf(kRed)), TintOf(kWhite)));
    EXPECT_TRUE(Halves(Frame(kRed, kWhite), TintOf(GreyOf(kRed)), TintOf(kWhite)));

    module->DeactivateAllPostEffects();
    ASSERT_TRUE(module->ActivatePostEffect(L"tint.eff", 0));
    ASSERT_TRUE(module->ActivatePostEffect(L"grey.eff", 0));
    EXPECT_TRUE(Halves(Frame(kRed, kWhite), GreyOf(TintOf(kRed)), GreyOf(TintOf(kWhite))));
}

// The Last target receives every final image, so each frame adds the scene to all before it.
TEST_F(EffectChainTest, ALastFrameTargetBuildsATrail)
{
    Frame(kBlack);
    ASSERT_TRUE(module->ActivatePostEffect(L"trail.eff", 0));
    EXPECT_TRUE(Halves(Frame(0xFF400000), 0xFF400000, 0xFF400000));
    EXPECT_TRUE(Halves(Frame(0xFF004000), 0xFF404000, 0xFF404000));
    EXPECT_TRUE(Halves(Frame(0xFF000040, kBlack), 0xFF404040, 0xFF404000));
}

// At activation the Last target starts from the final image that exists.
TEST_F(EffectChainTest, AnEffectActivatedAfterAFrameStartsFromItsImage)
{
    Frame(0xFF200000);
    ASSERT_TRUE(module->ActivatePostEffect(L"trail.eff", 0));
    EXPECT_TRUE(Halves(Frame(0xFF002000), 0xFF202000, 0xFF202000));
}

// Held copies Work after every frame: the output is the scene of the frame before.
TEST_F(EffectChainTest, ASourceCopyHoldsTheFrameBefore)
{
    ASSERT_TRUE(module->ActivatePostEffect(L"hold.eff", 0));
    Frame(kRed, kBlue);
    EXPECT_TRUE(Halves(Frame(kWhite), kRed, kBlue));
    EXPECT_TRUE(Halves(Frame(kBlue, kRed), kWhite, kWhite));
    EXPECT_TRUE(Halves(Frame(kBlack), kBlue, kRed));
}

TEST_F(EffectChainTest, AnEffectExpiresOnTheHostsClock)
{
    harness::Tick(1000, 16);
    ASSERT_TRUE(module->ActivatePostEffect(L"grey.eff", 100));
    EXPECT_TRUE(Halves(Frame(kRed), GreyOf(kRed), GreyOf(kRed)));
    harness::Tick(1100, 100);
    EXPECT_TRUE(Halves(Frame(kRed), GreyOf(kRed), GreyOf(kRed))) << "elapsed equals duration";
    harness::Tick(1101, 1);
    EXPECT_TRUE(module->GetActivePostEffects().empty());
    EXPECT_TRUE(Halves(Frame(kRed), kRed, kRed));
    // Its targets went with it: it can come back.
    EXPECT_TRUE(module->ActivatePostEffect(L"grey.eff", 0));
}

// A reset releases the Last target's video memory; the target comes back from its backup.
TEST_F(EffectChainTest, ALastFrameTargetHoldsItsImageThroughAReset)
{
    module->SetClearColor(kBlack);
    Frame(kBlack);
    ASSERT_TRUE(module->ActivatePostEffect(L"trail.eff", 0));
    Frame(0xFF300000);
    EXPECT_TRUE(Halves(Frame(0xFF003000), 0xFF303000, 0xFF303000));

    LoseDevice();
    // The frame that resets the device empties the queue: its scene is the clear colour.
    EXPECT_TRUE(Halves(Frame(kBlue), 0xFF303000, 0xFF303000)) << "the trail is back";
    EXPECT_TRUE(Halves(Frame(0xFF000030), 0xFF303030, 0xFF303030));
}

// A target that the device cannot make keeps its effect out of the chain, and the scene is
// drawn without it, through the effects that could be made.
TEST_F(EffectChainTest, AnEffectWhoseTargetTheDeviceRefusesIsNotActivated)
{
    const int live = TextureManager().GetLiveCount();
    EXPECT_FALSE(module->ActivatePostEffect(L"bare.eff", 0));
    EXPECT_TRUE(module->GetActivePostEffects().empty());
    EXPECT_EQ(live, TextureManager().GetLiveCount()) << "what was made is released";
    EXPECT_TRUE(Halves(Frame(kRed, kBlue), kRed, kBlue));

    ASSERT_TRUE(module->ActivatePostEffect(L"grey.eff", 0));
    EXPECT_FALSE(module->ActivatePostEffect(L"bare.eff", 0));
    EXPECT_EQ(1u, module->GetActivePostEffects().size());
    EXPECT_TRUE(Halves(Frame(kRed, kBlue), GreyOf(kRed), GreyOf(kBlue)));
}

// A reset at a back-buffer size of which the effect's target cannot be made: the effect leaves
// the chain with everything it held, the others draw on.
TEST_F(EffectChainTest, AnEffectWhoseTargetCannotBeMadeAfterAResetLeavesTheChain)
{
    const int live = TextureManager().GetLiveCount();
    ASSERT_TRUE(module->ActivatePostEffect(L"thin.eff", 0));
    ASSERT_TRUE(module->ActivatePostEffect(L"grey.eff", 0));
    Frame(kRed, kBlue);

    window->SetClientSize(kWidth, 90);
    ASSERT_EQ(S_OK, display->OnWindowResized());
    ASSERT_EQ(90, display->GetHeight());
    ASSERT_EQ(1u, module->GetActivePostEffects().size());
    EXPECT_STREQ(L"Grey", module->GetActivePostEffects()[0].pEffect->GetName());
    EXPECT_TRUE(Halves(Frame(kRed, kBlue), GreyOf(kRed), GreyOf(kBlue)));

    module->DeactivateAllPostEffects();
    EXPECT_EQ(live, TextureManager().GetLiveCount());
}
