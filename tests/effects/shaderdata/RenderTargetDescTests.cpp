// The records that programs and post effects hand to their callers.
#include <gtest/gtest.h>

#include "effects/IPostEffect.h"
#include "effects/IShader.h"
#include "effects/IShaderPath.h"
#include "effects/RenderTargetDesc.h"
#include "display/IDisplay.h"  // the display's declarations must compile beside ours

TEST(RenderTargetDescTest, ANewRecordHasTheDefaults)
{
    RenderTargetDesc desc;
    EXPECT_EQ(1, desc.Type);
    EXPECT_TRUE(desc.Name.empty());
    EXPECT_TRUE(desc.Source.empty());
    EXPECT_EQ(0, desc.Texture);
    EXPECT_EQ(0, desc.Backup);
    EXPECT_EQ(PIXEL_FORMAT_A16B16G16R16F, desc.Format);
    // Pins the number as well as the name: if the enumeration were renumbered, the comparison
    // above would still pass.
    EXPECT_EQ(7, static_cast<int>(desc.Format));
    EXPECT_EQ(1.0f, desc.Size[0]);
    EXPECT_EQ(1.0f, desc.Size[1]);
    EXPECT_TRUE(desc.bScale);
    const float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(viewport[i], desc.ViewPort[i]) << i;
}

TEST(RenderTargetDescTest, ACopyOwnsItsStrings)
{
    RenderTargetDesc desc;
    // The values set here differ from the defaults, Type 8 instead of 1 and ViewPort[2] 0.5
    // instead of 1, so a copy that was merely default-built can't pass.
    desc.Type = 8;
    desc.Name = L"Blurred";
    desc.Source = L"*InputTarget";
    desc.Texture = 3;
    desc.ViewPort[2] = 0.5f;
    RenderTargetDesc copy = desc;
    // Written in place after the copy: if the two records shared a buffer, the copy would read
    // "Xlurred".
    desc.Name[0] = L'X';
    desc.Source.clear();
    EXPECT_EQ(L"Blurred", copy.Name);
    EXPECT_EQ(L"*InputTarget", copy.Source);
    EXPECT_EQ(8, copy.Type);
    EXPECT_EQ(3, copy.Texture);
    EXPECT_EQ(0.5f, copy.ViewPort[2]);
}

TEST(ShaderEntryTest, ANewEntryHoldsNothing)
{
    // Declared without an initializer, so the null pointers have to come from the record itself;
    // otherwise their values would be indeterminate.
    ShaderEntry entry;
    EXPECT_EQ(0, entry.Reserved);
    EXPECT_EQ(nullptr, entry.Defines);
    EXPECT_EQ(nullptr, entry.Shader);
    EXPECT_EQ(nullptr, entry.Constants);
}
