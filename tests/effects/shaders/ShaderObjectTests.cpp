// Shader objects on the real device, through the test platform's compiler: variants compiled
// once per define key, the default variant, constants, Reload, failures of the compiler and of
// the device, and what each device shader's owner gives back.
#include <gtest/gtest.h>

#include "effects/shaderdata/ShaderConstant.h"
#include "effects/shaders/D3DShader.h"
#include "tests/effects/ShaderTestSupport.h"

using namespace shadertest;

namespace {

// Drops the alpha byte, so the expected colours are written as 0xRRGGBB.
constexpr uint32_t kRgb = 0x00FFFFFF;

// A source like defines_ps.hlsl, and the same with red and green swapped and blue full.
const char kFirstSource[] =
    "#ifndef RED\n#define RED 0\n#endif\n#ifndef GREEN\n#define GREEN 0\n#endif\n"
    "float4 main() : COLOR0 { return float4(RED / 255.0, GREEN / 255.0, 0.0, 1.0); }\n";
// Red 0x10 and green 0x20 draw 0x102000 with the first source and 0x2010FF with this one, so a
// pixel tells which text its variant was compiled from.
const char kSecondSource[] =
    "#ifndef RED\n#define RED 0\n#endif\n#ifndef GREEN\n#define GREEN 0\n#endif\n"
    "float4 main() : COLOR0 { return float4(GREEN / 255.0, RED / 255.0, 1.0, 1.0); }\n";

// Index 0 is RED and index 1 is GREEN, each from 0 to 255. The values come back as colour bytes:
// 0x40 and 0x20 draw 0x402000.
std::unique_ptr<CShaderDefines> RedAndGreen(int red = 0, int green = 0)
{
    auto defines = MakeDefines({{L"RED", {0, 255}}, {L"GREEN", {0, 255}}});
    defines->SetValue(0, red);
    defines->SetValue(1, green);
    return defines;
}

// Holds one register's value with alpha fixed at 1. The caller owns the result and has to keep it
// until the Apply that uses it.
Released<IShaderConstant> Register(unsigned shaderRegister, float r, float g, float b)
{
    Released<IShaderConstant> constants(new ShaderConstant());
    const float value[4] = {r, g, b, 1.0f};
    constants->Set(shaderRegister, value);
    return constants;
}

// Adds a compiled vertex shader to the device fixture, so that each test can bind and draw a pixel
// shader of its own. Draw sends the defines and constants through Apply and returns the colour
// that results, and most tests set that colour against the number of compiler calls.
class ShaderObjectTest : public ShaderDeviceTest {
protected:
    void SetUp() override
    {
        ShaderDeviceTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this the
        // shader would be built on a display that may not be there.
        if (HasFatalFailure())
            return;
        vertex.reset(new CD3DVertexShader(L"sprite_vs.hlsl", kFixtureFolder, display.get(),
                                          harness::StandInFileModule()));
        ASSERT_TRUE(vertex->HasDefaultVariant()) << "the fixture vertex shader did not compile";
    }
    void TearDown() override
    {
        // Released before the base class takes down the display it was made with.
        vertex.reset();
        ShaderDeviceTest::TearDown();
    }

    Released<CD3DPixelShader> Pixel(const wchar_t* file, const std::wstring& folder = kFixtureFolder)
    {
        // The constructor already reads the source and compiles the default variant. Tests
        // therefore read the compile counter after this call, unless they mean to count that
        // compilation.
        return Released<CD3DPixelShader>(new CD3DPixelShader(file, folder.c_str(), display.get(),
                                                             harness::StandInFileModule()));
    }

    // Applies the pixel shader (after the fixture's vertex shader) and draws with it.
    uint32_t Draw(IShader& pixel, IShaderDefines* defines, IShaderConstant* constants = nullptr,
                  IDirect3DTexture9* texture = nullptr)
    {
        EXPECT_TRUE(vertex->Apply(nullptr, nullptr));
        // Expected to be true even for defines that do not compile, because Apply then binds the
        // shader that was current.
        EXPECT_TRUE(pixel.Apply(defines, constants));
        return DrawnColour(texture) & kRgb;
    }

    Released<CD3DVertexShader> vertex;
};

} // namespace

