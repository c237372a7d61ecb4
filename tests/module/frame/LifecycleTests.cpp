// Creation, Init, InitDisplay and Shutdown of the module object, and its accessors.
#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "display/IVideoPlayer.h"
#include "display/video/DirectShowVideoPlayer.h"
#include "effects/IShaderConstant.h"
#include "effects/IShaderPath.h"
#include "harness/support/ImportHook.h"
#include "host/Vfs.h"
#include "tests/module/frame/FrameFixture.h"

using namespace frametest;

namespace {

// A module object that has not been through Init.
class FreshModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        harness::ClearSchedule();
        harness::SetGameModule(43, nullptr);
        module = new CVelumbraModuleImpl();
    }
    void TearDown() override
    {
        // Some tests have already shut the module down, so this call relies on Shutdown being
        // repeatable.
        module->Shutdown();
        delete module;
        // Availability, slot 43 and the schedule are harness state that outlives the fixture.
        // Restoring them here also covers a test that stopped at a failed assertion.
        harness::SetGameModuleManagerAvailable(true);
        harness::SetGameModule(43, nullptr);
        harness::ClearSchedule();
        CoUninitialize();
    }

    CVelumbraModuleImpl* module = nullptr;
    IFileModule& fileService = *harness::StandInFileModule();
};

std::wstring CurrentDirectory()
{
    wchar_t buffer[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, buffer);
    return buffer;
}

} // namespace

TEST_F(FreshModuleTest, InitWithoutTheFileServiceFailsAndSchedulesNothing)
{
    // The switch starts on, so an Init that turned it off and returned early without restoring it
    // would show in the check below.
    set_vfs_on(true);
    EXPECT_FALSE(module->Init());
    EXPECT_TRUE(harness::ScheduledUpdators().empty());
    EXPECT_TRUE(is_using_vfs()) << "the file-system switch was left changed";
    // What Init made before it failed is there, and Shutdown releases it.
    EXPECT_NE(nullptr, module->GetDisplay());
    EXPECT_NE(nullptr, module->GetVideoPlayer());
    module->Shutdown();
    EXPECT_EQ(nullptr, module->GetDisplay());
    EXPECT_EQ(nullptr, module->GetVideoPlayer());
}

TEST_F(FreshModuleTest, InitWithoutAGameModuleManagerFails)
{
    // The file service is installed so that the missing manager is the one thing left for Init to
    // fail on.
    harness::SetGameModule(43, &fileService);
    harness::SetGameModuleManagerAvailable(false);
    EXPECT_FALSE(module->Init());
    EXPECT_TRUE(harness::ScheduledUpdators().empty());
}

TEST_F(FreshModuleTest, InitSchedulesTheUpdatorUnderTheModuleKeyAndRestoresTheSwitch)
{
    harness::SetGameModule(43, &fileService);
    // Both starting values are tried: an Init that ended by setting the switch to a fixed value
    // would pass one round and fail the other.
    for (bool vfsOn : {true, false}) {
        SCOPED_TRACE(vfsOn ? "file system on" : "file system off");
        harness::ClearSchedule();
        set_vfs_on(vfsOn);
        // Each round needs an object that has not been through Init, so the fixture's own module
        // is left alone.
        CVelumbraModuleImpl other;
        ASSERT_TRUE(other.Init());
        EXPECT_EQ(vfsOn, is_using_vfs());
        auto scheduled = harness::ScheduledUpdators();
        ASSERT_EQ(1u, scheduled.size());
        // The schedule holds the address of the IUpdator part, which lies further on than the
        // start of the object; BasesInOrderAndDeletionThroughAnyOfThem checks that layout.
        EXPECT_EQ(static_cast<IUpdator*>(&other), scheduled[0].updator);
        EXPECT_EQ(VELUMBRA_MODULE_KEY, scheduled[0].key);
        other.Shutdown();
    }
    // The last round leaves the switch off, and it is global, so it is turned on again for
    // whatever runs next.
    set_vfs_on(true);
}

