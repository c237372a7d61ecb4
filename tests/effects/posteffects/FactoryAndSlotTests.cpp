// The registry of property classes as the library's start-up fills it, and the slot tables of
// the property interface and of the host's resource module.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "effects/posteffects/BindingProperties.h"
#include "effects/posteffects/ConstantProperties.h"
#include "effects/posteffects/EffectPropertyFactory.h"
#include "harness/support/SlotProbe.h"
#include "host/ResourceModule.h"

namespace {

// True when the factory makes an object whose dynamic type is exactly T; a class derived from T
// does not count. The pointer is tested first because typeid of a dereferenced null pointer
// throws. The unique_ptr deletes the property, which belongs to the caller of Create.
template <class T>
bool CreatesA(const wchar_t* name)
{
    std::unique_ptr<IEffectProperty> property(EffectPropertyFactory::Create(name));
    return property && typeid(*property) == typeid(T);
}

} // namespace

// Nothing is registered here, so a class passes only if its registration ran before the test; one
// that was not linked in or not entered gives null and fails.
TEST(EffectPropertyFactoryTest, TheTenClassesAreRegisteredAtLoad)
{
    EXPECT_TRUE(CreatesA<CBindShaderProperty>(L"BindShader"));
    EXPECT_TRUE(CreatesA<CBindTextureProperty>(L"BindTexture"));
    EXPECT_TRUE(CreatesA<CSetEffectProperty>(L"SetEffect"));
    EXPECT_TRUE(CreatesA<CSetRenderTargetProperty>(L"SetRenderTarget"));
    EXPECT_TRUE(CreatesA<CShaderConstantDeltaProperty>(L"ShaderConstantDelta"));
    EXPECT_TRUE(CreatesA<ShaderConstantPerlinProperty>(L"ShaderConstantPerlin"));
    EXPECT_TRUE(CreatesA<CShaderConstantProperty>(L"ShaderConstant"));
    EXPECT_TRUE(CreatesA<CShaderConstantRefProperty>(L"ShaderConstantRef"));
    EXPECT_TRUE(CreatesA<CShaderConstantSinTimeProperty>(L"ShaderConstantSinTime"));
    EXPECT_TRUE(CreatesA<CShaderConstantTimeProperty>(L"ShaderConstantTime"));
}

TEST(EffectPropertyFactoryTest, NamesCompareExactly)
{
    // Each name differs from BindShader in one way: case, a trailing blank, nothing at all or a
    // mere prefix.
    const wchar_t* unknown[] = {L"bindshader", L"BINDSHADER", L"BindShader ", L"", L"Bind"};
    for (const wchar_t* name : unknown)
        EXPECT_EQ(nullptr, EffectPropertyFactory::Create(name)) << name;
    EXPECT_EQ(nullptr, EffectPropertyFactory::Create(nullptr));
}

TEST(EffectPropertyFactoryTest, ALaterRegistrationReplacesTheEarlier)
{
    // The registry outlives the test, so the replacement is tried on a name of its own; replacing
    // one of the ten classes would change what later tests create.
    EXPECT_TRUE(EffectPropertyFactory::Register(L"TestReplaced",
                                                &CreateEffectProperty<CSetEffectProperty>));
    EXPECT_TRUE(CreatesA<CSetEffectProperty>(L"TestReplaced"));
    // Register answers true for a name already taken as well: the result tells that the arguments
    // were usable, not that the name was free.
    EXPECT_TRUE(EffectPropertyFactory::Register(L"TestReplaced",
                                                &CreateEffectProperty<CBindShaderProperty>));
    EXPECT_TRUE(CreatesA<CBindShaderProperty>(L"TestReplaced"));
    EXPECT_FALSE(EffectPropertyFactory::Register(nullptr, &CreateEffectProperty<CSetEffectProperty>));
    EXPECT_FALSE(EffectPropertyFactory::Register(L"TestNull", nullptr));
    // The refused registration left no entry behind, so the look-up gives null instead of calling
    // a null creator.
    EXPECT_EQ(nullptr, EffectPropertyFactory::Create(L"TestNull"));
}

TEST(EffectPropertyInterfaceTest, OperationsFollowItsDestructor)
{
    // Slots are counted from the destructor, so Update is 1 and Reset is 6. A virtual method
    // inserted between them shifts all that follow and fails here.
    EXPECT_SLOT_AFTER_DESTRUCTOR(IEffectProperty, Update, 1);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IEffectProperty, AfterDraw, 2);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IEffectProperty, Load, 3);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IEffectProperty, Apply, 4);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IEffectProperty, SetPass, 5);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IEffectProperty, Reset, 6);
}

// The defaults do nothing; SetPass stores the pass and gives it back.
TEST(EffectPropertyInterfaceTest, TheDefaultsAreEmpty)
{
    // The class overrides nothing, so the calls below reach the defaults of the interface; it
    // merely makes the protected m_pPass readable.
    class Bare : public IEffectProperty {
    public:
        CPostEffectPass* Pass() const { return m_pPass; }
    } bare;
    EXPECT_EQ(nullptr, bare.Pass());
    bare.Update();
    bare.AfterDraw();
    // The default ignores its element, so null is allowed here; a class that reads attributes
    // needs a real one.
    bare.Load(nullptr);
    bare.Apply();
    bare.Reset();
    // The pass is stored and compared but not dereferenced, so the address of the object itself
    // serves as a non-null pointer.
    auto* pass = reinterpret_cast<CPostEffectPass*>(&bare);
    EXPECT_EQ(pass, bare.SetPass(pass));
    EXPECT_EQ(pass, bare.Pass());
}

// The module calls GetResource, the pair in slots 15 and 16, and of a resource its type and
// texture handle.
TEST(ResourceModuleInterfaceTest, TheSlotsTheModuleCalls)
{
    EXPECT_SLOT_AFTER_DESTRUCTOR(IResourceModule, GetModuleType, 8);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IResourceModule, GetResource, 9);
    // The slots between 9 and 15 are not named here, yet they have to stay: removing one moves
    // this pair.
    EXPECT_SLOT_AFTER_DESTRUCTOR(IResourceModule, BeginResourceUse, 15);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IResourceModule, EndResourceUse, 16);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IResource, GetType, 1);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IResource, GetTextureHandle, 2);
    // The size is part of the layout shared with the host; an added or widened field would change
    // it.
    EXPECT_EQ(12u, sizeof(ResourceRequest));
}