TEST_F(ShaderObjectTest, ANewKeyCompilesOnceAndASecondApplyDoesNot)
{
    auto pixel = Pixel(L"defines_ps.hlsl");
    ASSERT_TRUE(pixel->HasDefaultVariant());
    auto first = RedAndGreen(0x40, 0x20);
    auto second = RedAndGreen(0x10, 0x30);
    const long before = CompileCounter::Calls();

    EXPECT_EQ(0x402000u, Draw(*pixel, first.get()));
    EXPECT_EQ(before + 1, CompileCounter::Calls());
    EXPECT_EQ(0x402000u, Draw(*pixel, first.get()));
    EXPECT_EQ(before + 1, CompileCounter::Calls()) << "the second Apply of a key compiled again";

    EXPECT_EQ(0x103000u, Draw(*pixel, second.get()));
    EXPECT_EQ(before + 2, CompileCounter::Calls());
    EXPECT_EQ(0x402000u, Draw(*pixel, first.get()));
    // The key is already stored, so Compile succeeds without calling the compiler.
    EXPECT_TRUE(pixel->Compile(second.get(), true));
    EXPECT_EQ(before + 2, CompileCounter::Calls());
    // The two keys only; the default variant is not in this count.
    EXPECT_EQ(2u, pixel->GetVariantCount());
}

TEST_F(ShaderObjectTest, TwoDefinesArriveAsTwoMacrosWithTheirOwnNamesAndValues)
{
    auto pixel = Pixel(L"defines_ps.hlsl");
    auto defines = RedAndGreen(0x20, 0xC0);
    EXPECT_EQ(0x20C000u, Draw(*pixel, defines.get()));
    // The values arrive in decimal, 0x20 as 32 and 0xC0 as 192, in index order.
    EXPECT_EQ("RED=32\nGREEN=192\n", CompileCounter::LastMacros());
}

TEST_F(ShaderObjectTest, AFailingKeyBindsThePreviousVariantAndCompilesAgainNextTime)
{
    auto pixel = Pixel(L"defines_ps.hlsl");
    auto good = RedAndGreen(0x40, 0);
    auto refused = RedAndGreen(13, 0);   // the source refuses RED 13
    EXPECT_EQ(0x400000u, Draw(*pixel, good.get()));

    const long before = CompileCounter::Calls();
    EXPECT_EQ(0x400000u, Draw(*pixel, refused.get())) << "the previous variant stays bound";
    EXPECT_EQ(before + 1, CompileCounter::Calls());
    // Compile reports the failure that Apply hides by binding the earlier variant.
    EXPECT_FALSE(pixel->Compile(refused.get(), true));
    EXPECT_EQ(before + 2, CompileCounter::Calls());
    EXPECT_EQ(0x400000u, Draw(*pixel, refused.get()));
    EXPECT_EQ(before + 3, CompileCounter::Calls()) << "a failed key is never kept";
    // Only the good key is stored, after three failed attempts at the other.
    EXPECT_EQ(1u, pixel->GetVariantCount());
}

TEST_F(ShaderObjectTest, ApplyWithoutDefinesBindsTheVariantSelectedLast)
{
    auto pixel = Pixel(L"defines_ps.hlsl");
    // No macro is passed, so the source falls back to RED 0 and GREEN 0, which is black.
    EXPECT_EQ(0x000000u, Draw(*pixel, nullptr)) << "the default variant";
    auto defines = RedAndGreen(0x40, 0x80);
    EXPECT_EQ(0x408000u, Draw(*pixel, defines.get()));
    EXPECT_EQ(0x408000u, Draw(*pixel, nullptr));
    // Compiling without defines finds a current shader and changes nothing.
    const long before = CompileCounter::Calls();
    EXPECT_TRUE(pixel->Compile(nullptr, true));
    EXPECT_EQ(before, CompileCounter::Calls());
    EXPECT_EQ(0x408000u, Draw(*pixel, nullptr));
}