TEST_F(FreshModuleTest, InitLeavesTheCurrentDirectoryWhereItWas)
{
    harness::SetGameModule(43, &fileService);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its result with a backslash, so the name is appended directly.
    // CreateDirectoryW makes one level at a time, which is why the root comes before its Effects
    // folder.
    std::wstring root = std::wstring(temp) + L"velumbra_frame_paths";
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW((root + L"\\Effects").c_str(), nullptr);
    harness::SetPaths(L"", root.c_str());
    std::wstring before = CurrentDirectory();
    EXPECT_TRUE(module->Init());
    EXPECT_EQ(before, CurrentDirectory());
    harness::SetPaths(L"", L"");
    // RemoveDirectoryW takes only empty folders, so the inner one goes first.
    RemoveDirectoryW((root + L"\\Effects").c_str());
    RemoveDirectoryW(root.c_str());
}

TEST_F(FreshModuleTest, AMissingEffectsFolderIsNoFailure)
{
    harness::SetGameModule(43, &fileService);
    // Unlike a missing file service, a missing folder lets Init succeed; the module then simply
    // has no effect registered under the name asked for below.
    harness::SetPaths(L"", L"Z:\\no\\such\\folder");
    std::wstring before = CurrentDirectory();
    EXPECT_TRUE(module->Init());
    EXPECT_EQ(before, CurrentDirectory());
    EXPECT_EQ(nullptr, module->GetPostEffect(L"bloom.eff"));
    // TearDown does not reset the paths, so the test does it itself.
    harness::SetPaths(L"", L"");
}

namespace {

// Every folder that the code of this executable makes current, whether it could, and whether
// the host's file system was on at that moment.
struct DirectoryEntry {
    std::wstring path;
    bool entered;
    bool vfsOn;
};

class DirectoryWatch {
public:
    DirectoryWatch()
        : m_hook(nullptr, "kernel32.dll", "SetCurrentDirectoryW",
                 reinterpret_cast<void*>(&DirectoryWatch::Record))
    {
        s_pWatch = this;
    }
    ~DirectoryWatch() { s_pWatch = nullptr; }

    bool Installed() const { return m_hook.Installed(); }
    const std::vector<DirectoryEntry>& Entries() const { return m_entries; }
    // Whether the folder was made current (compared without case, as the file system does).
    bool Entered(const std::wstring& folder) const
    {
        for (const DirectoryEntry& entry : m_entries)
            if (entry.entered && _wcsicmp(entry.path.c_str(), folder.c_str()) == 0)
                return true;
        return false;
    }

private:
    static BOOL WINAPI Record(LPCWSTR path)
    {
        auto original = reinterpret_cast<BOOL(WINAPI*)(LPCWSTR)>(s_pWatch->m_hook.Original());
        const BOOL entered = original(path);
        s_pWatch->m_entries.push_back({path ? path : L"", entered != FALSE, is_using_vfs()});
        return entered;
    }

    static DirectoryWatch* s_pWatch;
    harness::ImportHook m_hook;
    std::vector<DirectoryEntry> m_entries;
};

DirectoryWatch* DirectoryWatch::s_pWatch = nullptr;

// A work folder and a resource folder, each with an Effects folder of its own.
class EffectsFolderTest : public FreshModuleTest {
protected:
    void SetUp() override
    {
        FreshModuleTest::SetUp();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        root = std::wstring(temp) + L"velumbra_scan_" + std::to_wstring(GetCurrentProcessId());
        for (const std::wstring& folder : Folders())
            CreateDirectoryW(folder.c_str(), nullptr);
        harness::SetPaths((root + L"\\work").c_str(), (root + L"\\res").c_str());
        harness::SetGameModule(43, &fileService);
    }
    void TearDown() override
    {
        harness::SetPaths(L"", L"");
        std::vector<std::wstring> folders = Folders();
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            RemoveDirectoryW(it->c_str());
        set_vfs_on(true);
        FreshModuleTest::TearDown();
    }
    std::vector<std::wstring> Folders() const
    {
        return {root, root + L"\\work", root + L"\\work\\Effects", root + L"\\res",
                root + L"\\res\\Effects"};
    }

    std::wstring root;
};

} // namespace

