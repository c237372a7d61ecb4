// The module's boundary as the built files show it: the library exports nothing, takes from
// the host only the services the host offers, and the stand-in host offers nothing beyond them
// (and its test controls).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PeTables.h"

using binary_test::PeTables;
using binary_test::QualifiedName;
using binary_test::ReadPeTables;

namespace {

const std::set<std::string> kFrameworkServices = {
    "CGameContext::Instance", "CGameContext::ObjectFactory", "CGameContext::EnginModuleManager",
    "CGameContext::GameModuleManager", "CGameContext::Schedule", "CGameContext::ScheduleSystem",
    "CGameContext::PathConfig", "CGameContext::ProfileTimeBegin", "CGameContext::ProfileTimeEnd",
    "CGameContext::SetProfileUpdatePeriod", "CGameContext::GetShowDebugInfo",
    "CGameContext::GetDebugStatistics", "CGameContext::ProfileIterBegin",
    "CGameContext::ProfileIterEnd", "CGameContext::ProfileUpdatePeriod",
    "CGameContext::m_uProfileCurrentTick"};

const std::set<std::string> kCommonServices = {
    "is_using_vfs", "set_vfs_on", "get_vfs", "vfread", "PathGetFileDirW",
    "GetDynamicPropertyFactory", "GetGlobalEnumInfoMap", "GetTypeInfoManager",
    "BaseObject::sGetTypeInfo"};

// The allocator library behind Tav::MemoryObject, which the framework's templates allocate from.
const std::set<std::string> kAllocatorServices = {"nedmalloc", "nedfree"};

std::set<std::string> Qualified(const std::vector<std::string>& symbols)
{
    std::set<std::string> names;
    for (const std::string& symbol : symbols)
        names.insert(QualifiedName(symbol));
    return names;
}

bool IsTestControl(const std::string& name) { return name.rfind("harness::", 0) == 0; }

} // namespace

TEST(BoundaryTables, TheModuleExportsNothing)
{
    PeTables module = ReadPeTables("velumbra.dll");
    ASSERT_TRUE(module.read);
    EXPECT_EQ(0, module.exportedFunctions);
    EXPECT_TRUE(module.exportedNames.empty()) << module.exportedNames.size() << " names, the first "
                                              << module.exportedNames.front();
}

TEST(BoundaryTables, TheModuleTakesFromTheHostOnlyWhatTheHostOffers)
{
    PeTables module = ReadPeTables("velumbra.dll");
    ASSERT_TRUE(module.read);
    const std::set<std::string> framework = Qualified(module.imports["hostframework.dll"]);
    const std::set<std::string> common = Qualified(module.imports["hostcommon.dll"]);
    for (const std::string& name : framework)
        EXPECT_EQ(1u, kFrameworkServices.count(name)) << name;
    for (const std::string& name : common)
        EXPECT_EQ(1u, kCommonServices.count(name)) << name;
    // The module object is allocated and released through the allocator, and nothing else is
    // taken from it.
    EXPECT_EQ(kAllocatorServices, Qualified(module.imports["nedmalloc.dll"]));

    // What start-up needs is among them: the table was read, and the registries are reached
    // through their accessors.
    EXPECT_EQ(1u, framework.count("CGameContext::ObjectFactory"));
    EXPECT_EQ(1u, common.count("GetDynamicPropertyFactory"));
    EXPECT_EQ(1u, common.count("GetGlobalEnumInfoMap"));
}

TEST(BoundaryTables, TheStandInHostOffersTheHostsServicesAndItsTestControlsOnly)
{
    struct Library {
        const char* file;
        const std::set<std::string>& services;
    } libraries[] = {
        {"hostframework.dll", kFrameworkServices},
        {"hostcommon.dll", kCommonServices},
        {"nedmalloc.dll", kAllocatorServices},
    };
    for (const Library& library : libraries) {
        SCOPED_TRACE(library.file);
        PeTables tables = ReadPeTables(library.file);
        ASSERT_TRUE(tables.read);
        const std::set<std::string> exported = Qualified(tables.exportedNames);
        for (const std::string& name : exported)
            EXPECT_TRUE(library.services.count(name) == 1 || IsTestControl(name)) << name;
        for (const std::string& service : library.services)
            EXPECT_EQ(1u, exported.count(service)) << service;
    }
}

TEST(BoundaryTables, QualifiedNamesDropParametersAndAbiTags)
{
    struct { const char* symbol; const char* name; } cases[] = {
        {"_ZN12CGameContext8InstanceEv", "CGameContext::Instance"},
        {"_ZN12CGameContext14ProfileIterEndB5cxx11Ev", "CGameContext::ProfileIterEnd"},
        {"_ZN12CGameContext19ProfileUpdatePeriodE", "CGameContext::ProfileUpdatePeriod"},
        {"_Z7get_vfsv", "get_vfs"},
        {"nedmalloc", "nedmalloc"},
        {"_ZTV8EnumItem", "vtable for EnumItem"},
        {"DllMain@12", "DllMain@12"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.name, QualifiedName(c.symbol)) << c.symbol;
}
