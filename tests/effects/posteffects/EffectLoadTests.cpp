// Reading ".eff" documents: the elements an effect needs, the attributes of its targets and
// constants with their defaults, and which of two entries of one name is kept.
#include "tests/effects/posteffects/EffectTestSupport.h"

using namespace effecttest;

namespace {

// Effects are loaded from short XML texts, and the targets, constants and passes that come out are
// checked. Most tests build their text with OnePass, which takes the markup for the pass, the
// targets and the constants in that order, and pass it to Load, which returns a new effect. The
// failure test uses LoadInto on an effect of its own, because it must look into the effect after
// the load has failed. LoadTarget shortens the attribute tests to one target element in, one
// record out. Where a table drives a test, each row is traced, so a failure names its row.
class EffectLoadTest : public EffectLogicTest {
protected:
    // The target of that name in an effect whose only target element is `element`.
    RenderTargetDesc LoadTarget(const std::string& element, const wchar_t* name = L"T")
    {
        // The element is placed in the targets part; the pass part stays empty because these tests
        // look only at the record.
        std::unique_ptr<CPostEffect> effect = Load(OnePass("", element));
        if (!effect)
            return RenderTargetDesc();
        RenderTargetDesc* target = effect->FindRenderTarget(name);
        if (!target) {
            // The failure is recorded here and a default record returned, so the calling test goes
            // on and the message shows which element was at fault.
            ADD_FAILURE() << "no target of that name in " << element;
            return RenderTargetDesc();
        }
        // The effect ends with this function, so the caller gets a copy of the record and not a
        // pointer into an effect that is gone.
        return *target;
    }
};

// One target element and the record it must give. The rows show two kinds of fallback: a missing
// Type gives 1, but a Type that is present and not a number gives 0.
struct TargetCase {
    const char* element;
    int type;
    int format;
    bool scale;
    float size[2];
    // Without the attribute this is 0, 0, 1, 1. Each number falls back by itself, so "0.25,0.5"
    // gives 0.25, 0.5, 1, 1.
    float viewport[4];
};

// A file target starts from a new record, but Format and bScale read 0 when absent.
const TargetCase kTargetCases[] = {
    {"<RenderTarget Name=\"T\"/>", 1, 0, false, {1, 1}, {0, 0, 1, 1}},
    {"<RenderTarget Name=\"T\" Type=\"4\" Format=\"2\" bScale=\"1\" Size=\"0.5,0.25\"/>", 4, 2,
     true, {0.5f, 0.25f}, {0, 0, 1, 1}},
    {"<RenderTarget Name=\"T\" Size=\"100,50\"/>", 1, 0, false, {100, 50}, {0, 0, 1, 1}},
    // A number that is missing keeps its default.
    {"<RenderTarget Name=\"T\" Size=\"64\" ViewPort=\"0.25,0.5\"/>", 1, 0, false, {64, 1},
     {0.25f, 0.5f, 1, 1}},
    {"<RenderTarget Name=\"T\" ViewPort=\"0.1,0.2,0.3,0.4\" Type=\"8\" bScale=\"0\"/>", 8, 0,
     false, {1, 1}, {0.1f, 0.2f, 0.3f, 0.4f}},
    // Integers read as TinyXML reads them: text that is not a number is 0.
    {"<RenderTarget Name=\"T\" Type=\"two\" Format=\"x\" bScale=\"yes\"/>", 0, 0, false, {1, 1},
     {0, 0, 1, 1}},
};

} // namespace