TEST_F(ShaderObjectTest, MoreThanThirtyTwoDefinesAreRefusedWithoutCompiling)
{
    struct Case {
        int defines;
        bool compiles;
        long compilations;
    };
    // 32 is the most that is accepted, and 33 must fail before the compiler is called. An empty
    // set is a key too: it is compiled once and stored beside the default variant.
    for (const Case& c : {Case{32, true, 1}, Case{33, false, 0}, Case{0, true, 1}}) {
        SCOPED_TRACE(testing::Message() << c.defines << " defines");
        auto pixel = Pixel(L"defines_ps.hlsl");
        std::vector<std::pair<std::wstring, std::pair<int, int>>> list;
        std::string macros;
        for (int i = 0; i < c.defines; ++i) {
            list.push_back({L"D" + std::to_wstring(i), {0, 0}});
            macros += "D" + std::to_string(i) + "=0\n";
        }
        auto defines = MakeDefines(list);
        const long before = CompileCounter::Calls();
        EXPECT_EQ(c.compiles, pixel->Compile(defines.get(), true));
        EXPECT_EQ(before + c.compilations, CompileCounter::Calls());
        EXPECT_EQ(c.compiles ? 1u : 0u, pixel->GetVariantCount());
        if (c.compiles) {
            EXPECT_EQ(macros, CompileCounter::LastMacros());
        }
        // Apply still binds what is current, the default variant.
        EXPECT_EQ(0x000000u, Draw(*pixel, defines.get()));
        // The source uses none of these macros, so every variant draws black; only comparing the
        // pointers shows that the current shader is the one bound.
        EXPECT_EQ(pixel->GetCurrentShader(), BoundPixelShader());
    }
}

TEST_F(ShaderObjectTest, ANegativeValueArrivesWithItsSign)
{
    auto pixel = Pixel(L"defines_ps.hlsl");
    auto defines = MakeDefines({{L"OFFSET", {-8, 7}}});
    defines->SetValue(0, -3);
    EXPECT_TRUE(pixel->Compile(defines.get(), true));
    EXPECT_EQ("OFFSET=-3\n", CompileCounter::LastMacros());
}

TEST_F(ShaderObjectTest, ANullFileServiceConstructsCompilesNothingAndBindsNothing)
{
    auto other = Pixel(L"defines_ps.hlsl");
    // Binds another shader first; otherwise the null expected below could simply be the device's
    // starting state.
    ASSERT_TRUE(other->Apply(nullptr, nullptr));
    ASSERT_NE(nullptr, BoundPixelShader());

    const long before = CompileCounter::Calls();
    Released<CD3DPixelShader> pixel(
        new CD3DPixelShader(L"defines_ps.hlsl", kFixtureFolder, display.get(), nullptr));
    EXPECT_EQ(before, CompileCounter::Calls());
    EXPECT_FALSE(pixel->HasDefaultVariant());
    EXPECT_TRUE(pixel->GetSource().empty());
    // Succeeds with no shader at all: Apply then binds null, which takes the other shader off the
    // device.
    EXPECT_TRUE(pixel->Apply(nullptr, nullptr));
    EXPECT_EQ(nullptr, BoundPixelShader());
    // With defines the compilation is tried, fails on the empty source, and nothing is bound.
    auto defines = RedAndGreen(1, 2);
    EXPECT_TRUE(pixel->Apply(defines.get(), nullptr));
    EXPECT_EQ(nullptr, BoundPixelShader());
    EXPECT_EQ(0u, pixel->GetVariantCount());
}

TEST_F(ShaderObjectTest, ItsSourceIsReadThroughTheFileServiceUnderFolderAndName)
{
    // The vertex shader made in SetUp was opened through the same service, so its path has to be
    // cleared first.
    harness::FileServiceReset();
    auto pixel = Pixel(L"defines_ps.hlsl");
    EXPECT_EQ((std::vector<std::wstring>{L"Shaders\\test\\defines_ps.hlsl"}),
              harness::FileServiceOpenedPaths());
    EXPECT_EQ(L"Shaders\\test\\defines_ps.hlsl", pixel->GetPath());
    EXPECT_NE(std::string::npos, pixel->GetSource().find("RED 13 is refused"));
    EXPECT_EQ(0, harness::FileServiceOpenFiles());
}

