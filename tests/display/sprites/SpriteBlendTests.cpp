// Blend words on the real device: each blend mode and each frame-buffer family read back
// against its formula, the filtering and addressing that families set, the alpha test, and the
// fixed-function stages of devices without pixel shader 3.0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "display/sprites/SpritePrograms.h"
#include "SpriteDevice.h"

using namespace sprites_test;

namespace {

// Texture, vertex colour and target colour of the formula tables.
constexpr D3DCOLOR kTexture = 0x80C06020;
// Red, green, blue and alpha are 32, 64, 128 and 192 of 255. Mode 0 multiplies them into the
// texture's 192, 96, 32 and 128, giving about 24, 24, 16 and 96, far enough from either input that
// a missing multiplication shows.
constexpr D3DCOLOR kColor = 0xC0204080;
constexpr D3DCOLOR kTarget = 0xC0306090;
constexpr D3DCOLOR kGreyWeights = 0xC0A5CB8C;   // what the draws give mode 3 on the stages

// An A8R8G8B8 target holds 0 to 1 per channel, so a sum that leaves this range has to be clamped
// before it is compared with a pixel read back.
Rgba Saturate(Rgba c)
{
    auto s = [](float v) { return std::min(1.0f, std::max(0.0f, v)); };
    return {s(c.r), s(c.g), s(c.b), s(c.a)};
}

// The combiner of the built-in pixel programs.
Rgba ProgramResult(int mode, Rgba t, Rgba c)
{
    switch (mode) {
    case 1:
        return t;
    case 2:
        // The alphas are added too: 128 + 192 = 320 clamps to 255, while red gives 192 + 32 = 224.
        return Saturate({t.r + c.r, t.g + c.g, t.b + c.b, t.a + c.a});
    case 3: {
        const float grey = 0.3f * t.r + 0.59f * t.g + 0.11f * t.b;
        return {grey, grey, grey, t.a};
    }
    // Colour comes from the vertex and coverage from the texture. Mode 7 differs only in scaling
    // that coverage by the vertex alpha as well.
    case 4:
    case 6:
        return {c.r, c.g, c.b, t.a};
    case 7:
        return {c.r, c.g, c.b, t.a * c.a};
    case 8:
        // The vertex alpha is the weight of a mix from texture to vertex colour: red is 192 + (32
        // - 192) * 192/255, about 72. Alpha is mixed by the same weight, 128 + 64 * 192/255, about
        // 176.
        return {t.r + (c.r - t.r) * c.a, t.g + (c.g - t.g) * c.a, t.b + (c.b - t.b) * c.a,
                t.a + (c.a - t.a) * c.a};
    case 9:
        return {t.r, t.g, t.b, c.a};
    default:   // 0, 5, 10-15
        return {t.r * c.r, t.g * c.g, t.b * c.b, t.a * c.a};
    }
}

// The same modes on the texture stages; they differ from the programs in mode 8's alpha.
Rgba StageResult(int mode, Rgba t, Rgba c)
{
    // Alpha is the vertex alpha unmixed, so the formula colours give 192 here against about 176
    // from the program. The colour channels match ProgramResult.
    if (mode == 8)
        return {t.r + (c.r - t.r) * c.a, t.g + (c.g - t.g) * c.a, t.b + (c.b - t.b) * c.a, c.a};
    return ProgramResult(mode, t, c);
}

// The frame-buffer blend of a family: source s over destination d.
Rgba FamilyResult(uint32_t family, Rgba s, Rgba d)
{
    // Arrays let the factors that depend on a channel (0x40, 0x50 and 0x60) pick their own channel
    // by index, while the others use the source alpha for the whole pixel.
    const float sv[4] = {s.r, s.g, s.b, s.a};
    const float dv[4] = {d.r, d.g, d.b, d.a};
    float out[4];
    for (int i = 0; i < 4; ++i) {
        // These starting factors replace the target with the source, which is why families 0x70
        // and 0x80 just break.
        float source = 1.0f, destination = 0.0f;
        switch (family) {
        case 0x10: source = s.a; destination = 1.0f; break;
        case 0x20: source = s.a; destination = 0.0f; break;
        case 0x30: source = 1.0f; destination = 1.0f; break;
        // The destination is weighted by the inverse of the source's own channel, not by its
        // alpha. With the formula colours red is 192 + 48 * (1 - 192/255), about 204.
        case 0x40: source = 1.0f; destination = 1.0f - sv[i]; break;
        case 0x50: source = dv[i]; destination = 0.0f; break;
        case 0x60: source = 1.0f - dv[i]; destination = 0.0f; break;
        case 0x70:
        case 0x80: break;
        // Ordinary alpha blending, taken by family 0x00 and also by 0x90 to 0xF0, which have no
        // case of their own.
        default: source = s.a; destination = 1.0f - s.a; break;
        }
        // Alpha (i = 3) runs through the same factors as the colours. In family 0x30 it reaches
        // 128 + 192 = 320, so the result must be saturated afterwards.
        out[i] = sv[i] * source + dv[i] * destination;
    }
    return Saturate({out[0], out[1], out[2], out[3]});
}

// Pads to two digits, so family 0 reads as 0x00 in a trace. The longest text, eight digits with
// the prefix and terminator, needs 11 of the 16 characters.
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%02X", static_cast<unsigned>(value));
    return text;
}