// The effects are read from the resource path's "Effects" folder, from disk: the file system
// is off while the module is in that folder, and on again afterwards.
TEST_F(EffectsFolderTest, InitScansTheResourcePathsEffectsFolderWithTheFileSystemOff)
{
    set_vfs_on(true);
    const std::wstring before = CurrentDirectory();
    {
        DirectoryWatch watch;
        ASSERT_TRUE(watch.Installed());
        ASSERT_TRUE(module->Init());
        ASSERT_FALSE(watch.Entries().empty()) << "Init entered no folder";
        const DirectoryEntry& first = watch.Entries().front();
        EXPECT_EQ(root + L"\\res\\Effects", first.path);
        EXPECT_TRUE(first.entered);
        EXPECT_FALSE(first.vfsOn) << "the effects would be read through the file system";
        EXPECT_FALSE(watch.Entered(root + L"\\work\\Effects"));
        for (const DirectoryEntry& entry : watch.Entries())
            EXPECT_FALSE(entry.vfsOn) << "the switch was back on in " << testing::PrintToString(entry.path);
    }
    EXPECT_TRUE(is_using_vfs());
    EXPECT_EQ(before, CurrentDirectory());
}

TEST_F(FreshModuleTest, InitDisplayBeforeInitFails)
{
    harness::TestWindow window(64, 64);
    // The window is real and the size valid, so the refusal can come only from the missing Init.
    // It also creates no display as a side effect.
    EXPECT_FALSE(module->InitDisplay(window.Handle(), 64, 64, true));
    EXPECT_EQ(nullptr, module->GetDisplay());
    EXPECT_EQ(nullptr, module->GetAuxObject());
}

// The object has only been constructed, so none of these calls may depend on Init.
TEST_F(FreshModuleTest, IdentityOfTheModule)
{
    EXPECT_STREQ(L"VELUMBRA_MODULE", module->GetClassName());
    EXPECT_EQ(39, module->GetModuleType());
    EXPECT_EQ(7, module->SetId(7));
    EXPECT_EQ(7, module->GetId());
    EXPECT_TRUE(module->Lock());
    EXPECT_TRUE(module->Unlock());
}