TEST_F(ShaderObjectTest, ASourceThatCannotBeOpenedOrReadCompilesNothing)
{
    struct Case {
        const char* what;
        const wchar_t* file;
        bool failRead;
    };
    // The last row names the folder itself: Shaders\test\..\test is Shaders\test, which exists but
    // cannot be opened as a file.
    for (const Case& c : {Case{"missing file", L"no_such_ps.hlsl", false},
                          Case{"read failure", L"defines_ps.hlsl", true},
                          Case{"a folder", L"..\\test", false}}) {
        SCOPED_TRACE(c.what);
        harness::FileServiceReset();
        // Set before the shader is made, since the constructor does the reading, and taken back
        // right after it.
        harness::FileServiceFailRead(c.failRead);
        const long before = CompileCounter::Calls();
        auto pixel = Pixel(c.file);
        harness::FileServiceFailRead(false);
        // One attempt, also when the open is refused; the source is not tried again.
        EXPECT_EQ(1, harness::FileServiceOpenCount());
        EXPECT_EQ(0, harness::FileServiceOpenFiles()) << "the file was not closed";
        EXPECT_EQ(before, CompileCounter::Calls());
        EXPECT_FALSE(pixel->HasDefaultVariant());
        EXPECT_TRUE(pixel->GetSource().empty());
        EXPECT_TRUE(pixel->Apply(nullptr, nullptr));
        EXPECT_EQ(nullptr, BoundPixelShader());
    }
}

TEST_F(ShaderObjectTest, ReloadCompilesTheDefaultAndEveryVariantFromTheNewText)
{
    ScratchFolder scratch(L"shader_reload");
    scratch.Write(L"reload_ps.hlsl", kFirstSource);
    auto pixel = Pixel(L"reload_ps.hlsl", scratch.Relative());
    const int keys[3][2] = {{0x10, 0x20}, {0x30, 0x40}, {0x50, 0x60}};
    for (const auto& key : keys) {
        auto defines = RedAndGreen(key[0], key[1]);
        // Red goes to bits 16 to 23 and green to bits 8 to 15, so the first key draws 0x102000.
        EXPECT_EQ(static_cast<uint32_t>(key[0] << 16 | key[1] << 8), Draw(*pixel, defines.get()));
    }
    ASSERT_EQ(3u, pixel->GetVariantCount());

    scratch.Write(L"reload_ps.hlsl", kSecondSource);
    auto scratchDefines = RedAndGreen();
    const long before = CompileCounter::Calls();
    const int opens = harness::FileServiceOpenCount();
    EXPECT_TRUE(pixel->Reload(scratchDefines.get()));
    // One compilation for the default variant and one for each of the three stored keys.
    EXPECT_EQ(before + 4, CompileCounter::Calls());
    // The text is read once and serves all four compilations.
    EXPECT_EQ(opens + 1, harness::FileServiceOpenCount());
    EXPECT_EQ(3u, pixel->GetVariantCount());

    EXPECT_EQ(0x0000FFu, Draw(*pixel, nullptr)) << "the new default variant is current";
    for (const auto& key : keys) {
        auto defines = RedAndGreen(key[0], key[1]);
        // The new source swaps the two and fills blue, so the first key now draws 0x2010FF.
        EXPECT_EQ(static_cast<uint32_t>(key[1] << 16 | key[0] << 8 | 0xFF),
                  Draw(*pixel, defines.get()));
    }
    EXPECT_EQ(before + 4, CompileCounter::Calls()) << "Reload compiled every variant";
}

TEST_F(ShaderObjectTest, ReloadWithoutScratchDefinesLeavesTheVariantsToLaterApplies)
{
    auto pixel = Pixel(L"defines_ps.hlsl");
    auto defines = RedAndGreen(0x40, 0x40);
    EXPECT_EQ(0x404000u, Draw(*pixel, defines.get()));
    const long before = CompileCounter::Calls();
    EXPECT_TRUE(pixel->Reload(nullptr));
    // Only the default variant is compiled here. The stored key is dropped, and the Apply with its
    // defines below compiles it anew, which makes the second call.
    EXPECT_EQ(before + 1, CompileCounter::Calls());
    EXPECT_EQ(0u, pixel->GetVariantCount());
    EXPECT_EQ(0x000000u, Draw(*pixel, nullptr));
    EXPECT_EQ(0x404000u, Draw(*pixel, defines.get()));
    EXPECT_EQ(before + 2, CompileCounter::Calls());
}