TEST_F(EffectLoadTest, TargetAttributesAndTheirDefaults)
{
    for (const TargetCase& c : kTargetCases) {
        SCOPED_TRACE(c.element);
        RenderTargetDesc target = LoadTarget(c.element);
        EXPECT_EQ(L"T", target.Name);
        EXPECT_EQ(c.type, target.Type);
        EXPECT_EQ(c.format, static_cast<int>(target.Format));
        EXPECT_EQ(c.scale, target.bScale);
        // Compared exactly, without a tolerance: the text "0.1" must be read to the same float as
        // the literal 0.1f.
        EXPECT_EQ(c.size[0], target.Size[0]);
        EXPECT_EQ(c.size[1], target.Size[1]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.viewport[i], target.ViewPort[i]) << "viewport " << i;
        // Loading only fills in the description. Texture and Backup stay 0 for each type in the
        // table, and Source is empty because no row has that attribute.
        EXPECT_EQ(0, target.Texture);
        EXPECT_EQ(0, target.Backup);
        EXPECT_TRUE(target.Source.empty());
    }
}

// The two bytes C3 BC are the UTF-8 form of U+00FC, so each name must come out one character
// shorter than its bytes. A hex escape takes in all hex digits that follow it; the letters h and r
// after BC end it, but a letter from a to f would become part of the number.
TEST_F(EffectLoadTest, NamesAreUtf8AndSourceIsReadWhenPresent)
{
    std::unique_ptr<CPostEffect> effect = Load(
        "<Effect Name=\"Gl\xC3\xBChen\"><RenderTargets>"
        "<RenderTarget Name=\"Bl\xC3\xBCr\" Type=\"8\" Source=\"*InputTarget\"/>"
        "<RenderTarget/></RenderTargets><Passes/></Effect>");
    ASSERT_NE(nullptr, effect);
    EXPECT_STREQ(L"Gl\u00FChen", effect->GetName());
    RenderTargetDesc* blur = effect->FindRenderTarget(L"Bl\u00FCr");
    ASSERT_NE(nullptr, blur);
    EXPECT_EQ(L"*InputTarget", blur->Source);
    // A target without a name is kept under the empty name.
    RenderTargetDesc* unnamed = effect->FindRenderTarget(L"");
    ASSERT_NE(nullptr, unnamed);
    EXPECT_TRUE(unnamed->Name.empty());
    // The target without a name counts as a full entry beside the named one.
    EXPECT_EQ(2u, effect->GetTargetCount());

    std::unique_ptr<CPostEffect> anonymous =
        Load("<Effect><RenderTargets/><Passes/></Effect>");
    ASSERT_NE(nullptr, anonymous);
    // A missing Name gives an empty string and not a null pointer, so the name can be used without
    // a check.
    EXPECT_STREQ(L"", anonymous->GetName());
}

// The second entry is dropped whole and not merged: the type stays 2, the constant stays 1, 2, 3,
// 4, and the target count stays at 1.
TEST_F(EffectLoadTest, TheFirstTargetAndTheFirstConstantOfANameAreKept)
{
    std::unique_ptr<CPostEffect> effect = Load(OnePass(
        "", "<RenderTarget Name=\"A\" Type=\"2\"/><RenderTarget Name=\"A\" Type=\"4\"/>",
        "<Constant Name=\"Tint\" Value=\"1,2,3,4\"/><Constant Name=\"Tint\" Value=\"5,6,7,8\"/>"));
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(1u, effect->GetTargetCount());
    ASSERT_NE(nullptr, effect->FindRenderTarget(L"A"));
    EXPECT_EQ(2, effect->FindRenderTarget(L"A")->Type);
    const float* tint = effect->GetGlobalConstant(L"Tint");
    ASSERT_NE(nullptr, tint);
    EXPECT_EQ((Float4{1, 2, 3, 4}), (Float4{tint[0], tint[1], tint[2], tint[3]}));
}