TEST_F(ModuleTest, InitDisplayRefusesSizesBelowOneAndAddsNoListener)
{
    harness::TestWindow window(64, 64);
    const struct {
        int width;
        // Zero and negative values are tried in each dimension while the other is valid, so
        // checking just one of the two would not be enough.
        int height;
    } cases[] = {{0, 64}, {64, 0}, {-64, 64}, {64, -1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_FALSE(module->InitDisplay(window.Handle(), c.width, c.height, true));
        // The last argument asks for a device to be made, so a null device shows that the size was
        // refused before that step.
        EXPECT_EQ(nullptr, module->GetDisplay()->GetDevice());
        // RemoveEventListener returns false for a listener that is not registered, which makes it
        // a probe for whether InitDisplay got as far as adding the module.
        EXPECT_FALSE(module->GetDisplay()->RemoveEventListener(module)) << "a listener was added";
    }
    EXPECT_EQ(0, module->GetSceneRenderTarget());
}

// The host says it made the device itself, but there is none: nothing can be drawn, so the
// display is not bound and no target is made.
TEST_F(ModuleTest, InitDisplayFailsWithoutADevice)
{
    harness::TestWindow window(64, 64);
    EXPECT_FALSE(module->InitDisplay(window.Handle(), 64, 64, false));
    EXPECT_FALSE(module->GetDisplay()->RemoveEventListener(module));
    EXPECT_EQ(0, module->GetSceneRenderTarget());
    EXPECT_EQ(0u, module->GetTextureMemory());

    // Asked to make the device, but it cannot be made (no window to make it on).
    EXPECT_FALSE(module->InitDisplay(nullptr, 64, 64, true));
    EXPECT_EQ(nullptr, module->GetDisplay()->GetDevice());
    EXPECT_FALSE(module->GetDisplay()->RemoveEventListener(module));
    EXPECT_EQ(0, module->GetSceneRenderTarget());
    EXPECT_EQ(nullptr, module->GetVideoPlayer()->GetNotifyWindow()) << "the player was bound";
}

TEST_F(ModuleTest, AccessorsAfterInit)
{
    EXPECT_NE(nullptr, module->GetDisplay());
    EXPECT_NE(nullptr, module->GetVideoPlayer());
    EXPECT_EQ(nullptr, module->GetAuxObject());
    EXPECT_EQ(0, module->GetSceneRenderTarget());
    EXPECT_EQ(0xFF000000u, module->GetClearColor());
    module->SetClearColor(0xFF123456);
    EXPECT_EQ(0xFF123456u, module->GetClearColor());
    // The colour must reach the display's own field as well; a copy kept in the module alone would
    // satisfy the getter above but not this line.
    EXPECT_EQ(0xFF123456u, static_cast<CDisplayD3D9*>(module->GetDisplay())->m_dwClearColor);
}

TEST_F(ModuleTest, CreateShaderConstantGivesANewEmptySetForTheCaller)
{
    IShaderConstant* first = module->CreateShaderConstant();
    IShaderConstant* second = module->CreateShaderConstant();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    std::vector<ShaderConstantEntry> entries;
    first->GetAll(entries);
    EXPECT_TRUE(entries.empty());
    const float value[4] = {1, 2, 3, 4};
    // Only the first set receives a value. If the two shared their contents, they would still
    // compare equal on the next line.
    EXPECT_TRUE(first->Set(3, value));
    EXPECT_FALSE(first->Equals(second));
    // The caller owns each set and must release it.
    first->Release();
    second->Release();
}

TEST_F(ModuleTest, ShutdownDeletesQueuedItemsAndASecondShutdownDoesNothingMore)
{
    Submit("A");
    Submit("B");
    AddEffect(L"one.eff", "One", L"One");
    module->Shutdown();
    EXPECT_EQ((Log{"A:deleted", "B:deleted"}), log);
    EXPECT_EQ((Log{"One:deleted"}), Sequence(effectCalls));
    EXPECT_EQ(nullptr, module->GetDisplay());
    EXPECT_EQ(nullptr, module->GetVideoPlayer());
    EXPECT_EQ(nullptr, module->GetPostEffect(L"one.eff"));
    module->Shutdown();
    // The counts still include the entries from the first Shutdown: two items and one effect. A
    // second deletion of any of them would raise a count.
    EXPECT_EQ(2u, log.size());
    EXPECT_EQ(1u, effectCalls.size());
}

// The host made the device itself, at another size than it tells InitDisplay: the targets
// take the back buffer's size, and the host's device stays.
TEST_F(ModuleTest, InitDisplayOnTheHostsDeviceMakesTargetsOfItsBackBuffer)
{
    harness::TestWindow window(160, 120);
    IDisplay* display = module->GetDisplay();
    ASSERT_EQ(S_OK, display->CreateWindowed(window.Handle(), 160, 120));
    IDirect3DDevice9* device = display->GetDevice();
    ASSERT_NE(nullptr, device);
    device->AddRef();

    EXPECT_TRUE(module->InitDisplay(window.Handle(), 200, 150, false));
    EXPECT_EQ(device, display->GetDevice());
    TextureHandle scene = module->GetSceneRenderTarget();
    ASSERT_NE(0, scene);
    EXPECT_EQ(160, display->GetTextureWidth(scene));
    EXPECT_EQ(120, display->GetTextureHeight(scene));
    EXPECT_EQ(3u * 160 * 120 * 4 + FontBytes(), module->GetTextureMemory());
    EXPECT_TRUE(display->RemoveEventListener(module)) << "the module listens to the display";
    display->AddEventListener(module);

    module->Shutdown();
    EXPECT_EQ(0u, device->Release()) << "the module kept the host's device";
}

// The player's notifications and its video window both go to the game window.
TEST_F(DeviceModuleTest, InitDisplayBindsTheVideoPlayerToTheWindow)
{
    IVideoPlayer* player = module->GetVideoPlayer();
    ASSERT_NE(nullptr, player);
    EXPECT_EQ(window->Handle(), player->GetNotifyWindow());
    EXPECT_EQ(window->Handle(), player->GetOwnerWindow());
    EXPECT_EQ(-1, player->GetDuration()) << "no file is opened yet";
}

namespace {

// Note, when they are deleted, which of the module's own objects still exist.
std::string Survivors(CVelumbraModuleImpl* module)
{
    // The witnesses call this from their destructors while Shutdown is still running, so it relies
    // on each getter returning null once its object is released. With both present it gives "
    // player display", with neither " nothing".
    std::string out;
    out += module->GetVideoPlayer() ? " player" : "";
    out += module->GetDisplay() ? " display" : "";
    return out.empty() ? " nothing" : out;
}

// Only the destructor matters to the test; the other members are the least that the interface
// demands.
class WitnessShaderPath : public IShaderPath {
public:
    WitnessShaderPath(Log* log, CVelumbraModuleImpl* module) : m_log(log), m_module(module) {}
    ~WitnessShaderPath() override { m_log->push_back("path deleted; left:" + Survivors(m_module)); }
    bool IsValid() override { return true; }
    ShaderEntry* GetVertexEntry() override { return nullptr; }
    ShaderEntry* GetPixelEntry() override { return nullptr; }
    bool Equals(IShaderPath* other) override { return other == this; }

private:
    Log* m_log;
    CVelumbraModuleImpl* m_module;
};

class WitnessEffect : public RecordingEffect {
public:
    WitnessEffect(std::vector<EffectCall>* calls, Log* log, CVelumbraModuleImpl* module)
        : RecordingEffect(calls, "E", L"E"), m_log(log), m_module(module)
    {
    }
    // This body runs before the base destructor, so the survivors are noted in the log first, and
    // the base's own "E:deleted" then goes to the separate call list.
    ~WitnessEffect() override { m_log->push_back("effect deleted; left:" + Survivors(m_module)); }

private:
    Log* m_log;
    CVelumbraModuleImpl* m_module;
};

} // namespace

// Items first, then the chain and the effects while the player and the display still exist,
// then the player, the display (with the targets and the device), and the shader paths last.
TEST_F(DeviceModuleTest, ShutdownReleasesInItsOrder)
{
    Submit("A");
    // The module takes ownership of the effect and the path, so the test never deletes them.
    ASSERT_TRUE(module->RegisterPostEffect(L"e.eff", new WitnessEffect(&effectCalls, &log, module)));
    ASSERT_TRUE(module->ActivatePostEffect(L"e.eff", 0));
    ASSERT_TRUE(module->RegisterShaderPath(L"p.shp", new WitnessShaderPath(&log, module)));
    // Activation makes calls on the effect too; dropping them leaves only what Shutdown causes.
    effectCalls.clear();

    module->Shutdown();
    EXPECT_EQ((Log{"A:deleted", "effect deleted; left: player display",
                   "path deleted; left: nothing"}),
              log);
    EXPECT_EQ((Log{"E:deleted"}), Sequence(effectCalls)) << "the chain releases no targets";
}

TEST_F(DeviceModuleTest, GetAuxObjectIsNullAtEveryStage)
{
    EXPECT_EQ(nullptr, module->GetAuxObject());
    module->RenderFrame(true);
    EXPECT_EQ(nullptr, module->GetAuxObject());
    module->Shutdown();
    EXPECT_EQ(nullptr, module->GetAuxObject());
}

namespace {

// Part 0: IObject, 1: Tav::MemoryObject, 2: IUpdator.
void DeleteThroughPart(CVelumbraModuleImpl* module, int part)
{
    if (part == 0)
        delete static_cast<IObject*>(module);
    else if (part == 1)
        delete static_cast<Tav::MemoryObject*>(module);
    else
        delete static_cast<IUpdator*>(module);
}

} // namespace

// The host reaches the three parts of the object by their own pointers; each destroys it whole,
// on the memory-object allocator.
TEST(ModuleObject, BasesInOrderAndDeletionThroughAnyOfThem)
{
    const int liveBefore = harness::MemoryObjectsLive();
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE(testing::Message() << "part " << part);
        auto* module = new CVelumbraModuleImpl();
        EXPECT_EQ(liveBefore + 1, harness::MemoryObjectsLive());
        auto* whole = reinterpret_cast<char*>(module);
        auto* asModule = reinterpret_cast<char*>(static_cast<IVelumbraModule*>(module));
        auto* asListener = reinterpret_cast<char*>(static_cast<IDisplayEventListener*>(module));
        auto* asUpdator = reinterpret_cast<char*>(static_cast<IUpdator*>(module));
        EXPECT_EQ(whole, asModule);
        EXPECT_LT(asModule, asListener);
        EXPECT_LT(asListener, asUpdator);
        DeleteThroughPart(module, part);
        EXPECT_EQ(liveBefore, harness::MemoryObjectsLive());
    }
}

