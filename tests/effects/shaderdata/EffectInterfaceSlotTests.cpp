// The host and the game modules call constants, define sets, shaders, programs and post effects
// by slot position: these tests pin every operation to its position in the table.
#include <gtest/gtest.h>

#include <type_traits>

#include "effects/IPostEffect.h"
#include "effects/IShader.h"
#include "effects/IShaderConstant.h"
#include "effects/IShaderDefines.h"
#include "effects/IShaderPath.h"
#include "effects/shaderdata/ShaderConstant.h"
#include "effects/shaderdata/ShaderDefines.h"
#include "harness/support/SlotProbe.h"

// Checks the virtual table layout of five interfaces, one test for each, so that inserting,
// removing or reordering a virtual function fails here before it misdirects a call made by
// position. Interfaces without a virtual destructor count from 0, the two with one count from 1.
// The last test pins that difference and the object size.
TEST(EffectInterfaceSlots, ShaderConstantOperationsHaveTheirSlots)
{
    EXPECT_SLOT(IShaderConstant, Clone, 0);
    EXPECT_SLOT(IShaderConstant, Release, 1);
    EXPECT_SLOT(IShaderConstant, SetAll, 2);
    EXPECT_SLOT(IShaderConstant, Set, 3);
    EXPECT_SLOT(IShaderConstant, GetAll, 4);
    EXPECT_SLOT(IShaderConstant, Equals, 5);
    // An override keeps the slot of the function it overrides; a virtual function with a changed
    // signature would get a new slot behind the inherited ones.
    EXPECT_SLOT(ShaderConstant, Equals, 5);
}

TEST(EffectInterfaceSlots, ShaderDefinesOperationsHaveTheirSlots)
{
    EXPECT_SLOT(IShaderDefines, SetFromKey, 0);
    EXPECT_SLOT(IShaderDefines, GetKey, 1);
    EXPECT_SLOT(IShaderDefines, GetCount, 2);
    EXPECT_SLOT(IShaderDefines, Find, 3);
    EXPECT_SLOT(IShaderDefines, GetName, 4);
    EXPECT_SLOT(IShaderDefines, GetRange, 5);
    EXPECT_SLOT(IShaderDefines, GetValue, 6);
    EXPECT_SLOT(IShaderDefines, SetWellKnownValue, 7);
    EXPECT_SLOT(IShaderDefines, SetValue, 8);
    EXPECT_SLOT(IShaderDefines, ResetValues, 9);
    EXPECT_SLOT(CShaderDefines, ResetValues, 9);
}

TEST(EffectInterfaceSlots, ShaderOperationsHaveTheirSlots)
{
    // Release is slot 0 here but slot 1 in IShaderConstant, so the positions of one interface must
    // not be used on another.
    EXPECT_SLOT(IShader, Release, 0);
    EXPECT_SLOT(IShader, Apply, 1);
    EXPECT_SLOT(IShader, Reload, 2);
    EXPECT_SLOT(IShader, Compile, 3);
}

TEST(EffectInterfaceSlots, ProgramOperationsFollowItsDestructor)
{
    // The destructor comes first. MSVC gives it one table entry and the Itanium C++ ABI two, so
    // IsValid is at raw entry 1 or 2.
    EXPECT_SLOT_AFTER_DESTRUCTOR(IShaderPath, IsValid, 1);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IShaderPath, GetVertexEntry, 2);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IShaderPath, GetPixelEntry, 3);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IShaderPath, Equals, 4);
}

TEST(EffectInterfaceSlots, PostEffectOperationsFollowItsDestructor)
{
    EXPECT_SLOT_AFTER_DESTRUCTOR(IPostEffect, Render, 1);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IPostEffect, UpdateSourceCopies, 2);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IPostEffect, CopyToTargets, 3);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IPostEffect, CreateTargets, 4);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IPostEffect, ReleaseTargets, 5);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IPostEffect, SetInputTarget, 6);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IPostEffect, SetOutputTarget, 7);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IPostEffect, SetGlobalConstant, 8);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IPostEffect, GetInputTarget, 9);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IPostEffect, GetOutputTarget, 10);
    EXPECT_SLOT_AFTER_DESTRUCTOR(IPostEffect, GetGlobalConstant, 11);
    // A new operation belongs behind this one; placed earlier, it would shift those after it.
    EXPECT_SLOT_AFTER_DESTRUCTOR(IPostEffect, GetName, 12);
}

TEST(EffectInterfaceSlots, OnlyProgramsAndPostEffectsHaveDestructorSlots)
{
    // A virtual destructor declared first would push Clone from slot 0 to 1 or beyond.
    EXPECT_FALSE(std::has_virtual_destructor<IShaderConstant>::value);
    EXPECT_FALSE(std::has_virtual_destructor<IShaderDefines>::value);
    EXPECT_FALSE(std::has_virtual_destructor<IShader>::value);
    EXPECT_TRUE(std::has_virtual_destructor<IShaderPath>::value);
    EXPECT_TRUE(std::has_virtual_destructor<IPostEffect>::value);
    // The table pointer alone: the host sees no data members.
    EXPECT_EQ(sizeof(void*), sizeof(IShaderConstant));
    // An added int would make this 16 bytes instead of 8 in a 64-bit build.
    EXPECT_EQ(sizeof(void*), sizeof(IShaderDefines));
    EXPECT_EQ(sizeof(void*), sizeof(IShader));
    EXPECT_EQ(sizeof(void*), sizeof(IShaderPath));
    EXPECT_EQ(sizeof(void*), sizeof(IPostEffect));
}