// Callers may keep the pointer from GetGlobalConstant: setting a constant writes into the same
// four floats. Setting a name that the file did not declare adds nothing.
TEST_F(EffectLoadTest, GlobalConstantsKeepTheirStorageAndIgnoreUnknownNames)
{
    std::unique_ptr<CPostEffect> effect = Load(OnePass(
        "", "", "<Constant Name=\"Tint\" Value=\"1,2,3,4\"/><Constant Name=\"Half\" Value=\"0.5\"/>"
                "<Constant Name=\"Bare\"/><Constant Value=\"9,9,9,9\"/>"));
    ASSERT_NE(nullptr, effect);
    float* tint = effect->GetGlobalConstant(L"Tint");
    ASSERT_NE(nullptr, tint);
    const float* half = effect->GetGlobalConstant(L"Half");
    ASSERT_NE(nullptr, half);
    // Numbers missing from a constant become 0, unlike those of Size, where a missing number keeps
    // its default of 1.
    EXPECT_EQ((Float4{0.5f, 0, 0, 0}), (Float4{half[0], half[1], half[2], half[3]}));
    const float* bare = effect->GetGlobalConstant(L"Bare");
    ASSERT_NE(nullptr, bare) << "a constant without Value is kept, as zeros";
    EXPECT_EQ((Float4{0, 0, 0, 0}), (Float4{bare[0], bare[1], bare[2], bare[3]}));
    EXPECT_EQ(nullptr, effect->GetGlobalConstant(L"")) << "a Constant without Name is skipped";
    EXPECT_EQ(nullptr, effect->GetGlobalConstant(L"tint")) << "names are case-sensitive";
    EXPECT_EQ(nullptr, effect->GetGlobalConstant(nullptr));

    const float later[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    effect->SetGlobalConstant(L"Tint", later);
    EXPECT_EQ(tint, effect->GetGlobalConstant(L"Tint")) << "the storage stays where it was";
    // Read through the pointer fetched before the change, so the new values must have been written
    // in place.
    EXPECT_EQ((Float4{0.25f, 0.5f, 0.75f, 1.0f}), (Float4{tint[0], tint[1], tint[2], tint[3]}));
    effect->SetGlobalConstant(L"Unknown", later);
    EXPECT_EQ(nullptr, effect->GetGlobalConstant(L"Unknown"));
    // A null value and a null name are both ignored, so the first component is still the 0.25 set
    // before.
    effect->SetGlobalConstant(L"Tint", nullptr);
    effect->SetGlobalConstant(nullptr, later);
    EXPECT_EQ(0.25f, tint[0]);
}

// The two reserved names are looked up like targets but lead to records that the caller supplies.
// Until they are set, the lookup gives null.
TEST_F(EffectLoadTest, TheReservedNamesFindTheInputAndTheOutput)
{
    std::unique_ptr<CPostEffect> effect =
        Load(OnePass("", "<RenderTarget Name=\"Own\"/>"));
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(nullptr, effect->FindRenderTarget(L"*InputTarget"));
    EXPECT_EQ(nullptr, effect->FindRenderTarget(L"*OutputTarget"));
    RenderTargetDesc input, output;
    effect->SetInputTarget(&input);
    effect->SetOutputTarget(&output);
    // The addresses are compared: the effect refers to the caller's own records and makes no copy,
    // so these must outlive their use by the effect.
    EXPECT_EQ(&input, effect->FindRenderTarget(L"*InputTarget"));
    EXPECT_EQ(&output, effect->FindRenderTarget(L"*OutputTarget"));
    EXPECT_EQ(&input, effect->GetInputTarget());
    EXPECT_EQ(&output, effect->GetOutputTarget());
    EXPECT_NE(nullptr, effect->FindRenderTarget(L"Own"));
    EXPECT_EQ(nullptr, effect->FindRenderTarget(L"own"));
    EXPECT_EQ(nullptr, effect->FindRenderTarget(L"*inputtarget"));
    EXPECT_EQ(nullptr, effect->FindRenderTarget(nullptr));
    // Setting null takes the input away again, and the name is then unknown as it was before.
    effect->SetInputTarget(nullptr);
    EXPECT_EQ(nullptr, effect->FindRenderTarget(L"*InputTarget"));
}

// A document that must be refused, with the reason shown as the trace.
struct FailureCase {
    const char* xml;
    const char* why;
};

// Each row breaks one requirement: a top element named Effect, and within it both RenderTargets
// and Passes. Those two may be empty, as other tests here load them without content.
const FailureCase kFailures[] = {
    {"<Other/>", "no Effect"},
    {"<Effects><Effect><RenderTargets/><Passes/></Effect></Effects>", "Effect not at the top"},
    {"<Effect><Passes/></Effect>", "no RenderTargets"},
    {"<Effect><RenderTargets/></Effect>", "no Passes"},
    {"<Effect><RenderTargets/><Pass/></Effect>", "a Pass without Passes"},
};

TEST_F(EffectLoadTest, LoadFailsWithoutTheElementsItNeeds)
{
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.why);
        // A new effect for each row, so that a pass count of 0 cannot be the result of an earlier
        // row.
        CPostEffect effect(nullptr);
        EXPECT_FALSE(LoadInto(effect, c.xml));
        EXPECT_EQ(0u, effect.GetPassCount());
    }
    // What was read before the missing Passes stays in the effect that the caller discards.
    CPostEffect partial(nullptr);
    EXPECT_FALSE(LoadInto(partial, "<Effect Name=\"P\"><RenderTargets><RenderTarget Name=\"A\"/>"
                                   "</RenderTargets><GlobalConstants><Constant Name=\"C\"/>"
                                   "</GlobalConstants></Effect>"));
    // The targets and the constants are read before the missing Passes ends the load, and a
    // failure does not undo them. An effect whose load failed is therefore not an empty one.
    EXPECT_NE(nullptr, partial.FindRenderTarget(L"A"));
    EXPECT_NE(nullptr, partial.GetGlobalConstant(L"C"));

    CPostEffect none(nullptr);
    EXPECT_FALSE(none.Load(nullptr));
}