// After Init the object points to its display, its video player, queued items and registered
// effects. Deleting it through any of its parts frees its own memory and leaves all of those
// alone: Shutdown is what releases them.
TEST(ModuleObject, DeletionThroughAnyPartAfterInitLeavesWhatItPointsTo)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    harness::SetGameModule(43, harness::StandInFileModule());
    const int liveBefore = harness::MemoryObjectsLive();
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE(testing::Message() << "part " << part);
        Log log;
        std::vector<EffectCall> calls;
        auto* module = new CVelumbraModuleImpl();
        ASSERT_TRUE(module->Init());
        IDisplay* display = module->GetDisplay();
        IVideoPlayer* player = module->GetVideoPlayer();
        ASSERT_NE(nullptr, display);
        ASSERT_NE(nullptr, player);
        auto* item = new RecordingItem(&log, "A");
        module->SubmitRenderItem(item);
        auto* effect = new RecordingEffect(&calls, "E", L"E");
        ASSERT_TRUE(module->RegisterPostEffect(L"e.eff", effect));
        ASSERT_TRUE(module->ActivatePostEffect(L"e.eff", 0));
        calls.clear();

        DeleteThroughPart(module, part);
        harness::ClearSchedule();
        EXPECT_EQ(liveBefore, harness::MemoryObjectsLive());
        EXPECT_TRUE(log.empty()) << "a queued item was deleted";
        EXPECT_TRUE(calls.empty()) << "an effect was called or deleted";

        // All of it is still whole, and its owner may release it.
        EXPECT_EQ(0, display->GetTextureMemory());
        EXPECT_EQ(-1, player->GetDuration());
        delete item;
        delete effect;
        delete static_cast<CDirectShowVideoPlayer*>(player);
        delete static_cast<CDisplayD3D9*>(display);
        EXPECT_EQ((Log{"A:deleted"}), log);
    }
    harness::SetGameModule(43, nullptr);
    CoUninitialize();
}