class SpriteBlendTest : public SpriteDeviceTest {
protected:
    // Draws one quad over a freshly cleared target and reads the centre pixel. The formula tests
    // pass textures of a single colour, so filtering and addressing cannot alter the result and
    // only the blend word matters.
    D3DCOLOR DrawOnce(IDirect3DTexture9* texture, D3DCOLOR color, uint32_t blend,
                      D3DCOLOR clear = kTarget)
    {
        Frame(clear, [&] { DrawFull(texture, color, blend); });
        return Pixel(kSize / 2, kSize / 2);
    }
};

TEST_F(SpriteBlendTest, TheBuiltInProgramsExist)
{
    // A fatal check, because the programs made below are for pixel shader 3.0 and their failures
    // would say little on a device without it.
    ASSERT_TRUE(batcher->IsShaderModel3()) << "the device should report pixel shader 3.0";
    for (int mode = 0; mode < kBuiltinPixelProgramCount; ++mode) {
        IDirect3DPixelShader9* shader = CreateBuiltinPixelProgram(device, mode);
        EXPECT_NE(nullptr, shader) << "pixel program " << mode;
        // Creation hands over a reference, which is given back here; a null result has already
        // been recorded as a failure and the loop goes on to the next program.
        if (shader)
            shader->Release();
    }
    IDirect3DVertexShader9* vertex = CreateBuiltinVertexProgram(device);
    EXPECT_NE(nullptr, vertex);
    if (vertex)
        vertex->Release();
}

TEST_F(SpriteBlendTest, EachBlendModeGivesItsFormula)
{
    IDirect3DTexture9* texture = MakeTexture(4, 4, {kTexture});
    for (int mode = 0; mode < 16; ++mode) {
        SCOPED_TRACE("blend mode " + std::to_string(mode));
        // Family 0x80 writes the combiner's result as it is.
        const D3DCOLOR expected = ToColor(ProgramResult(mode, ToRgba(kTexture), ToRgba(kColor)));
        EXPECT_TRUE(ColorNear(DrawOnce(texture, kColor, 0x80 | mode), expected));
    }
}

