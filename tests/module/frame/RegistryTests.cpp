// The registries of post effects and shader paths: keyed by the lower-cased file name.
#include <gtest/gtest.h>

#include "effects/IShaderPath.h"
#include "module/HashKey.h"
#include "tests/module/frame/FrameFixture.h"

using namespace frametest;

namespace {

// Adds one to the caller's counter from its destructor, so a test can tell how often the registry
// deletes an object, and when. The other operations answer as briefly as they can, because the
// registry tests compare only the pointer itself.
class CountedShaderPath : public IShaderPath {
public:
    explicit CountedShaderPath(int* deletions) : m_deletions(deletions) {}
    ~CountedShaderPath() override { ++*m_deletions; }
    bool IsValid() override { return true; }
    ShaderEntry* GetVertexEntry() override { return nullptr; }
    ShaderEntry* GetPixelEntry() override { return nullptr; }
    bool Equals(IShaderPath* other) override { return other == this; }

private:
    int* m_deletions;
};

// One table serves both registries, because they must agree on which spellings reach an object
// kept under some casing of bloom.eff.
struct LookUp {
    const wchar_t* name;
    bool found;
};

// Case folds; a missing extension or any folder part is another name.
const LookUp kLookUps[] = {
    {L"bloom.eff", true},          {L"BLOOM.EFF", true},     {L"Bloom.Eff", true},
    {L"bloom", false},             {L"effects\\bloom.eff", false},
    {L"Effects/bloom.eff", false}, {L"bloom.eff ", false},   {L"", false},
};

} // namespace

TEST_F(ModuleTest, PostEffectLookUpsByName)
{
    RecordingEffect* bloom = AddEffect(L"bloom.eff", "Bloom", L"Bloom");
    for (const LookUp& c : kLookUps) {
        SCOPED_TRACE(testing::Message() << "'" << c.name << "'");
        IPostEffect* found = module->GetPostEffect(c.name);
        EXPECT_EQ(c.found ? bloom : nullptr, found);
    }
    EXPECT_EQ(nullptr, module->GetPostEffect(nullptr));
}

TEST_F(ModuleTest, ShaderPathLookUpsByName)
{
    int deletions = 0;
    auto* path = new CountedShaderPath(&deletions);
    // Registered in mixed case and then found as bloom.eff, so the name is folded when it is
    // stored as well as when it is looked up.
    ASSERT_TRUE(module->RegisterShaderPath(L"Bloom.EFF", path));
    for (const LookUp& c : kLookUps) {
        SCOPED_TRACE(testing::Message() << "'" << c.name << "'");
        EXPECT_EQ(c.found ? path : nullptr, module->GetShaderPath(c.name));
    }
    EXPECT_EQ(nullptr, module->GetShaderPath(nullptr));
    // The registry owns what it keeps.
    module->Shutdown();
    EXPECT_EQ(1, deletions);
    EXPECT_EQ(nullptr, module->GetShaderPath(L"bloom.eff"));
}

TEST_F(ModuleTest, TheFirstObjectUnderANameKeepsItAndALaterOneIsDeleted)
{
    RecordingEffect* first = AddEffect(L"bloom.eff", "First", L"Bloom");
    auto* second = new RecordingEffect(&effectCalls, "Second", L"Bloom");
    // A refused call still takes ownership: the second effect is deleted before the call returns,
    // so the caller must not use or delete that pointer afterwards.
    EXPECT_FALSE(module->RegisterPostEffect(L"BLOOM.eff", second));
    EXPECT_EQ((Log{"Second:deleted"}), Sequence(effectCalls));
    EXPECT_EQ(first, module->GetPostEffect(L"bloom.eff"));

    int deletions = 0;
    EXPECT_TRUE(module->RegisterShaderPath(L"a.shp", new CountedShaderPath(&deletions)));
    EXPECT_FALSE(module->RegisterShaderPath(L"A.SHP", new CountedShaderPath(&deletions)));
    // The one deletion is the refused A.SHP object; the first stays registered. A null name is
    // refused in the same way and brings the count to 2.
    EXPECT_EQ(1, deletions);
    EXPECT_FALSE(module->RegisterShaderPath(nullptr, new CountedShaderPath(&deletions)));
    EXPECT_EQ(2, deletions);
}

TEST_F(ModuleTest, RegistriesAreEmptyAfterInit)
{
    EXPECT_EQ(nullptr, module->GetPostEffect(L"bloom.eff"));
    EXPECT_EQ(nullptr, module->GetShaderPath(L"sprite.shp"));
}

// Keys are the name's hash with hash type 0 after lower-casing, so the host can compute them.
TEST(RegistryKey, IsTheHashOfTheLowerCasedName)
{
    EXPECT_EQ(HashStringW(L"bloom.eff", 0), CVelumbraModuleImpl::RegistryKey(L"BLOOM.EFF"));
    // The folder part stays in the key: Shaders\A.shp becomes shaders\a.shp with its backslash
    // kept, and is not shortened to a.shp.
    EXPECT_EQ(HashStringW(L"shaders\\a.shp", 0),
              CVelumbraModuleImpl::RegistryKey(L"Shaders\\A.shp"));
    EXPECT_NE(CVelumbraModuleImpl::RegistryKey(L"bloom"),
              CVelumbraModuleImpl::RegistryKey(L"bloom.eff"));
}