namespace {

std::wstring ShaderFolderBesideTheExecutable()
{
    wchar_t executable[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, executable, MAX_PATH);
    std::wstring folder(executable);
    // Keeps the path up to and including the last separator: "C:\bin\tests.exe" becomes "C:\bin\".
    // With no separator, npos + 1 wraps to 0 and the result is the relative name "Shaders".
    folder.resize(folder.find_last_of(L"\\/") + 1);
    return folder + L"Shaders";
}

// A "Shaders" folder beside the executable, so that InitDisplay enters it.
class ShaderFolderTest : public DeviceModuleTest {
protected:
    void SetUp() override
    {
        folder = ShaderFolderBesideTheExecutable();
        made = CreateDirectoryW(folder.c_str(), nullptr) != FALSE;
        before = CurrentDirectory();
        watch = std::make_unique<DirectoryWatch>();
        DeviceModuleTest::SetUp();
    }
    void TearDown() override
    {
        DeviceModuleTest::TearDown();
        watch.reset();
        if (made)
            RemoveDirectoryW(folder.c_str());
    }

    std::unique_ptr<DirectoryWatch> watch;
    std::wstring folder;
    std::wstring before;
    bool made = false;
};

} // namespace

// The step under test has already run in SetUp, so the body only compares the outcome. No
// sprite.shp was put in the folder, hence the null path.
TEST_F(ShaderFolderTest, InitDisplayLeavesTheCurrentDirectoryWhereItWas)
{
    EXPECT_EQ(before, CurrentDirectory());
    EXPECT_EQ(nullptr, module->GetShaderPath(L"sprite.shp"));
}

TEST_F(ShaderFolderTest, InitDisplayScansTheShadersFolderBesideTheExecutable)
{
    ASSERT_TRUE(watch->Installed());
    EXPECT_TRUE(watch->Entered(folder)) << "InitDisplay did not enter " << testing::PrintToString(folder);
}
