// An effect's target textures counted on a display that keeps a ledger of them: how many are
// released at a device loss and at a full release, and that a target the display cannot make
// fails the whole creation, or the whole restore, leaving nothing that it made behind.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "effects/posteffects/PostEffect.h"
#include "tests/effects/posteffects/LedgerDisplay.h"

using namespace effecttest;

namespace {

// A target of each Type: Draw has no backup, the other three one in system memory each.
constexpr char kFourTypes[] =
    "<RenderTarget Name=\"Draw\" Format=\"2\" Size=\"64,32\"/>"
    "<RenderTarget Name=\"Once\" Type=\"2\" Format=\"2\" Size=\"64,32\"/>"
    "<RenderTarget Name=\"Last\" Type=\"4\" Format=\"2\" Size=\"64,32\"/>"
    "<RenderTarget Name=\"Copy\" Type=\"8\" Source=\"Draw\" Format=\"2\" Size=\"64,32\"/>";
const wchar_t* const kFourTypeNames[] = {L"Draw", L"Once", L"Last", L"Copy"};

class TargetLedgerTest : public ::testing::Test {
protected:
    CPostEffect* Load(const std::string& targets)
    {
        display = std::make_unique<LedgerDisplay>();
        effect = std::make_unique<CPostEffect>(display.get());
        TiXmlDocument document;
        document.Parse(
            ("<Effect Name=\"E\"><RenderTargets>" + targets + "</RenderTargets><Passes/></Effect>")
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

    std::set<TextureHandle> AliveHandles() const
    {
        std::set<TextureHandle> alive;
        for (const auto& entry : display->textures)
            if (entry.second.alive)
                alive.insert(entry.first);
        return alive;
    }

    // Nothing released twice or unknown, every handle of the effect's records alive.
    void ExpectSoundLedger()
    {
        EXPECT_EQ(0, display->badReleases) << "a handle was released that was not alive";
        for (const wchar_t* name : kFourTypeNames) {
            RenderTargetDesc* target = effect->FindRenderTarget(name);
            if (!target)
                continue;
            EXPECT_TRUE(!target->Texture || display->IsAlive(target->Texture)) << name;
            EXPECT_TRUE(!target->Backup || display->IsAlive(target->Backup)) << name;
        }
    }

    std::unique_ptr<LedgerDisplay> display;
    std::unique_ptr<CPostEffect> effect;
};

struct ReleaseCase {
    bool deviceLost;       // the display lost its default-pool textures, the effect heard of it
    bool releaseBackups;
    bool result;
    size_t releases;       // ReleaseTexture calls, the loss's included
    int aliveAfter;
    const char* why;
};

const ReleaseCase kReleases[] = {
    {true, false, true, 0, 3,
     "a loss: the display has released the video memory, the backups stay"},
    {false, true, true, 7, 0, "a full release: four textures and three backups, each once"},
    {true, true, false, 3, 0, "a full release after a loss: the three backups that are left"},
};

} // namespace

TEST_F(TargetLedgerTest, ALossReleasesNoTextureAndAFullReleaseEveryOneOnce)
{
    for (const ReleaseCase& c : kReleases) {
        SCOPED_TRACE(c.why);
        Load(kFourTypes);
        ASSERT_TRUE(effect->CreateTargets(false));
        ASSERT_EQ(7, display->Alive());
        ASSERT_EQ(3, display->AliveInPool(D3DPOOL_SYSTEMMEM));
        const std::set<TextureHandle> made = AliveHandles();
        if (c.deviceLost) {
            display->LoseDevice();
            if (c.releaseBackups) {
                ASSERT_TRUE(effect->ReleaseTargets(false));
            }
        }

        EXPECT_EQ(c.result, effect->ReleaseTargets(c.releaseBackups));
        EXPECT_EQ(c.releases, display->released.size());
        EXPECT_EQ(0, display->badReleases) << "a handle was released that was not alive";
        for (TextureHandle handle : display->released) {
            EXPECT_EQ(1u, made.count(handle)) << handle << " is no handle of the effect";
        }
        EXPECT_EQ(c.aliveAfter, display->Alive());
        EXPECT_FALSE(effect->IsCreated());
        for (const wchar_t* name : kFourTypeNames)
            EXPECT_EQ(0, Target(name).Texture) << name;
        effect.reset();
        EXPECT_EQ(0, display->Alive()) << "destruction releases the backups that are left";
        EXPECT_EQ(0, display->badReleases);
    }
}

// After the loss the textures are made anew and refilled from the backups, which are kept.
TEST_F(TargetLedgerTest, TheRestoreRefillsNewTexturesFromTheKeptBackups)
{
    Load(kFourTypes);
    ASSERT_TRUE(effect->CreateTargets(false));
    std::map<std::wstring, TextureHandle> backups;
    for (const wchar_t* name : kFourTypeNames)
        backups[name] = Target(name).Backup;
    display->LoseDevice();
    ASSERT_TRUE(effect->ReleaseTargets(false));
    display->copies.clear();

    ASSERT_TRUE(effect->CreateTargets(true));
    EXPECT_TRUE(display->released.empty());
    EXPECT_EQ(7, display->Alive());
    for (const wchar_t* name : kFourTypeNames) {
        SCOPED_TRACE(testing::Message() << name);
        RenderTargetDesc& target = Target(name);
        EXPECT_EQ(backups[name], target.Backup);
        EXPECT_TRUE(display->IsAlive(target.Texture));
        const bool refilled =
            std::count(display->copies.begin(), display->copies.end(),
                       std::make_pair(target.Backup, target.Texture)) == 1;
        EXPECT_EQ(target.Type != eRenderTargetDraw, refilled);
    }
    EXPECT_EQ(3u, display->copies.size());
    ExpectSoundLedger();
}

namespace {

// What the display refuses: render targets in A1R5G5B5, or the 16 x 16 backup.
enum class Refusal { None, A1R5G5B5RenderTargets, Backup16 };

struct CreationFailure {
    const char* target;   // beside three targets that can be made
    Refusal refusal;
    const char* why;
};

const CreationFailure kCreationFailures[] = {
    {"<RenderTarget Name=\"Bad\" bScale=\"1\" Size=\"0.5,0.5\"/>", Refusal::A1R5G5B5RenderTargets,
     "a render target in the default format, A1R5G5B5, which the device refuses"},
    {"<RenderTarget Name=\"Bad\" Type=\"4\" Format=\"2\" Size=\"16,16\"/>",
     Refusal::Backup16, "a backup that cannot be made"},
    {"<RenderTarget Name=\"Bad\" Format=\"2\" Size=\"0.5,0.5\"/>", Refusal::None,
     "a size below one pixel"},
    {"<RenderTarget Name=\"Bad\" Format=\"2\" bScale=\"1\" Size=\"100,1\"/>", Refusal::None,
     "a size beyond any target"},
};

bool Refuses(Refusal refusal, const LedgerTexture& texture)
{
    switch (refusal) {
    case Refusal::A1R5G5B5RenderTargets:
        return texture.renderTarget && texture.format == PIXEL_FORMAT_A1R5G5B5;
    case Refusal::Backup16:
        return texture.pool == D3DPOOL_SYSTEMMEM && texture.width == 16;
    case Refusal::None:
        break;
    }
    return false;
}

} // namespace

// The three good targets are named so that at least one of them is made before the bad one.
TEST_F(TargetLedgerTest, ATargetThatCannotBeMadeFailsTheCreationAndLeavesNothing)
{
    const std::string good = "<RenderTarget Name=\"A\" Type=\"2\" Format=\"2\" Size=\"8,8\"/>"
                             "<RenderTarget Name=\"B\" Format=\"2\" Size=\"8,8\"/>"
                             "<RenderTarget Name=\"C\" Type=\"8\" Format=\"2\" Size=\"8,8\"/>";
    for (const CreationFailure& c : kCreationFailures) {
        SCOPED_TRACE(c.why);
        Load(good + c.target);
        const Refusal refusal = c.refusal;
        display->refuses = [refusal](const LedgerTexture& t) { return Refuses(refusal, t); };

        EXPECT_FALSE(effect->CreateTargets(false));
        EXPECT_FALSE(effect->IsCreated());
        EXPECT_LT(0u, display->textures.size()) << "nothing was made before the bad target";
        EXPECT_EQ(0, display->Alive()) << "what was made is released";
        EXPECT_EQ(display->textures.size(), display->released.size());
        EXPECT_EQ(0, display->badReleases);
        for (const wchar_t* name : {L"A", L"B", L"C", L"Bad"}) {
            EXPECT_EQ(0, Target(name).Texture) << name;
            EXPECT_EQ(0, Target(name).Backup) << name;
        }
        EXPECT_FALSE(effect->ReleaseTargets(true)) << "nothing was created";

        // Not created, so a later try may succeed once the display makes what it refused.
        if (c.refusal != Refusal::None) {
            display->refuses = nullptr;
            EXPECT_TRUE(effect->CreateTargets(false));
            EXPECT_TRUE(effect->ReleaseTargets(true));
            EXPECT_EQ(0, display->Alive());
        }
    }
}

// A restore that fails gives back what it made; the backups made before the loss stay until
// the effect is released.
TEST_F(TargetLedgerTest, ATargetThatCannotBeRestoredFailsTheRestoreAndKeepsOnlyTheBackups)
{
    Load(kFourTypes);
    ASSERT_TRUE(effect->CreateTargets(false));
    std::set<TextureHandle> backups;
    for (const wchar_t* name : kFourTypeNames)
        if (Target(name).Backup)
            backups.insert(Target(name).Backup);
    display->LoseDevice();
    ASSERT_TRUE(effect->ReleaseTargets(false));
    display->refuses = [](const LedgerTexture& t) { return t.renderTarget; };

    EXPECT_FALSE(effect->CreateTargets(true));
    EXPECT_FALSE(effect->IsCreated());
    EXPECT_EQ(backups, AliveHandles());
    EXPECT_EQ(0, display->AliveInPool(D3DPOOL_DEFAULT));
    for (const wchar_t* name : kFourTypeNames)
        EXPECT_EQ(0, Target(name).Texture) << name;
    ExpectSoundLedger();

    EXPECT_FALSE(effect->ReleaseTargets(true));
    EXPECT_EQ(0, display->Alive());
    EXPECT_EQ(0, display->badReleases);
}

// A back buffer that shrank below what a scaled target needs: the backups remade for the new
// size in the failed restore are given back as well.
TEST_F(TargetLedgerTest, ARestoreAtASizeThatMakesNoTargetFailsAndKeepsNoNewTexture)
{
    Load("<RenderTarget Name=\"Draw\" Format=\"2\" bScale=\"1\" Size=\"0.5,0.5\"/>"
         "<RenderTarget Name=\"Last\" Type=\"4\" Format=\"2\" bScale=\"1\"/>"
         "<RenderTarget Name=\"Once\" Type=\"2\" Format=\"2\" bScale=\"1\"/>"
         "<RenderTarget Name=\"Copy\" Type=\"8\" Format=\"2\" bScale=\"1\""
         " Size=\"0.002,0.002\"/>");
    ASSERT_TRUE(effect->CreateTargets(false));
    const std::set<TextureHandle> before = AliveHandles();
    display->LoseDevice();
    ASSERT_TRUE(effect->ReleaseTargets(false));
    display->width = 320;
    display->height = 200;

    EXPECT_FALSE(effect->CreateTargets(true));
    EXPECT_EQ(0, display->AliveInPool(D3DPOOL_DEFAULT));
    for (TextureHandle handle : AliveHandles()) {
        EXPECT_EQ(1u, before.count(handle)) << "a texture made by the failed restore is alive";
    }
    ExpectSoundLedger();
    effect.reset();
    EXPECT_EQ(0, display->Alive());
    EXPECT_EQ(0, display->badReleases);
}