TEST_F(SpriteBlendTest, EachFamilyBlendsWithTheTargetByItsFormula)
{
    IDirect3DTexture9* texture = MakeTexture(4, 4, {kTexture});
    // Walks all sixteen values of the family's four bits, so the ones without a formula of their
    // own are checked against ordinary alpha blending too.
    for (uint32_t family = 0; family <= 0xF0; family += 0x10) {
        SCOPED_TRACE("blend family " + Hex(family));
        const D3DCOLOR expected = ToColor(FamilyResult(family, ToRgba(kTexture), ToRgba(kTarget)));
        // Mode 1 hands the texture to the frame-buffer blend unchanged.
        EXPECT_TRUE(ColorNear(DrawOnce(texture, kColor, family | 1), expected));
    }
}

TEST_F(SpriteBlendTest, PointAgainstLinearFiltering)
{
    // Two texels stretched over the target: black on the left, white on the right.
    IDirect3DTexture9* texture = MakeTexture(2, 1, {0xFF000000, 0xFFFFFFFF});
    // Texel centres lie at half steps, so pixel x falls at (x + 0.5) / 64 * 2 - 0.5 between the
    // two texels. Pixel 20 gives 0.14, or 36 of 255, and pixel 44 gives 0.89, or 227; point
    // filtering gives 0 and 255 there, well outside the tolerance of 12.
    auto linearAt = [](int x) {
        const float texel = (x + 0.5f) / kSize * 2.0f - 0.5f;
        return static_cast<int>(std::lround(std::min(1.0f, std::max(0.0f, texel)) * 255.0f));
    };
    // The order of the rows is part of the test: 0x70 comes out linear only because the row before
    // it left family 0x70 in force. Moved behind another family, it would change the family and
    // take point filtering.
    struct Case {
        uint32_t blend;
        bool linear;
        const char* what;
    } cases[] = {
        {0x71, false, "family 0x70 filters by point"},
        // Only the mode changes: the family's point filtering is not applied again.
        {0x70, true, "mode 0 within family 0x70 filters linearly"},
        {0x81, true, "family 0x80 filters linearly"},
        {0x61, false, "family 0x60 magnifies by point"},
        {0x01, true, "family 0x00 filters linearly"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The black target matters for family 0x60, which multiplies the source by one minus the
        // target: with zero there, the texture's colour arrives unchanged. The opaque texels do
        // the same for family 0x00.
        Frame(0xFF000000, [&] { DrawFull(texture, 0xFFFFFFFF, test.blend); });
        // The texture is grey throughout, so the blue byte stands for the whole colour.
        const int left = static_cast<int>(Pixel(20, 32) & 0xFF);
        const int right = static_cast<int>(Pixel(44, 32) & 0xFF);
        if (test.linear) {
            EXPECT_NEAR(linearAt(20), left, 12);
            EXPECT_NEAR(linearAt(44), right, 12);
        } else {
            EXPECT_EQ(0, left);
            EXPECT_EQ(255, right);
        }
    }
}

TEST_F(SpriteBlendTest, FamilyFiftyClampsUntilTheNextReset)
{
    // Red and blue texels; the quad's coordinates run to 2, so its right half lies beyond the
    // texture: mirrored (the display's default) it shows red again at the far right, clamped
    // it stays blue.
    IDirect3DTexture9* texture = MakeTexture(2, 1, {0xFFFF0000, 0xFF0000FF});
    // Pixel 60 samples u = 60.5 / 64 * 2, about 1.89. Mirrored, that folds back to 0.11 in the red
    // texel; clamped, it stays at the edge of the blue one.
    auto drawWide = [&](uint32_t blend) {
        Frame(0xFFFFFFFF, [&] {
            SpriteVertex quad[4];
            MakeQuad(quad, 0, 0, kSize, kSize, 0xFFFFFFFF, 0.0f, 0.0f, 2.0f, 1.0f);
            batcher->DrawQuads(std::vector<IDirect3DTexture9*>(1, texture), 4, quad, blend,
                               nullptr);
        });
        return Pixel(60, 32);
    };
    EXPECT_TRUE(ColorNear(drawWide(0x71), 0xFFFF0000)) << "mirrored before family 0x50";
    // Against a white target, family 0x50 (the texture times the target) shows the texture.
    EXPECT_TRUE(ColorNear(drawWide(0x51), 0xFF0000FF)) << "clamped by family 0x50";
    // The draws build on one another: this one repeats the first word exactly, so a different
    // colour can only come from the addressing that family 0x50 left behind.
    EXPECT_TRUE(ColorNear(drawWide(0x71), 0xFF0000FF)) << "still clamped after it";
    SimulateReset();
    EXPECT_TRUE(ColorNear(drawWide(0x71), 0xFFFF0000)) << "mirrored again after a reset";
}

TEST_F(SpriteBlendTest, TheAlphaTestDropsTransparentTexels)
{
    IDirect3DTexture9* clear = MakeTexture(1, 1, {0x00FF0000});
    IDirect3DTexture9* faint = MakeTexture(1, 1, {0x01FF0000});
    // Family 0x80 would replace the target's pixels with anything that passes.
    EXPECT_TRUE(ColorNear(DrawOnce(clear, 0xFFFFFFFF, 0x81, 0xFF00FF00), 0xFF00FF00, 0));
    // An alpha of 1 out of 255 is the smallest that is not zero, so the two draws together pin the
    // threshold between 0 and 1. The tolerance stays at 1 here because a loose one would blur
    // exactly that step.
    EXPECT_TRUE(ColorNear(DrawOnce(faint, 0xFFFFFFFF, 0x81, 0xFF00FF00), 0x01FF0000, 1));
}

TEST_F(SpriteBlendTest, TheFamilyOfTheWordIsReportedInForce)
{
    // The returned word carries both the family and the mode, here 0x30 with mode 5, as no render
    // flag changes either.
    EXPECT_EQ(0x35u, batcher->ApplyBlendMode(0x35));
    EXPECT_EQ(0x8Cu, batcher->ApplyBlendMode(0x8C));
    // Asked again, nothing changes and the same is reported.
    EXPECT_EQ(0x8Cu, batcher->ApplyBlendMode(0x8C));
}

// --- render flags and depth bits ----------------------------------------------------------------

DWORD RenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state)
{
    // The start value equals none of the states compared in these tests, so a read that fails
    // shows up as a mismatch instead of passing by chance.
    DWORD value = 0xDEADBEEF;
    device->GetRenderState(state, &value);
    return value;
}

