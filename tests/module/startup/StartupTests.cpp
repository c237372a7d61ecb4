// Start-up and unload of the real DLL, seen from the stand-in host.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <thread>
#include <vector>

#include "harness/include/FileServiceControl.h"
#include "harness/include/HarnessControl.h"
#include "harness/support/ModuleLibrary.h"
#include "host/MemoryObject.h"
#include "module/IVelumbraModule.h"

namespace {

using harness::RegistryEvent;

std::vector<RegistryEvent> EventsOf(RegistryEvent::Kind kind)
{
    std::vector<RegistryEvent> out;
    for (auto& e : harness::RegistryEvents())
        if (e.kind == kind)
            out.push_back(e);
    return out;
}

// Gives the position of the first event with this kind and key, or -1 when there is none, so that
// two positions can be compared to prove which call came first.
int IndexOf(const std::vector<RegistryEvent>& events, RegistryEvent::Kind kind,
            const std::wstring& key)
{
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].kind == kind && events[i].key == key)
            return static_cast<int>(i);
    return -1;
}

// The host's switches and its event log outlive a single test, so they are put back to everything
// available and an empty log both before and after each one.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness::SetObjectFactoryAvailable(true);
        harness::SetEngineModuleManagerAvailable(true);
        harness::SetGameModuleManagerAvailable(true);
        harness::ClearRegistryEvents();
    }
    // SetUp is virtual, so under a derived fixture this runs the derived version a second time;
    // whatever a derived SetUp does must bear being repeated.
    void TearDown() override { SetUp(); }
};

} // namespace

TEST_F(StartupTest, LoadingRegistersTheCreatorThenTheEngineModuleNumber)
{
    harness::ModuleLibrary library;
    ASSERT_TRUE(library.Loaded());
    auto events = harness::RegistryEvents();
    int creator = IndexOf(events, RegistryEvent::RegisterCreator, VELUMBRA_MODULE_KEY);
    int module = IndexOf(events, RegistryEvent::RegisterModule, VELUMBRA_MODULE_KEY);
    // Both must be found before the order is compared: -1 for a missing creator would pass the
    // less-than check, and -1 for a missing module would index outside the vector.
    ASSERT_GE(creator, 0);
    ASSERT_GE(module, 0);
    EXPECT_LT(creator, module);
    EXPECT_EQ(kVelumbraModuleNumber, events[module].moduleId);
    EXPECT_TRUE(events[module].engine);
    EXPECT_TRUE(harness::HasCreator(VELUMBRA_MODULE_KEY));
    ASSERT_NE(nullptr, harness::EngineModuleKey(kVelumbraModuleNumber));
    EXPECT_STREQ(VELUMBRA_MODULE_KEY, harness::EngineModuleKey(kVelumbraModuleNumber));
}

TEST_F(StartupTest, UnloadingRemovesOnlyTheCreator)
{
    {
        harness::ModuleLibrary library;
        ASSERT_TRUE(library.Loaded());
        // Cleared while the DLL is still loaded, so the log holds just what the end of this scope,
        // the unload, adds.
        harness::ClearRegistryEvents();
    }
    auto events = harness::RegistryEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(RegistryEvent::UnregisterCreator, events[0].kind);
    EXPECT_EQ(VELUMBRA_MODULE_KEY, events[0].key);
    EXPECT_FALSE(harness::HasCreator(VELUMBRA_MODULE_KEY));
    // The module number stays registered.
    ASSERT_NE(nullptr, harness::EngineModuleKey(kVelumbraModuleNumber));
}

TEST_F(StartupTest, WithoutAFactoryNothingIsRegisteredAndAnEmptyKeyIsRemovedLater)
{
    harness::SetObjectFactoryAvailable(false);
    {
        harness::ModuleLibrary library;
        ASSERT_TRUE(library.Loaded());
        EXPECT_TRUE(EventsOf(RegistryEvent::RegisterCreator).empty());
        // Switched on before the scope ends, so the unload does find a factory and asks it for one
        // removal though nothing was registered. The check below shows that a factory appearing
        // late brings no late registration.
        harness::SetObjectFactoryAvailable(true);
        EXPECT_FALSE(harness::HasCreator(VELUMBRA_MODULE_KEY));
    }
    auto removed = EventsOf(RegistryEvent::UnregisterCreator);
    ASSERT_EQ(1u, removed.size());
    EXPECT_EQ(L"", removed[0].key);
}

TEST_F(StartupTest, WithoutAFactoryAtUnloadNothingIsUnregistered)
{
    harness::SetObjectFactoryAvailable(false);
    {
        harness::ModuleLibrary library;
        ASSERT_TRUE(library.Loaded());
    }
    EXPECT_TRUE(EventsOf(RegistryEvent::UnregisterCreator).empty());
}

TEST_F(StartupTest, WithoutAnEngineManagerTheNumberIsNotRegistered)
{
    harness::SetEngineModuleManagerAvailable(false);
    harness::ModuleLibrary library;
    ASSERT_TRUE(library.Loaded());
    // Passes with no module event, or when the events there are carry other keys. The creator
    // check after it shows that a missing engine manager does not hold back the creator.
    EXPECT_TRUE(EventsOf(RegistryEvent::RegisterModule).empty() ||
                IndexOf(harness::RegistryEvents(), RegistryEvent::RegisterModule,
                        VELUMBRA_MODULE_KEY) < 0);
    EXPECT_TRUE(harness::HasCreator(VELUMBRA_MODULE_KEY));
}