TEST_F(ShaderObjectTest, ConstantsOfBothStagesReachThePixels)
{
    IDirect3DTexture9* white = SolidTexture(0xFFFFFFFF);
    auto tint = Pixel(L"tint_ps.hlsl");
    ASSERT_TRUE(tint->HasDefaultVariant());
    auto pixelConstants = Register(0, 1.0f, 128 / 255.0f, 64 / 255.0f);
    // On a white texture the constant is the colour drawn: 1.0 is 0xFF, 128/255 is 0x80 and 64/255
    // is 0x40.
    EXPECT_EQ(0xFF8040u, Draw(*tint, nullptr, pixelConstants.get(), white));

    Released<CD3DVertexShader> colour(new CD3DVertexShader(
        L"colour_vs.hlsl", kFixtureFolder, display.get(), harness::StandInFileModule()));
    ASSERT_TRUE(colour->HasDefaultVariant());
    auto vertexConstants = Register(4, 64 / 255.0f, 1.0f, 128 / 255.0f);
    // A tint of all ones leaves the vertex colour as it is, so this draw shows the vertex
    // constants alone.
    auto noTint = Register(0, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(colour->Apply(nullptr, vertexConstants.get()));
    EXPECT_TRUE(tint->Apply(nullptr, noTint.get()));
    EXPECT_TRUE(harness::ColorNear(DrawnColour(white) & kRgb, 0x40FF80u, 1));
    // Both together multiply.
    EXPECT_TRUE(colour->Apply(nullptr, vertexConstants.get()));
    EXPECT_TRUE(tint->Apply(nullptr, pixelConstants.get()));
    // Channel by channel: 64 * 255 / 255 is 0x40, 255 * 128 / 255 is 0x80, and 128 * 64 / 255 is
    // about 32, or 0x20.
    EXPECT_TRUE(harness::ColorNear(DrawnColour(white) & kRgb, 0x408020u, 1));
}

// The pixel twin compiles for shader model 3: a program that reads the pixel's position (VPOS,
// which no earlier pixel model has) compiles and colours each pixel by where it lies.
TEST_F(ShaderObjectTest, ThePixelTwinCompilesForPixelShaderModel3)
{
    auto position = Pixel(L"position_ps.hlsl");
    ASSERT_TRUE(position->HasDefaultVariant()) << "a ps_3_0 program did not compile";
    EXPECT_TRUE(vertex->Apply(nullptr, nullptr));
    EXPECT_TRUE(position->Apply(nullptr, nullptr));
    const harness::CpuImage image = DrawBound();
    ASSERT_FALSE(image.Empty());
    // Every coordinate is below 256, because each one has to fit in a colour byte.
    const int points[][2] = {{8, 8}, {40, 80}, {200, 20}, {128, 150}, {250, 188}};
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
        // The column is expected in red, the row in green and a fixed 0x80 in blue: the pixel at
        // 40, 80 should be 0x285080.
        const uint32_t expected = (static_cast<uint32_t>(p[0]) << 16) |
                                  (static_cast<uint32_t>(p[1]) << 8) | 0x80u;
        EXPECT_TRUE(harness::ColorNear(image.At(p[0], p[1]) & kRgb, expected, 2))
            << std::hex << (image.At(p[0], p[1]) & kRgb);
    }
}

TEST_F(ShaderObjectTest, ADeviceShaderThatCannotBeMadeIsAFailedCompile)
{
    // Set before the shader is made, as the constructor compiles the default variant and creates
    // its device shader at once.
    faults->FailPixelCreations(1);
    auto pixel = Pixel(L"defines_ps.hlsl");
    EXPECT_FALSE(pixel->HasDefaultVariant());
    EXPECT_EQ(nullptr, pixel->GetCurrentShader());
    EXPECT_TRUE(pixel->Apply(nullptr, nullptr));
    EXPECT_EQ(nullptr, BoundPixelShader());

    auto defines = RedAndGreen(0x40, 0);
    // Refuses one creation only, so the first Compile below fails and the second succeeds with the
    // same defines.
    faults->FailPixelCreations(1);
    const long before = CompileCounter::Calls();
    EXPECT_FALSE(pixel->Compile(defines.get(), true));
    EXPECT_EQ(0u, pixel->GetVariantCount()) << "a refused creation was kept";
    EXPECT_TRUE(pixel->Compile(defines.get(), true));
    // The compiler ran both times: its output was not kept when the device refused the shader.
    EXPECT_EQ(before + 2, CompileCounter::Calls());
    EXPECT_EQ(0x400000u, Draw(*pixel, defines.get()));

    // The default variant is tried again while there is no current shader.
    Released<CD3DPixelShader> again = Pixel(L"defines_ps.hlsl");
    faults->FailPixelCreations(1);
    // Reload is true although the default variant could not be made; HasDefaultVariant tells the
    // difference.
    EXPECT_TRUE(again->Reload(nullptr));
    EXPECT_FALSE(again->HasDefaultVariant());
    EXPECT_TRUE(again->Compile(nullptr, true));
    EXPECT_TRUE(again->HasDefaultVariant());

    faults->FailVertexCreations(1);
    Released<CD3DVertexShader> vertexTwin(new CD3DVertexShader(
        L"sprite_vs.hlsl", kFixtureFolder, display.get(), harness::StandInFileModule()));
    EXPECT_FALSE(vertexTwin->HasDefaultVariant());
    EXPECT_TRUE(vertexTwin->Compile(nullptr, true));
}