TEST_F(SpriteBlendTest, EachStencilFlagSetsItsOperationsAndClearingThemRestores)
{
    struct Case {
        uint32_t bit;
        DWORD func, pass, zfail, fail;
    } cases[] = {
        {0x02, D3DCMP_NEVER, D3DSTENCILOP_INCR, D3DSTENCILOP_INCR, D3DSTENCILOP_INCR},
        {0x04, D3DCMP_NOTEQUAL, D3DSTENCILOP_ZERO, D3DSTENCILOP_ZERO, D3DSTENCILOP_ZERO},
        {0x08, D3DCMP_NEVER, D3DSTENCILOP_ZERO, D3DSTENCILOP_ZERO, D3DSTENCILOP_ZERO},
        {0x20, D3DCMP_NEVER, D3DSTENCILOP_ZERO, D3DSTENCILOP_ZERO, D3DSTENCILOP_INCR},
        {0x40, D3DCMP_EQUAL, D3DSTENCILOP_KEEP, D3DSTENCILOP_KEEP, D3DSTENCILOP_KEEP},
        {0x80, D3DCMP_NEVER, D3DSTENCILOP_ZERO, D3DSTENCILOP_ZERO, D3DSTENCILOP_ZERO},
    };
    // Without this the batcher moves only the stencil switch and leaves the functions and
    // operations alone, as the next test shows.
    display.depthStencil = true;
    for (const Case& test : cases) {
        SCOPED_TRACE("render flag " + Hex(test.bit));
        // Reference and masks are first set to values the flag must overwrite, so the checks below
        // cannot pass on defaults or on what the previous row left.
        device->SetRenderState(D3DRS_STENCILREF, 7);
        device->SetRenderState(D3DRS_STENCILMASK, 0);
        device->SetRenderState(D3DRS_STENCILWRITEMASK, 0);
        batcher->ApplyRenderFlags(test.bit);
        EXPECT_EQ(static_cast<DWORD>(TRUE), RenderState(device, D3DRS_STENCILENABLE));
        EXPECT_EQ(0u, RenderState(device, D3DRS_STENCILREF));
        EXPECT_EQ(0xFFFFFFFFu, RenderState(device, D3DRS_STENCILMASK));
        EXPECT_EQ(0xFFFFFFFFu, RenderState(device, D3DRS_STENCILWRITEMASK));
        EXPECT_EQ(test.func, RenderState(device, D3DRS_STENCILFUNC));
        EXPECT_EQ(test.pass, RenderState(device, D3DRS_STENCILPASS));
        EXPECT_EQ(test.zfail, RenderState(device, D3DRS_STENCILZFAIL));
        EXPECT_EQ(test.fail, RenderState(device, D3DRS_STENCILFAIL));

        device->SetRenderState(D3DRS_STENCILREF, 7);
        // Going back to zero also makes the next row's flag a real change; a flag word equal to
        // the one in force is skipped.
        batcher->ApplyRenderFlags(0);
        EXPECT_EQ(static_cast<DWORD>(FALSE), RenderState(device, D3DRS_STENCILENABLE));
        EXPECT_EQ(0u, RenderState(device, D3DRS_STENCILREF));
        EXPECT_EQ(static_cast<DWORD>(D3DCMP_ALWAYS), RenderState(device, D3DRS_STENCILFUNC));
        EXPECT_EQ(static_cast<DWORD>(D3DSTENCILOP_KEEP), RenderState(device, D3DRS_STENCILPASS));
    }
}