// The library member loads the DLL while the fixture is constructed, before SetUp runs, so it
// counts on the switches that the previous TearDown left on. It is unloaded after TearDown, when
// the fixture is destroyed.
class ModuleObjectTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        ASSERT_TRUE(library.Loaded());
        factory = CGameContext::ObjectFactory();
        ASSERT_NE(nullptr, factory);
    }
    harness::ModuleLibrary library;
    IObjectFactory* factory = nullptr;
};

TEST_F(ModuleObjectTest, IdentityOperations)
{
    int liveBefore = harness::MemoryObjectsLive();
    IObject* object = factory->CreateObject(VELUMBRA_MODULE_KEY);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(liveBefore + 1, harness::MemoryObjectsLive());  // on the memory-object allocator

    auto* module = static_cast<IVelumbraModule*>(object);
    EXPECT_STREQ(VELUMBRA_MODULE_KEY, module->GetClassName());
    EXPECT_EQ(39, module->GetModuleType());
    EXPECT_EQ(0, module->GetId());
    EXPECT_EQ(0, module->GetFlags());
    EXPECT_EQ(7, module->SetId(7));
    EXPECT_EQ(7, module->GetId());
    EXPECT_EQ(0x55, module->SetFlags(0x55));
    EXPECT_EQ(0x55, module->GetFlags());
    EXPECT_EQ(nullptr, module->GetAuxObject());

    // Module 39 answers through the game module manager too.
    IObject* found = nullptr;
    EXPECT_TRUE(GetModule(found, kVelumbraModuleNumber, 0));
    EXPECT_EQ(object, found);

    factory->DestroyObject(VELUMBRA_MODULE_KEY, object);
    EXPECT_EQ(liveBefore, harness::MemoryObjectsLive());
}

TEST_F(ModuleObjectTest, EveryCreateGivesANewObject)
{
    IObjectCreator* creator = factory->FindCreator(VELUMBRA_MODULE_KEY);
    ASSERT_NE(nullptr, creator);
    IObject* a = creator->Create();
    IObject* b = creator->Create();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a, b);
    creator->Destroy(a);
    creator->Destroy(b);
    creator->Destroy(nullptr);  // ignored
}

TEST_F(ModuleObjectTest, CreateGivesNullWhenTheAllocatorGivesNothing)
{
    IObjectCreator* creator = factory->FindCreator(VELUMBRA_MODULE_KEY);
    ASSERT_NE(nullptr, creator);
    int liveBefore = harness::MemoryObjectsLive();
    // With no memory there is nothing to construct in, so Create must answer null and leave the
    // live count as it was.
    harness::FailNextMemoryObject();
    EXPECT_EQ(nullptr, creator->Create());
    EXPECT_EQ(liveBefore, harness::MemoryObjectsLive());
}

TEST_F(ModuleObjectTest, ReleasingNullOnTheMemoryObjectAllocatorDoesNothing)
{
    IObject* object = factory->CreateObject(VELUMBRA_MODULE_KEY);
    ASSERT_NE(nullptr, object);
    const int liveBefore = harness::MemoryObjectsLive();
    Tav::MemoryObject::operator delete(nullptr);
    EXPECT_EQ(liveBefore, harness::MemoryObjectsLive());
    factory->DestroyObject(VELUMBRA_MODULE_KEY, object);
    EXPECT_EQ(liveBefore - 1, harness::MemoryObjectsLive());
}

TEST_F(ModuleObjectTest, DeletingThroughTheUpdatorBaseFreesTheWholeObject)
{
    int liveBefore = harness::MemoryObjectsLive();
    IObject* object = factory->FindCreator(VELUMBRA_MODULE_KEY)->Create();
    ASSERT_NE(nullptr, object);
    auto* module = static_cast<IVelumbraModule*>(object);
    // Init (which needs the file service) schedules the updator part; deleting through it
    // must free the same block.
    harness::SetGameModule(43, harness::StandInFileModule());
    harness::ClearSchedule();
    const bool initialised = module->Init();
    IUpdator* updator =
        harness::ScheduledUpdators().empty() ? nullptr : harness::ScheduledUpdators().back().updator;
    module->Shutdown();
    harness::ClearSchedule();
    harness::SetGameModule(43, nullptr);
    EXPECT_TRUE(initialised);
    if (!updator) {
        delete object;
        FAIL() << "Init scheduled no updator";
    }
    delete updator;
    EXPECT_EQ(liveBefore, harness::MemoryObjectsLive());
}

TEST_F(ModuleObjectTest, TheRenderLockOrdersTwoThreads)
{
    IObject* object = factory->CreateObject(VELUMBRA_MODULE_KEY);
    ASSERT_NE(nullptr, object);
    auto* module = static_cast<IVelumbraModule*>(object);

    ASSERT_TRUE(module->Lock());
    ASSERT_TRUE(module->Lock());  // re-entrant on the owning thread
    HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        module->Lock();
        SetEvent(entered);
        module->Unlock();
    });
    // The other thread cannot enter while this one holds the lock.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(entered, 200));
    // The lock was taken twice, so the first Unlock leaves one entry open and the other thread
    // still waits; the second lets it in.
    EXPECT_TRUE(module->Unlock());
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(entered, 100));
    EXPECT_TRUE(module->Unlock());
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(entered, 10000));
    // The thread still calls Unlock after setting the event, so it must end before the handle is
    // closed and the module destroyed.
    other.join();
    CloseHandle(entered);
    factory->DestroyObject(VELUMBRA_MODULE_KEY, object);
}