TEST_F(EffectLoadTest, TextsOfUpTo63CharactersAreRead)
{
    // 63 characters exactly: "0.5" padded with zeros, a comma, then "2".
    std::string size = "0.5" + std::string(58, '0') + ",2";
    ASSERT_EQ(63u, size.size());
    RenderTargetDesc target =
        LoadTarget("<RenderTarget Name=\"T\" Size=\"" + size + "\"/>");
    EXPECT_EQ(0.5f, target.Size[0]);
    // The 2 is the 63rd character. If the text were cut one character earlier, this number would
    // be missing and keep its default of 1.
    EXPECT_EQ(2.0f, target.Size[1]);
}

// The texts are built so that the cut falls at a chosen place. "0.25" and 59 zeros make 63
// characters, so the ",2" behind them is lost and the second size stays 1. With "0.5" and 58 zeros
// the ",2" just fits, and only ",999" is dropped.
struct LongTextCase {
    const char* attribute;   // Size, ViewPort or Value
    std::string text;        // longer than 63 characters
    Float4 expected;         // Size: the first two; ViewPort and Value: all four
    const char* why;
};

// Texts longer than 63 characters are read from their first 63; what lies beyond is ignored,
// and a number cut off there counts as missing.
const LongTextCase kLongTexts[] = {
    {"Size", "0.5" + std::string(58, '0') + ",2,999", {0.5f, 2, 0, 0}, "the tail is ignored"},
    {"Size", "0.25" + std::string(59, '0') + ",2", {0.25f, 1, 0, 0},
     "the second number lies past the cut and keeps its default"},
    {"Size", "8,4" + std::string(1000, ',') + "16", {8, 4, 0, 0}, "a text of a thousand"},
    {"ViewPort", "0.1,0.2,0.3" + std::string(52, ',') + "0.4", {0.1f, 0.2f, 0.3f, 1},
     "the fourth number lies past the cut and keeps its default"},
    {"Value", "0.5,0.25" + std::string(55, ',') + "9,9", {0.5f, 0.25f, 0, 0},
     "the numbers past the cut are 0"},
};