TEST_F(SpriteBlendTest, WithoutADepthStencilBufferOnlyTheStencilSwitchMoves)
{
    display.depthStencil = false;
    // GREATER and DECR are markers: flag 0x04 would write NOTEQUAL and ZERO, so finding the
    // markers again proves that these states were not touched.
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
    batcher->ApplyRenderFlags(0x04);
    EXPECT_EQ(static_cast<DWORD>(TRUE), RenderState(device, D3DRS_STENCILENABLE));
    EXPECT_EQ(static_cast<DWORD>(D3DCMP_GREATER), RenderState(device, D3DRS_STENCILFUNC));
    batcher->ApplyRenderFlags(0x04);   // already in force: nothing is set again
    // Switches the state off behind the batcher's back. It goes by the flags it remembers and not
    // by the device, so the repeated 0x04 must leave the switch off.
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    batcher->ApplyRenderFlags(0x04);
    EXPECT_EQ(static_cast<DWORD>(FALSE), RenderState(device, D3DRS_STENCILENABLE));
    batcher->ApplyRenderFlags(0);
    EXPECT_EQ(static_cast<DWORD>(FALSE), RenderState(device, D3DRS_STENCILENABLE));
    EXPECT_EQ(static_cast<DWORD>(D3DSTENCILOP_DECR), RenderState(device, D3DRS_STENCILPASS));
}

TEST_F(SpriteBlendTest, GreyAndInverseFlagsChangeTheWordInForce)
{
    // The same word applies again once the render flags differ from those it last saw.
    EXPECT_EQ(0x81u, batcher->ApplyBlendMode(0x81));
    // The flag changes the mode digit and keeps the family: 0x81 becomes 0x83.
    batcher->ApplyRenderFlags(0x01);
    EXPECT_EQ(0x83u, batcher->ApplyBlendMode(0x81)) << "flag 0x01 draws grey";
    // The new flags replace the old ones, so grey is gone and the mode is 1 again, giving 0x61 and
    // not 0x63. The source factor read below is the one FamilyResult uses for family 0x60.
    batcher->ApplyRenderFlags(0x10);
    EXPECT_EQ(0x61u, batcher->ApplyBlendMode(0x81)) << "flag 0x10 takes family 0x60";
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVDESTCOLOR), RenderState(device, D3DRS_SRCBLEND));
    batcher->ApplyRenderFlags(0);
    EXPECT_EQ(0x81u, batcher->ApplyBlendMode(0x81));
}

