// The host calls the module's shaders and programs by slot position.
#include <gtest/gtest.h>

#include "effects/paths/ShaderPath.h"
#include "effects/shaders/D3DShader.h"
#include "harness/support/SlotProbe.h"

TEST(ShaderSlots, BothTwinsKeepTheShaderInterfaceOrder)
{
    EXPECT_SLOT(CD3DVertexShader, Release, 0);
    EXPECT_SLOT(CD3DVertexShader, Apply, 1);
    EXPECT_SLOT(CD3DVertexShader, Reload, 2);
    EXPECT_SLOT(CD3DVertexShader, Compile, 3);
    EXPECT_SLOT(CD3DPixelShader, Release, 0);
    EXPECT_SLOT(CD3DPixelShader, Apply, 1);
    EXPECT_SLOT(CD3DPixelShader, Reload, 2);
    EXPECT_SLOT(CD3DPixelShader, Compile, 3);
}

TEST(ShaderSlots, TheProgramKeepsItsInterfaceOrder)
{
    EXPECT_SLOT_AFTER_DESTRUCTOR(CShaderPath, IsValid, 1);
    EXPECT_SLOT_AFTER_DESTRUCTOR(CShaderPath, GetVertexEntry, 2);
    EXPECT_SLOT_AFTER_DESTRUCTOR(CShaderPath, GetPixelEntry, 3);
    EXPECT_SLOT_AFTER_DESTRUCTOR(CShaderPath, Equals, 4);
}