TEST_F(EffectLoadTest, LongTextsAreReadFromTheirFirst63Characters)
{
    for (const LongTextCase& c : kLongTexts) {
        SCOPED_TRACE(c.why);
        // Guards the table itself: a row of 63 characters or fewer would pass without testing the
        // cut.
        ASSERT_GT(c.text.size(), 63u);
        const std::string attribute = std::string(c.attribute) + "=\"" + c.text + "\"";
        // Value belongs to a Constant element and not to a target, so this row needs an effect
        // with a constant and is finished here.
        if (std::string(c.attribute) == "Value") {
            std::unique_ptr<CPostEffect> effect =
                Load(OnePass("", "", "<Constant Name=\"C\" " + attribute + "/>"));
            ASSERT_NE(nullptr, effect);
            const float* value = effect->GetGlobalConstant(L"C");
            ASSERT_NE(nullptr, value);
            EXPECT_EQ(c.expected, (Float4{value[0], value[1], value[2], value[3]}));
            continue;
        }
        RenderTargetDesc target = LoadTarget("<RenderTarget Name=\"T\" " + attribute + "/>");
        // Size has only two numbers, and the last two of `expected` are fillers that are not
        // compared.
        if (std::string(c.attribute) == "Size") {
            EXPECT_EQ(c.expected[0], target.Size[0]);
            EXPECT_EQ(c.expected[1], target.Size[1]);
        } else {
            EXPECT_EQ(c.expected, (Float4{target.ViewPort[0], target.ViewPort[1],
                                          target.ViewPort[2], target.ViewPort[3]}));
        }
    }
}

// The document mixes in elements that must not count: Unknown before the targets, Other between
// the passes, and a second Passes element whose Pass would make four.
TEST_F(EffectLoadTest, PassesAreReadInOrderAndOtherElementsIgnored)
{
    std::unique_ptr<CPostEffect> effect = Load(
        "<Effect Name=\"E\" Extra=\"1\"><Unknown/><RenderTargets/>"
        "<Passes><Pass><SetEffect Type=\"SetEffect\" Effect=\"1\"/></Pass><Other/>"
        "<Pass><SetEffect Type=\"SetEffect\" Effect=\"2\"/><X Type=\"NoSuchProperty\"/></Pass>"
        "<Pass/></Passes><Passes><Pass/></Passes></Effect>");
    ASSERT_NE(nullptr, effect);
    ASSERT_EQ(3u, effect->GetPassCount()) << "only the first Passes element is read";
    EXPECT_EQ(1u, effect->GetPass(0)->GetProperties().size());
    // The second pass has two child elements, but the one with the unknown type adds no property
    // and does not make the load fail.
    EXPECT_EQ(1u, effect->GetPass(1)->GetProperties().size());
    // A Pass without content is still a pass, so the positions of passes follow the file.
    EXPECT_TRUE(effect->GetPass(2)->GetProperties().empty());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(effect.get(), effect->GetPass(i)->GetOwner());

    std::unique_ptr<CPostEffect> empty = Load("<Effect><RenderTargets/><Passes/></Effect>");
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, empty->GetPassCount());
}

// A plain test without a fixture, since the function depends on the type number alone.
TEST(PostEffectTargetPoolTest, OnlyTypes248AreBackedUpInSystemMemory)
{
    const int backedUp[] = {2, 4, 8};
    for (int type : backedUp)
        EXPECT_EQ(D3DPOOL_SYSTEMMEM, PostEffectTargetPool(type)) << type;
    // 6 is 2 + 4 and 12 is 4 + 8, and -1 has all bits set, so these values show that the type is
    // compared as a whole number and not tested as a set of bits.
    const int others[] = {0, 1, 3, 6, 12, 16, -1};
    for (int type : others)
        EXPECT_EQ(D3DPOOL_DEFAULT, PostEffectTargetPool(type)) << type;
}