TEST_F(SpriteBlendTest, DepthBitsTurnDepthTestingOnAndOff)
{
    // Bits above the low byte choose depth testing: 0x100000 turns it on, and the low byte 0x80
    // still names family and mode.
    batcher->ApplyBlendMode(0x100080);
    EXPECT_EQ(static_cast<DWORD>(D3DZB_TRUE), RenderState(device, D3DRS_ZENABLE));
    EXPECT_EQ(static_cast<DWORD>(D3DCMP_LESSEQUAL), RenderState(device, D3DRS_ZFUNC));
    EXPECT_EQ(static_cast<DWORD>(TRUE), RenderState(device, D3DRS_ZWRITEENABLE));
    batcher->ApplyBlendMode(0x100081);   // same depth bits: left as they are
    EXPECT_EQ(static_cast<DWORD>(D3DZB_TRUE), RenderState(device, D3DRS_ZENABLE));
    // Family and mode are the same as in the call before, so the changed depth bits alone must be
    // enough to update the three states.
    batcher->ApplyBlendMode(0x200081);   // any other value is off
    EXPECT_EQ(static_cast<DWORD>(D3DZB_FALSE), RenderState(device, D3DRS_ZENABLE));
    EXPECT_EQ(static_cast<DWORD>(D3DCMP_ALWAYS), RenderState(device, D3DRS_ZFUNC));
    EXPECT_EQ(static_cast<DWORD>(FALSE), RenderState(device, D3DRS_ZWRITEENABLE));
}

// --- devices without pixel shader 3.0 -----------------------------------------------------------

void NoShaderModel3(D3DCAPS9* caps)
{
    // Lowers only the reported version, which sends the batcher to the texture stages even on a
    // device that could run the programs.
    caps->PixelShaderVersion = D3DPS_VERSION(2, 0);
}

void NoShaderModel3NoGrey(D3DCAPS9* caps)
{
    caps->PixelShaderVersion = D3DPS_VERSION(2, 0);
    // Clears the one capability bit and keeps the rest, so the fallback from grey is the only
    // further difference from NoShaderModel3.
    caps->TextureOpCaps &= ~D3DTEXOPCAPS_DOTPRODUCT3;
}

void NoShaderModel3LowAnisotropy(D3DCAPS9* caps)
{
    caps->PixelShaderVersion = D3DPS_VERSION(2, 0);
    // One below the three that grey on the stages asks for. The dot product bit is left as the
    // device reports it.
    caps->MaxAnisotropy = 2;
}

// Inherits DrawOnce and the device set-up but not the tests: googletest runs a TEST_F for the
// fixture it names, so what should hold on the stages is written out again below.
class SpriteStageTest : public SpriteBlendTest {
protected:
    SpriteRender::CapsFilter CapsFilter() const override { return NoShaderModel3; }
};

class SpriteStageNoGreyTest : public SpriteBlendTest {
protected:
    SpriteRender::CapsFilter CapsFilter() const override { return NoShaderModel3NoGrey; }
};