TEST_F(ShaderObjectTest, EveryDeviceShaderIsReleasedExactlyOnce)
{
    // Starts after SetUp, so the fixture's own vertex shader is not among those held.
    faults->HoldShaders();
    {
        auto pixel = Pixel(L"defines_ps.hlsl");
        auto a = RedAndGreen(1, 0);
        auto b = RedAndGreen(2, 0);
        EXPECT_TRUE(pixel->Apply(a.get(), nullptr));   // the default is no longer current
        EXPECT_TRUE(pixel->Apply(b.get(), nullptr));
        auto scratch = RedAndGreen();
        EXPECT_TRUE(pixel->Reload(scratch.get()));     // three released, three made again
        // Finds the variant that Reload made, so it adds no shader to the eight counted below.
        EXPECT_TRUE(pixel->Apply(a.get(), nullptr));
        // Unbinds the shader, so that the device's own reference does not disturb the counts.
        Device()->SetPixelShader(nullptr);
    }
    {
        Released<CD3DVertexShader> twin(new CD3DVertexShader(
            L"sprite_vs.hlsl", kFixtureFolder, display.get(), harness::StandInFileModule()));
        // The source need not use the define: the new key alone makes a second vertex shader
        // beside the default.
        auto key = MakeDefines({{L"UNUSED", {0, 3}}});
        key->SetValue(0, 2);
        EXPECT_TRUE(twin->Apply(key.get(), nullptr));
        Device()->SetVertexShader(nullptr);
    }
    // The pixel shader made three and Reload made three again; the vertex shader made two, its
    // default and one key.
    ASSERT_EQ(8u, faults->HeldShaders().size());
    for (size_t i = 0; i < faults->HeldShaders().size(); ++i) {
        // 2 is the count with nothing left from the owner. A missed release would show 3 and a
        // second release 1.
        EXPECT_EQ(2u, harness::RefCount(faults->HeldShaders()[i]))
            << "shader " << i << " was not released exactly once by its owner";
    }
}

// Without a display, or with a display that has no device, nothing compiles or binds.
TEST(ShaderWithoutDevice, ApplyAndCompileFailAndNothingIsCompiled)
{
    harness::FileServiceReset();
    CDisplayD3D9 deviceless;
    ASSERT_EQ(nullptr, deviceless.GetDevice());
    // The casts give both entries one type, which the braced list needs to be deduced.
    for (IDisplay* display : {static_cast<IDisplay*>(nullptr), static_cast<IDisplay*>(&deviceless)}) {
        SCOPED_TRACE(display ? "display without a device" : "no display");
        const long before = CompileCounter::Calls();
        Released<CD3DPixelShader> pixel(new CD3DPixelShader(
            L"defines_ps.hlsl", kFixtureFolder, display, harness::StandInFileModule()));
        EXPECT_FALSE(pixel->GetSource().empty()) << "the source is read all the same";
        EXPECT_FALSE(pixel->HasDefaultVariant());
        auto defines = RedAndGreen(1, 1);
        Released<IShaderConstant> constants(new ShaderConstant());
        // False here, unlike a shader without a source, whose Apply succeeds by binding null: with
        // no device there is nothing to bind to.
        EXPECT_FALSE(pixel->Apply(nullptr, nullptr));
        EXPECT_FALSE(pixel->Apply(defines.get(), constants.get()));
        EXPECT_FALSE(pixel->Compile(nullptr, true));
        EXPECT_FALSE(pixel->Compile(defines.get(), true));
        // Still true, although no variant can be compiled without a device.
        EXPECT_TRUE(pixel->Reload(defines.get()));
        EXPECT_EQ(before, CompileCounter::Calls());
        EXPECT_EQ(0u, pixel->GetVariantCount());
    }
    // Checked here because this test does not use a fixture whose TearDown would do it.
    EXPECT_EQ(0, harness::FileServiceOpenFiles());
}
