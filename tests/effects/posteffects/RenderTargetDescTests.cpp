// The records that programs and post effects hand to their callers.
#include <gtest/gtest.h>

#include "display/IDisplay.h"  // the display's declarations must compile beside ours
#include "effects/IPostEffect.h"
#include "effects/IShader.h"
#include "effects/IShaderPath.h"
#include "effects/posteffects/RenderTargetDesc.h"

// Pins what callers may rely on in two plain records: the values a fresh one starts with, and for
// RenderTargetDesc that a copy is complete and independent. The copy test takes a record from
// Filled, duplicates it by construction and by assignment, resets the source, and then passes both
// duplicates to ExpectFilled.
TEST(RenderTargetDescTest, ANewRecordHasTheDefaults)
{
    RenderTargetDesc desc;
    EXPECT_EQ(1, desc.Type);
    EXPECT_TRUE(desc.Name.empty());
    EXPECT_TRUE(desc.Source.empty());
    EXPECT_EQ(0, desc.Texture);
    EXPECT_EQ(0, desc.Backup);
    EXPECT_EQ(PIXEL_FORMAT_A16B16G16R16F, desc.Format);
    // The number is pinned beside the name: renumbering the enum would pass the line above and
    // fail here.
    EXPECT_EQ(7, static_cast<int>(desc.Format));
    EXPECT_EQ(1.0f, desc.Size[0]);
    EXPECT_EQ(1.0f, desc.Size[1]);
    EXPECT_TRUE(desc.bScale);
    const float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(viewport[i], desc.ViewPort[i]) << i;
}

namespace {

// A record with no field at its default.
RenderTargetDesc Filled()
{
    // A field that a copy misses shows up only if its value here differs from the default, so a
    // new field needs a value here and a check in ExpectFilled.
    RenderTargetDesc desc;
    desc.Type = 8;
    desc.Name = L"Blurred";
    desc.Source = L"*InputTarget";
    desc.Texture = 3;
    desc.Backup = 9;
    desc.Format = PIXEL_FORMAT_A8R8G8B8;
    desc.Size[0] = 0.25f;
    desc.Size[1] = 64.0f;
    desc.bScale = false;
    const float viewport[4] = {0.125f, 0.25f, 0.5f, 0.75f};
    for (int i = 0; i < 4; ++i)
        desc.ViewPort[i] = viewport[i];
    return desc;
}

void ExpectFilled(const RenderTargetDesc& desc)
{
    const RenderTargetDesc expected = Filled();
    EXPECT_EQ(expected.Type, desc.Type);
    EXPECT_EQ(expected.Name, desc.Name);
    EXPECT_EQ(expected.Source, desc.Source);
    EXPECT_EQ(expected.Texture, desc.Texture);
    EXPECT_EQ(expected.Backup, desc.Backup);
    EXPECT_EQ(expected.Format, desc.Format);
    EXPECT_EQ(expected.bScale, desc.bScale);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(expected.Size[i], desc.Size[i]) << "size " << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected.ViewPort[i], desc.ViewPort[i]) << "viewport " << i;
}

} // namespace

// Copies of a record (the effects hand them around) carry every field and share nothing.
TEST(RenderTargetDescTest, ACopyCarriesEveryFieldAndSharesNothing)
{
    RenderTargetDesc desc = Filled();
    RenderTargetDesc copy = desc;
    RenderTargetDesc assigned;
    assigned = desc;
    // Reset before the checks: a copy still tied to the original would now show Type 1 instead of
    // 8.
    desc = RenderTargetDesc();
    {
        SCOPED_TRACE("copied");
        ExpectFilled(copy);
    }
    {
        SCOPED_TRACE("assigned");
        ExpectFilled(assigned);
    }
    EXPECT_EQ(1, desc.Type) << "the original is its own";
}

TEST(ShaderEntryTest, ANewEntryHoldsNothing)
{
    // No braces, so the null values must come from the type's own initialisers.
    ShaderEntry entry;
    EXPECT_EQ(0, entry.Reserved);
    EXPECT_EQ(nullptr, entry.Defines);
    EXPECT_EQ(nullptr, entry.Shader);
    EXPECT_EQ(nullptr, entry.Constants);
}