TEST_F(SpriteStageTest, EachBlendModeGivesItsFormulaOnTheStages)
{
    ASSERT_FALSE(batcher->IsShaderModel3());
    IDirect3DTexture9* texture = MakeTexture(4, 4, {kTexture});
    for (int mode = 0; mode < 16; ++mode) {
        if (mode == 3)
            continue;   // grey has a test of its own
        SCOPED_TRACE("blend mode " + std::to_string(mode));
        const D3DCOLOR expected = ToColor(StageResult(mode, ToRgba(kTexture), ToRgba(kColor)));
        EXPECT_TRUE(ColorNear(DrawOnce(texture, kColor, 0x80 | mode), expected));
    }
}

TEST_F(SpriteStageTest, GreyIsTheDotProductWithTheGreyWeights)
{
    D3DCAPS9 caps = {};
    // Asks the device directly, without the filter. NoShaderModel3 alters neither of the two
    // values tested, so they decide for the batcher as well; if either falls short, mode 3 is
    // drawn as mode 0 and the formula below would not apply.
    device->GetDeviceCaps(&caps);
    if (!(caps.TextureOpCaps & D3DTEXOPCAPS_DOTPRODUCT3) || caps.MaxAnisotropy < 3)
        GTEST_SKIP() << "this device cannot draw grey on its stages";
    IDirect3DTexture9* texture = MakeTexture(4, 4, {kTexture});
    const Rgba t = ToRgba(kTexture), w = ToRgba(kGreyWeights);
    // Stage 0 makes 1/2 + 1/2 t from the factor 0x7F7F7F7F; stage 1 its signed dot product
    // with the weights.
    const float factor = 0x7F / 255.0f;
    // Each term undoes the bias of both operands and scales by 4, the rule of the DOTPRODUCT3
    // operation. The formula texture gives about 0.219 + 0.220 + 0.012 = 0.451, or 115 of 255, a
    // little under the 118 of the pixel program.
    const float tv[3] = {t.r, t.g, t.b}, wv[3] = {w.r, w.g, w.b};
    float grey = 0.0f;
    for (int i = 0; i < 3; ++i)
        grey += 4.0f * (factor + factor * tv[i] - 0.5f) * (wv[i] - 0.5f);
    // The weights travel as the vertex colour, so a mode 3 draw on the stages needs this colour to
    // come out grey; another colour would give another weighting.
    const D3DCOLOR drawn = DrawOnce(texture, kGreyWeights, 0x83);
    const D3DCOLOR expected = ToColor({grey, grey, grey, 0.0f});
    // Alpha is forced to full on both sides, leaving it out of the comparison. The tolerance of 4
    // allows for rounding in the two stages.
    EXPECT_TRUE(ColorNear(drawn | 0xFF000000, expected | 0xFF000000, 4));

    // A mode-0 draw afterwards shows nothing of the grey stages.
    const D3DCOLOR plain = ToColor(StageResult(0, t, ToRgba(kColor)));
    EXPECT_TRUE(ColorNear(DrawOnce(texture, kColor, 0x80), plain));
}

TEST_F(SpriteStageNoGreyTest, GreyDrawsAsModeZeroWithoutTheDotProduct)
{
    IDirect3DTexture9* texture = MakeTexture(4, 4, {kTexture});
    const D3DCOLOR expected = ToColor(StageResult(0, ToRgba(kTexture), ToRgba(kColor)));
    // The vertex colour is kColor and not the weights, because the draw is expected to multiply by
    // it as mode 0 does.
    EXPECT_TRUE(ColorNear(DrawOnce(texture, kColor, 0x83), expected));
}

class SpriteStageLowAnisotropyTest : public SpriteBlendTest {
protected:
    SpriteRender::CapsFilter CapsFilter() const override { return NoShaderModel3LowAnisotropy; }
};

TEST_F(SpriteStageLowAnisotropyTest, GreyDrawsAsModeZeroBelowAnisotropyThree)
{
    IDirect3DTexture9* texture = MakeTexture(4, 4, {kTexture});
    const D3DCOLOR expected = ToColor(StageResult(0, ToRgba(kTexture), ToRgba(kColor)));
    EXPECT_TRUE(ColorNear(DrawOnce(texture, kColor, 0x83), expected));
    // The family digit survives the fallback: 0x93 turns into 0x90.
    EXPECT_EQ(0x90u, batcher->ApplyBlendMode(0x93)) << "mode 3 became mode 0";
}

TEST_F(SpriteStageTest, FamiliesBlendTheSameOnTheStages)
{
    IDirect3DTexture9* texture = MakeTexture(4, 4, {kTexture});
    // A sample of the families is enough here, since the frame-buffer blend comes after the
    // stages; mode 1 again passes the texture on unchanged.
    for (uint32_t family : {0x00u, 0x30u, 0x50u, 0x60u}) {
        SCOPED_TRACE("blend family " + Hex(family));
        const D3DCOLOR expected = ToColor(FamilyResult(family, ToRgba(kTexture), ToRgba(kTarget)));
        EXPECT_TRUE(ColorNear(DrawOnce(texture, kColor, family | 1), expected));
    }
}

// --- the assembler's message box ----------------------------------------------------------------

TEST(SpritePrograms, AnAssemblerErrorIsShownAndTheBoxClosed)
{
    const char broken[] = "ps_3_0 dcl_texcoord v0.xy frobnicate oC0, v0";
    // What the assembler itself reports for the text.
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    // The length leaves out the terminating zero. The call is expected to fail, so its result is
    // not looked at; the error buffer is what counts, and the code buffer may stay null.
    D3DXAssembleShader(broken, sizeof(broken) - 1, nullptr, nullptr, 0, &code, &errors);
    ASSERT_NE(nullptr, errors);
    // Copied into a string before the buffer is released, since the pointer is only good while the
    // buffer lives.
    const std::string report = static_cast<const char*>(errors->GetBufferPointer());
    errors->Release();
    if (code)
        code->Release();

    // Has to exist before the program is assembled: a message box holds up the calling thread
    // until something closes it.
    harness::MessageBoxWatcher watcher;
    code = AssembleBuiltinProgram(broken);
    EXPECT_EQ(nullptr, code);
    if (code)
        code->Release();
    const std::vector<harness::MessageBoxWatcher::Box> seen = watcher.Seen();
    ASSERT_EQ(1u, seen.size());
    // Widens the report one character at a time, which is enough for plain ASCII text.
    EXPECT_EQ(std::wstring(report.begin(), report.end()), seen[0].text)
        << "the box shows the assembler's text";
    EXPECT_EQ(L"Error", seen[0].caption) << "no caption of its own";
}

class SpriteBrokenProgramTest : public SpriteBlendTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, because the box appears while that runs and the fixture fails
        // a test on boxes it was not told to expect.
        expectedMessageBoxes = 1;
        // Init builds the programs inside the base SetUp, so the broken text for program 2 must be
        // in place first.
        OverrideBuiltinProgramForTests(2, "ps_3_0 frobnicate");
        SpriteBlendTest::SetUp();
        // Takes the override away again so that later tests get the real program. A fatal failure
        // in the base SetUp returns only from that function, so this line is still reached.
        OverrideBuiltinProgramForTests(2, nullptr);
        seen = watcher.Seen();
    }
    std::vector<harness::MessageBoxWatcher::Box> seen;
};

TEST_F(SpriteBrokenProgramTest, InitGoesOnAfterTheBox)
{
    // The fixture's watcher closed the box during Init; it must have been exactly one.
    ASSERT_EQ(1u, seen.size());
    // Mode 0 uses a program that was not overridden, so a correct pixel shows that the one failure
    // did not keep the batcher from finishing its set-up.
    IDirect3DTexture9* texture = MakeTexture(4, 4, {kTexture});
    const D3DCOLOR expected = ToColor(ProgramResult(0, ToRgba(kTexture), ToRgba(kColor)));
    EXPECT_TRUE(ColorNear(DrawOnce(texture, kColor, 0x80), expected));
}

} // namespace
