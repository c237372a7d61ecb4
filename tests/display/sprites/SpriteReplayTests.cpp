// The replay on the real device: programs applied per command, host callbacks that draw and
// flush, textures kept alive by queued commands, the limits of the buffers, the viewports, and
// the blend word after a reset.
#include <gtest/gtest.h>

#include <d3dx9.h>

#include <functional>

#include "effects/shaderdata/ShaderDefines.h"
#include "SpriteDevice.h"

using namespace sprites_test;

namespace {

// Returns null when assembly fails. The result of CreatePixelShader is not looked at: the pointer
// starts as null and is handed back as it stands, so callers test the pointer. The caller owns the
// returned reference.
IDirect3DPixelShader9* Assemble(IDirect3DDevice9* device, const char* text)
{
    ID3DXBuffer* code = nullptr;
    if (FAILED(D3DXAssembleShader(text, static_cast<UINT>(strlen(text)), nullptr, nullptr, 0,
                                  &code, nullptr)))
        return nullptr;
    IDirect3DPixelShader9* shader = nullptr;
    device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader);
    // The bytecode buffer has its own reference and is no longer needed once the device has built
    // the shader from it.
    code->Release();
    return shader;
}

using harness::RefCount;

// Adds three things to the device fixture: a viewport over the whole target, a white texture whose
// quads show their vertex colour, and a list that owns the assembled shaders.
class SpriteReplayTest : public SpriteDeviceTest {
protected:
    void SetUp() override
    {
        SpriteDeviceTest::SetUp();
        // The display applies the whole target at every reset.
        display.ApplyViewport({0, 0, kSize, kSize, 0.0f, 1.0f});
        // The viewport call above leaves an event of its own. Tests that compare the event list by
        // index, or expect it empty, need it to start from nothing.
        display.events.clear();
        white = MakeTexture(1, 1, {0xFFFFFFFF});
    }
    void TearDown() override
    {
        // The list holds one reference per shader, given back before the base fixture takes down
        // what it set up.
        for (IDirect3DPixelShader9* shader : shaders)
            shader->Release();
        SpriteDeviceTest::TearDown();
    }

    // A failed assembly is returned as null but not stored, so TearDown can release each entry
    // without a check. Tests assert on the pointer before they draw with it.
    IDirect3DPixelShader9* Shader(const char* text)
    {
        IDirect3DPixelShader9* shader = Assemble(device, text);
        if (shader)
            shaders.push_back(shader);
        return shader;
    }

    // A quad of the white texture in the colour, replacing the target's pixels.
    void Fill(float x, float y, float width, float height, D3DCOLOR color,
              IShaderPath* program = nullptr, uint32_t blend = 0x80)
    {
        // The array dies when Fill returns, while the replay usually comes later. The tests
        // therefore rely on DrawQuads staging its own copy of the vertices.
        SpriteVertex quad[4];
        MakeQuad(quad, x, y, width, height, color);
        batcher->DrawQuads(&white, 1, 4, quad, blend, program);
    }

    IDirect3DTexture9* white = nullptr;
    std::vector<IDirect3DPixelShader9*> shaders;
};

// --- life cycle ---------------------------------------------------------------------------------

TEST_F(SpriteReplayTest, InitRefusesAMissingDeviceOrDisplayAndKeepsNothing)
{
    SpriteRender fresh;
    EXPECT_EQ(E_FAIL, fresh.Init(nullptr, static_cast<ISpriteDisplay*>(&display)));
    // The casts choose between the two Init overloads, one per display type, so that both are
    // tried with a null display.
    EXPECT_EQ(E_FAIL, fresh.Init(device, static_cast<ISpriteDisplay*>(nullptr)));
    EXPECT_EQ(E_FAIL, fresh.Init(device, static_cast<CDisplayD3D9*>(nullptr)));
    // The two calls before this one passed a real device, so a failure here shows that a refused
    // Init does not hold on to it.
    EXPECT_EQ(E_FAIL, fresh.CreateBuffers()) << "no device was kept";
    EXPECT_FALSE(fresh.HasBuffers());
    // Without buffers everything is dropped and nothing reaches a device.
    SpriteVertex quad[4];
    MakeQuad(quad, 0, 0, kSize, kSize, 0xFFFFFFFF);
    fresh.DrawQuads(&white, 1, 4, quad, 0, nullptr);
    fresh.DrawLine(0, 0, 1, 1, 0xFFFFFFFF);
    fresh.QueueClear(0, D3DCLEAR_TARGET);
    EXPECT_EQ(0, fresh.Flush());
    EXPECT_EQ(0, fresh.DrawCallCount());
    // One reference is the fixture's own. A dropped draw that had still taken the texture would
    // make it two.
    EXPECT_EQ(1u, RefCount(white));
}

TEST_F(SpriteReplayTest, InitSetsTheTextureFactorAndLightingOff)
{
    // Both states are first set to values that differ from the expected ones, so the checks below
    // cannot pass on what an earlier Init left in the device.
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    SpriteRender second;
    ASSERT_EQ(S_OK, second.Init(device, static_cast<ISpriteDisplay*>(&display)));
    DWORD factor = 0;
    DWORD lighting = 0;
    device->GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(0x7F7F7F7Fu, factor);
    EXPECT_EQ(static_cast<DWORD>(FALSE), lighting);
    EXPECT_TRUE(second.IsShaderModel3());
    second.ReleaseShaders();
}

// --- programs -----------------------------------------------------------------------------------

TEST_F(SpriteReplayTest, AProgramReplacesTheBuiltInOnesForItsOwnCommand)
{
    CShaderDefines defines;
    // The declared range 0 to 15 covers the value 7 that the draws below produce from the blend
    // word 0x87.
    defines.Add(L"BLENDMODE", 0, 15);
    defines.Layout();
    RecordingShader pixel, vertex;
    pixel.device = device;
    // The shader writes the constant (0, 1, 0, 1), opaque green, and ignores the vertex colour.
    // The quads are queued in red, so a green pixel proves that the program ran and a red one that
    // the built-in one did.
    pixel.pixelShader = Shader("ps_3_0 def c0, 0, 1, 0, 1 mov oC0, c0");
    ASSERT_NE(nullptr, pixel.pixelShader);
    FakeProgram program;
    // The two stages get different constants, 1 and 5, so a mix-up between the pixel and the
    // vertex block would show in the recorded calls.
    program.pixel = {0, &defines, &pixel, MakeConstants(1.0f)};
    program.vertex = {0, nullptr, &vertex, MakeConstants(5.0f)};

    Frame(0xFF000000, [&] {
        Fill(0, 0, 32, 32, 0xFFFF0000, &program, 0x87);
        const float two[4] = {2, 2, 2, 2};
        // The program's block is overwritten while the first draw is still queued. If commands
        // shared the block, both recorded calls would read 2 instead of 1 and 2.
        program.pixel.Constants->Set(0, two);
        Fill(32, 0, 32, 32, 0xFFFF0000, &program, 0x87);
        Fill(0, 32, 64, 32, 0xFFFF0000);
    });
    EXPECT_TRUE(ColorNear(Pixel(16, 16), 0xFF00FF00));
    EXPECT_TRUE(ColorNear(Pixel(48, 16), 0xFF00FF00));
    EXPECT_TRUE(ColorNear(Pixel(32, 48), 0xFFFF0000)) << "the built-in programs come back";

    ASSERT_EQ(2u, pixel.calls.size());
    EXPECT_EQ(7, pixel.calls[0].blendMode) << "BLENDMODE is the draw's blend mode";
    EXPECT_EQ(1.0f, pixel.calls[0].constant) << "replayed with the constants it was queued with";
    EXPECT_EQ(2.0f, pixel.calls[1].constant);
    // The replay passes a block of its own, not the program's, which is what lets the first
    // command keep its value 1.
    EXPECT_NE(program.pixel.Constants, pixel.calls[0].constants);
    ASSERT_EQ(2u, vertex.calls.size());
    EXPECT_EQ(5.0f, vertex.calls[0].constant);
}

TEST_F(SpriteReplayTest, EveryTextureGoesToItsStage)
{
    IDirect3DTexture9* red = MakeTexture(1, 1, {0xFFFF0000});
    IDirect3DTexture9* blue = MakeTexture(1, 1, {0xFF0000FF});
    RecordingShader stageOne;
    stageOne.device = device;
    // The shader samples stage 1 alone, so the result is blue if the second texture reached its
    // stage and red if the first one landed there.
    stageOne.pixelShader = Shader("ps_3_0 dcl_texcoord1 v0.xy dcl_2d s1 texld oC0, v0, s1");
    ASSERT_NE(nullptr, stageOne.pixelShader);
    FakeProgram program;
    program.pixel.Shader = &stageOne;

    Frame(0xFF000000, [&] {
        SpriteVertex quad[4];
        MakeQuad(quad, 0, 0, kSize, kSize, 0xFFFFFFFF);
        // The shader reads the second pair of texture coordinates, so it is given the values of
        // the first pair.
        for (SpriteVertex& v : quad) {
            v.u1 = v.u0;
            v.v1 = v.v0;
        }
        IDirect3DTexture9* stages[2] = {red, blue};
        batcher->DrawQuads(stages, 2, 4, quad, 0x80, &program);
    });
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0xFF0000FF));
    IDirect3DBaseTexture9* bound = nullptr;
    // GetTexture adds a reference to whatever it returns, hence the Release below when the stage
    // turns out not to be empty.
    device->GetTexture(1, &bound);
    EXPECT_EQ(nullptr, bound) << "stages are emptied after their command";
    if (bound)
        bound->Release();
}

TEST_F(SpriteReplayTest, AStageTheCommandDoesNotUseHoldsNoTexture)
{
    // Two commands with the same program reading stage 1: the first binds two textures, the
    // second one only; its stage 1 must not show the first command's texture.
    IDirect3DTexture9* red = MakeTexture(1, 1, {0xFFFF0000});
    IDirect3DTexture9* blue = MakeTexture(1, 1, {0xFF0000FF});
    RecordingShader stageOne;
    stageOne.device = device;
    stageOne.pixelShader = Shader("ps_3_0 dcl_texcoord1 v0.xy dcl_2d s1 texld oC0, v0, s1");
    ASSERT_NE(nullptr, stageOne.pixelShader);
    FakeProgram program;
    program.pixel.Shader = &stageOne;

    Frame(0xFFFFFFFF, [&] {
        SpriteVertex quad[4];
        // The left half is the control: with two textures bound, stage 1 gives blue there. The
        // right half then draws with blue on stage 0 and nothing for stage 1.
        MakeQuad(quad, 0, 0, 32, kSize, 0xFFFFFFFF);
        IDirect3DTexture9* both[2] = {red, blue};
        batcher->DrawQuads(both, 2, 4, quad, 0x80, &program);
        MakeQuad(quad, 32, 0, 32, kSize, 0xFFFFFFFF);
        batcher->DrawQuads(&blue, 1, 4, quad, 0x81, &program);
    });
    ASSERT_EQ(2u, stageOne.calls.size());
    EXPECT_TRUE(ColorNear(Pixel(16, 32), 0xFF0000FF));
    // Setting the alpha bits on the pixel read back leaves the comparison to the colour. Blue on
    // the right half could only come from the stage 1 binding of the first command.
    EXPECT_NE(0xFF0000FFu, Pixel(48, 32) | 0xFF000000) << "stage 1 kept the earlier texture";
}

// --- callbacks ----------------------------------------------------------------------------------

struct DrawingCallback final : IDisplayCommand {
    SpriteReplayTest* test = nullptr;
    // A plain function pointer, so the lambdas given to it capture nothing and reach the test and
    // the nested callback through self.
    void (*body)(DrawingCallback& self) = nullptr;
    int executed = 0;
    IDisplayCommand* nested = nullptr;
    void Execute() override
    {
        // Counted before the body runs and also without a body, so a bare callback still shows
        // whether the replay reached it.
        ++executed;
        if (body)
            body(*this);
    }
};

// Opens Fill, the batcher and the reset to the callbacks. A lambda in a test body belongs to a
// class derived from this one, and C++ refuses it protected members reached through a pointer to
// the base, so these must be public.
class SpriteCallbackTest : public SpriteReplayTest {
public:
    using SpriteReplayTest::Fill;
    SpriteRender* Batcher() { return batcher.get(); }
    void ResetBuffers() { SimulateReset(); }
};

TEST_F(SpriteCallbackTest, ACallbackThatDrawsAndFlushesIsReplayedInPlace)
{
    DrawingCallback inner;
    inner.test = this;
    inner.body = [](DrawingCallback& self) {
        // The downcast is valid because the test stores its own this pointer in the callback, and
        // the test class derives from SpriteCallbackTest.
        static_cast<SpriteCallbackTest*>(self.test)->Fill(0, 32, 32, 32, 0xFFFFFF00);
    };
    DrawingCallback outer;
    outer.test = this;
    outer.nested = &inner;
    outer.body = [](DrawingCallback& self) {
        auto* test = static_cast<SpriteCallbackTest*>(self.test);
        test->Fill(0, 0, 64, 32, 0xFF00FF00);         // over the red quad queued before
        // Queued while the replay is already running. Inner has to run within this same replay, as
        // nothing else in the test would start it.
        test->Batcher()->QueueCallback(self.nested);
        test->Batcher()->Flush();                      // the running replay is the flush
    };

    Frame(0xFF000000, [&] {
        Fill(0, 0, 64, 32, 0xFFFF0000);
        batcher->QueueCallback(&outer);
        Fill(32, 0, 32, 64, 0xFF0000FF);              // over the callback's quads
    });
    EXPECT_EQ(1, outer.executed);
    EXPECT_EQ(1, inner.executed);
    // The three pixels trace the order. At (16,16) red is covered by green; at (48,16) red, then
    // green, then blue; at (16,48) nothing but the nested callback draws, so yellow proves that it
    // ran.
    EXPECT_TRUE(ColorNear(Pixel(16, 16), 0xFF00FF00)) << "the callback's draw follows the red";
    EXPECT_TRUE(ColorNear(Pixel(48, 16), 0xFF0000FF)) << "the blue quad follows the callback";
    EXPECT_TRUE(ColorNear(Pixel(16, 48), 0xFFFFFF00)) << "a callback queued by a callback";
    EXPECT_EQ(0, batcher->Queue().CommandCount());
}

TEST_F(SpriteCallbackTest, ACallbackThatDropsTheQueueEndsTheReplay)
{
    struct Case {
        const char* what;
        void (*body)(DrawingCallback& self);
    } cases[] = {
        {"a new batch",
         [](DrawingCallback& self) {
             static_cast<SpriteCallbackTest*>(self.test)->Batcher()->BeginBatch();
         }},
        {"a reset",
         [](DrawingCallback& self) { static_cast<SpriteCallbackTest*>(self.test)->ResetBuffers(); }},
    };
    IDirect3DTexture9* red = MakeTexture(1, 1, {0xFFFF0000});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        DrawingCallback callback;
        callback.test = this;
        callback.body = test.body;
        // The count is taken anew in each round and compared relatively, so a reference leaked in
        // the first case shows up there and does not distort the second.
        const ULONG before = RefCount(red);
        Frame(0xFF000000, [&] {
            Fill(0, 0, 32, 64, 0xFF00FF00);
            batcher->QueueCallback(&callback);
            SpriteVertex quad[4];
            MakeQuad(quad, 32, 0, 32, 64, 0xFFFFFFFF);
            // This draw waits behind the callback and is the one that must vanish. Its texture
            // reference is the measure: one more while queued, back to the start once the queue is
            // dropped.
            batcher->DrawQuads(&red, 1, 4, quad, 0x81, nullptr);
            EXPECT_EQ(before + 1, RefCount(red));
        });
        EXPECT_EQ(1, callback.executed);
        EXPECT_TRUE(ColorNear(Pixel(16, 32), 0xFF00FF00)) << "drawn before the callback";
        EXPECT_TRUE(ColorNear(Pixel(48, 32), 0xFF000000)) << "dropped with the queue";
        EXPECT_EQ(before, RefCount(red)) << "the dropped command gave its texture back";

        // The batcher goes on as before.
        Frame(0xFF000000, [&] { Fill(0, 0, 64, 64, 0xFF0000FF); });
        EXPECT_TRUE(ColorNear(Pixel(48, 32), 0xFF0000FF));
    }
}

// --- a callback that fills the queue -----------------------------------------------------------

struct LambdaCallback final : IDisplayCommand {
    // Unlike DrawingCallback, the body may capture, so it can use the test's locals and protected
    // members directly.
    std::function<void()> body;
    int executed = 0;
    void Execute() override
    {
        ++executed;
        if (body)
            body();
    }
};

// Quads that cover no pixel, the last one visible when asked: `quads` quads in one draw.
std::vector<SpriteVertex> HiddenQuads(int quads, float x = 0, float y = 0, float size = 0,
                                      D3DCOLOR last = 0)
{
    // The vertices are copies of one value, so the four corners of each quad coincide and the quad
    // has no area. It still takes up four places in the staging array.
    std::vector<SpriteVertex> vertices(static_cast<size_t>(quads) * 4, SpriteVertex());
    // A size above zero overwrites the last four vertices, so it needs at least one quad in the
    // list.
    if (size > 0)
        MakeQuad(&vertices[vertices.size() - 4], x, y, size, size, last);
    return vertices;
}

// Vertices that leave the staging array one quad short of full once a quad is queued first.
constexpr int kQuadsToFillAfterOne = (SpriteQueue::kMaxVertices - 8) / 4;

class SpriteFullQueueTest : public SpriteReplayTest {
protected:
    // Uses the same texture and blend word as a default Fill, so filling the staging array brings
    // in no other drawing state.
    void DrawHidden(const std::vector<SpriteVertex>& vertices)
    {
        batcher->DrawQuads(&white, 1, static_cast<int>(vertices.size()), vertices.data(), 0x80,
                           nullptr);
    }
};

TEST_F(SpriteFullQueueTest, ACallbackDrawingBehindAFullQueueReachesThePixels)
{
    // With a limit of M vertices these quads take M - 8. The fill queued before them adds 4,
    // giving M - 4, and another quad would reach M, which already counts as full.
    const std::vector<SpriteVertex> hidden = HiddenQuads(kQuadsToFillAfterOne);
    LambdaCallback callback;
    callback.body = [&] {
        EXPECT_GE(batcher->Queue().StagedVertexCount() + 4, SpriteQueue::kMaxVertices)
            << "the queue has no room for the callback's quad";
        // Room has to be made in the middle of the replay, when the staging array still counts the
        // vertices of the frame's own draws.
        Fill(0, 0, 32, 64, 0xFF00FF00);
    };
    Frame(0xFF000000, [&] {
        Fill(0, 0, 64, 64, 0xFFFF0000);
        DrawHidden(hidden);
        batcher->QueueCallback(&callback);
    });
    EXPECT_EQ(1, callback.executed);
    EXPECT_TRUE(ColorNear(Pixel(16, 32), 0xFF00FF00)) << "the callback's quad was dropped";
    EXPECT_TRUE(ColorNear(Pixel(48, 32), 0xFFFF0000));
    EXPECT_EQ(0, batcher->Queue().CommandCount());
}

TEST_F(SpriteFullQueueTest, CommandsWaitingBehindTheCallbackKeepTheirTurn)
{
    IDirect3DTexture9* red = MakeTexture(1, 1, {0xFFFF0000});
    const ULONG before = RefCount(red);
    const std::vector<SpriteVertex> hidden = HiddenQuads(kQuadsToFillAfterOne);
    LambdaCallback callback;
    callback.body = [&] {
        Fill(0, 0, 64, 64, 0xFF00FF00);
        Fill(0, 0, 64, 16, 0xFF0000FF);   // the callback's own draws keep their order too
    };
    Frame(0xFF000000, [&] {
        // The callback goes first, so the red quad and the hidden ones are still waiting when it
        // draws: 4 + (M - 8) = M - 4 vertices are staged, and there is no room for its first quad.
        batcher->QueueCallback(&callback);
        SpriteVertex quad[4];
        MakeQuad(quad, 32, 0, 32, 64, 0xFFFFFFFF);   // after the callback, over its right half
        batcher->DrawQuads(&red, 1, 4, quad, 0x81, nullptr);
        DrawHidden(hidden);
    });
    EXPECT_EQ(1, callback.executed);
    // The left half shows the callback's own order: green at row 32, blue over it at row 8. The
    // right half must be red at both rows, as the waiting quad covers green and blue alike.
    EXPECT_TRUE(ColorNear(Pixel(16, 32), 0xFF00FF00)) << "the callback's quad was dropped";
    EXPECT_TRUE(ColorNear(Pixel(16, 8), 0xFF0000FF));
    EXPECT_TRUE(ColorNear(Pixel(48, 32), 0xFFFF0000)) << "the waiting quad lost its turn";
    EXPECT_TRUE(ColorNear(Pixel(48, 8), 0xFFFF0000));
    EXPECT_EQ(before, RefCount(red)) << "the set-aside command gave its texture back";
}

TEST_F(SpriteFullQueueTest, ACallbackMayDrawMoreThanTheQueueHolds)
{
    // The callback's second draw fills the staging array by itself; its last quad is blue.
    const std::vector<SpriteVertex> batch =
        HiddenQuads((SpriteQueue::kMaxVertices - 4) / 4, 32, 32, 32, 0xFF0000FF);
    LambdaCallback callback;
    callback.body = [&] {
        Fill(0, 0, 64, 64, 0xFFFF0000);
        // The batch has M - 4 vertices. Together with the 4 of the red fill it reaches the limit,
        // and the green fill after it reaches the limit again, so room must be made more than once
        // within one callback.
        DrawHidden(batch);
        Fill(0, 0, 32, 64, 0xFF00FF00);
    };
    Frame(0xFF000000, [&] {
        Fill(0, 0, 64, 64, 0xFF202020);
        batcher->QueueCallback(&callback);
        // Waits behind the callback through each of those steps and must still come last, over the
        // green left half.
        Fill(0, 48, 16, 16, 0xFFFFFFFF);
    });
    EXPECT_EQ(1, callback.executed);
    EXPECT_TRUE(ColorNear(Pixel(16, 32), 0xFF00FF00));
    EXPECT_TRUE(ColorNear(Pixel(48, 16), 0xFFFF0000));
    EXPECT_TRUE(ColorNear(Pixel(48, 48), 0xFF0000FF)) << "the full batch was dropped";
    EXPECT_TRUE(ColorNear(Pixel(8, 56), 0xFFFFFFFF)) << "what followed the callback";
}

TEST_F(SpriteFullQueueTest, ACallbackMayQueueMoreCommandsThanTheArrayHolds)
{
    LambdaCallback counter;
    LambdaCallback callback;
    callback.body = [&] {
        // The loop includes its bound, so it queues one callback more than the array holds and at
        // least one flush has to happen inside the running callback.
        for (int i = 0; i <= SpriteQueue::kMaxCommands; ++i)
            batcher->QueueCallback(&counter);
        Fill(0, 0, 64, 64, 0xFF00FF00);
    };
    Frame(0xFF000000, [&] { batcher->QueueCallback(&callback); });
    EXPECT_EQ(SpriteQueue::kMaxCommands + 1, counter.executed);
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0xFF00FF00));
}

TEST_F(SpriteFullQueueTest, WhatWasSetAsideGoesWithTheQueue)
{
    struct Case {
        const char* what;
        // The cases use the fixture's protected members and therefore capture, which the plain
        // function pointer of the earlier test could not do.
        std::function<void()> drop;
    } cases[] = {
        {"a new batch", [&] { batcher->BeginBatch(); }},
        {"a reset", [&] { SimulateReset(); }},
    };
    IDirect3DTexture9* red = MakeTexture(1, 1, {0xFFFF0000});
    const std::vector<SpriteVertex> hidden = HiddenQuads(kQuadsToFillAfterOne);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const ULONG before = RefCount(red);
        LambdaCallback callback;
        callback.body = [&] {
            Fill(0, 0, 32, 64, 0xFF00FF00);   // sets the waiting commands aside
            EXPECT_EQ(before + 1, RefCount(red)) << "the set-aside command holds its texture";
            // Dropped after the fill has moved the waiting commands out of the queue, so their
            // references must be found there as well. The check that follows runs inside the
            // callback: waiting for the end of the replay would be too late.
            test.drop();
            EXPECT_EQ(before, RefCount(red)) << "given back at once";
        };
        Frame(0xFF000000, [&] {
            batcher->QueueCallback(&callback);
            SpriteVertex quad[4];
            MakeQuad(quad, 32, 0, 32, 64, 0xFFFFFFFF);
            batcher->DrawQuads(&red, 1, 4, quad, 0x81, nullptr);
            // Without these vertices the callback's quad would fit, nothing would be set aside,
            // and the test would not reach the case it is about.
            DrawHidden(hidden);
        });
        EXPECT_EQ(1, callback.executed);
        EXPECT_TRUE(ColorNear(Pixel(48, 32), 0xFF000000)) << "dropped with the queue";
        EXPECT_EQ(before, RefCount(red));

        Frame(0xFF000000, [&] { Fill(0, 0, 64, 64, 0xFF0000FF); });
        EXPECT_TRUE(ColorNear(Pixel(48, 32), 0xFF0000FF)) << "the batcher goes on";
    }
}

TEST_F(SpriteReplayTest, ANullCallbackDoesNothing)
{
    Frame(0xFF000000, [&] {
        batcher->QueueCallback(nullptr);
        // A draw behind the null shows that the rest of the queue is still replayed.
        Fill(0, 0, 64, 64, 0xFF00FF00);
    });
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0xFF00FF00));
}

// --- texture lifetime ---------------------------------------------------------------------------

TEST_F(SpriteReplayTest, AQueuedDrawKeepsATextureTheCallerReleased)
{
    IDirect3DTexture9* red = MakeTexture(1, 1, {0xFFFF0000});
    // MakeTexture has just put the texture last in the list. Taking it out keeps the fixture from
    // releasing it a second time, so this must follow directly on the creation.
    textures.pop_back();   // the test gives its only reference away below
    Frame(0xFF000000, [&] {
        SpriteVertex quad[4];
        MakeQuad(quad, 0, 0, kSize, kSize, 0xFFFFFFFF);
        batcher->DrawQuads(&red, 1, 4, quad, 0x81, nullptr);
        // Release returns the references left, here the command's one. Once the frame has been
        // replayed that one is gone too, so the pointer must not be used after it.
        EXPECT_EQ(1u, red->Release()) << "the queued command holds the texture";
    });
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0xFFFF0000));
}

TEST_F(SpriteReplayTest, DroppedAndReplayedCommandsGiveTheirTexturesBack)
{
    IDirect3DTexture9* red = MakeTexture(1, 1, {0xFFFF0000});
    SpriteVertex quad[4];
    MakeQuad(quad, 0, 0, kSize, kSize, 0xFFFFFFFF);
    // The scene and the batches are driven by hand because the counts are read between the steps.
    device->BeginScene();
    batcher->BeginBatch();
    batcher->DrawQuads(&red, 1, 4, quad, 0x81, nullptr);
    // A different blend word keeps this draw from joining the one before it. Two commands hold one
    // reference each, which with the fixture's own makes 3.
    batcher->DrawQuads(&red, 1, 4, quad, 0x31, nullptr);
    EXPECT_EQ(3u, RefCount(red));
    batcher->BeginBatch();
    EXPECT_EQ(1u, RefCount(red)) << "a new batch drops them";
    batcher->DrawQuads(&red, 1, 4, quad, 0x81, nullptr);
    batcher->Flush();
    EXPECT_EQ(1u, RefCount(red)) << "a replay gives them back";
    batcher->DrawQuads(&red, 1, 4, quad, 0x81, nullptr);
    batcher->ReleaseBuffers();
    EXPECT_EQ(1u, RefCount(red)) << "so does a device loss";
    device->EndScene();
    ASSERT_EQ(S_OK, batcher->CreateBuffers());
}

// --- limits -------------------------------------------------------------------------------------

TEST_F(SpriteReplayTest, ADrawThatReachesTheVertexLimitFlushesFirst)
{
    // 24,999 invisible quads, then a visible one.
    std::vector<SpriteVertex> hidden(24999 * 4);
    for (SpriteVertex& v : hidden)
        v = SpriteVertex();
    Frame(0xFF000000, [&] {
        batcher->DrawQuads(&white, 1, static_cast<int>(hidden.size()), hidden.data(), 0x80,
                           nullptr);
        // Read after the hidden quads are queued but before the fill that pushes them out: 99,996
        // vertices are staged and 4 more make 100,000.
        const int before = batcher->DrawCallCount();
        Fill(0, 0, 64, 64, 0xFF00FF00);
        // One flush, yet two draw calls: a command holds at most 16,384 quads, so 24,999 are split
        // into 16,384 and 8,615.
        EXPECT_EQ(before + 2, batcher->DrawCallCount()) << "the staged quads went first";
        ASSERT_EQ(1, batcher->Queue().CommandCount());
        // The fill starts at vertex 0, so the flush has also rewound the staging array.
        EXPECT_EQ(0, batcher->Queue().Command(0).nFirst);
    });
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0xFF00FF00));
}

TEST_F(SpriteReplayTest, QuadsPastSixteenBitIndicesAreDrawn)
{
    // One batch whose last quad lies past index 65,535: 16,384 invisible quads before it.
    std::vector<SpriteVertex> vertices((SpriteQueue::kMaxQuadsPerCommand + 1) * 4);
    for (SpriteVertex& v : vertices)
        v = SpriteVertex();
    // The first vertex of this quad is 16,384 * 4 = 65,536, one past the largest 16-bit index. An
    // index that wrapped would point back at vertex 0 and draw an invisible quad, leaving the
    // target black.
    MakeQuad(&vertices[vertices.size() - 4], 0, 0, kSize, kSize, 0xFF00FF00);
    Frame(0xFF000000, [&] {
        batcher->DrawQuads(&white, 1, static_cast<int>(vertices.size()), vertices.data(), 0x80,
                           nullptr);
    });
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0xFF00FF00));
}

TEST_F(SpriteReplayTest, AFullCommandArrayFlushesInsteadOfOverflowing)
{
    struct Counter final : IDisplayCommand {
        int executed = 0;
        void Execute() override { ++executed; }
    } counter;
    Frame(0xFF000000, [&] {
        for (int i = 0; i < SpriteQueue::kMaxCommands; ++i)
            batcher->QueueCallback(&counter);
        // Exactly full is still allowed; it is the next command that forces the flush.
        EXPECT_EQ(0, counter.executed);
        Fill(0, 0, 64, 64, 0xFF00FF00);
        EXPECT_EQ(SpriteQueue::kMaxCommands, counter.executed) << "the full array went first";
        batcher->QueueCallback(&counter);
        // The fill and this callback, both queued after the flush, are what the array now holds.
        ASSERT_EQ(2, batcher->Queue().CommandCount());
    });
    EXPECT_EQ(SpriteQueue::kMaxCommands + 1, counter.executed);
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0xFF00FF00));
}

TEST_F(SpriteReplayTest, DrawsWhileTheBuffersAreReleasedAreDropped)
{
    DrawingCallback callback;
    batcher->ReleaseBuffers();
    EXPECT_FALSE(batcher->HasBuffers());
    device->BeginScene();
    batcher->BeginBatch();
    Fill(0, 0, 64, 64, 0xFF00FF00);
    batcher->DrawLine(0, 10.25f, 64, 10.25f, 0xFFFF0000);
    // The vertex pointer is null on purpose: the draw must be dropped before its vertices are
    // read.
    batcher->DrawTriangles(white, 3, nullptr, 0x80, nullptr);
    batcher->QueueCallback(&callback);
    batcher->QueueClear(0xFFFFFFFF, D3DCLEAR_TARGET);
    batcher->QueueSetRenderTarget(3);
    batcher->Flush();
    device->EndScene();
    EXPECT_EQ(0, callback.executed);
    // The list was emptied in SetUp, so an entry here could only be the clear or the target switch
    // getting through to the display.
    EXPECT_TRUE(display.events.empty());
    EXPECT_EQ(1u, RefCount(white));

    ASSERT_EQ(S_OK, batcher->CreateBuffers());
    Frame(0xFF000000, [&] { Fill(0, 0, 64, 64, 0xFF00FF00); });
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0xFF00FF00));
}

TEST_F(SpriteReplayTest, JoinedDrawsAreOneDrawCall)
{
    Frame(0xFF000000, [&] {
        const int before = batcher->DrawCallCount();
        Fill(0, 0, 32, 64, 0xFF00FF00);
        Fill(32, 0, 32, 64, 0xFF0000FF);
        // Flushed inside the frame so that the counter can be compared at once. The two fills
        // share texture, program and blend word, which is what lets them become one call.
        batcher->Flush();
        EXPECT_EQ(before + 1, batcher->DrawCallCount());
    });
    EXPECT_TRUE(ColorNear(Pixel(16, 32), 0xFF00FF00));
    EXPECT_TRUE(ColorNear(Pixel(48, 32), 0xFF0000FF));
}

// --- the blend word across a reset --------------------------------------------------------------

TEST_F(SpriteReplayTest, AdditiveDrawingStaysAdditiveAfterAReset)
{
    // Colour 0x40 with alpha 0x80 tells the modes apart. Added to the background 0x20 it gives
    // 0x60, while ordinary alpha blending would give about half of each, 0x20 + 0x10 = 0x30.
    IDirect3DTexture9* grey = MakeTexture(1, 1, {0x80404040});
    auto drawAdditive = [&] {
        Frame(0xFF202020, [&] {
            SpriteVertex quad[4];
            MakeQuad(quad, 0, 0, kSize, kSize, 0xFFFFFFFF);
            batcher->DrawQuads(&grey, 1, 4, quad, 0x31, nullptr);
        });
        // The target's alpha is masked off, as the test is about the colour sum.
        return Pixel(32, 32) & 0x00FFFFFF;
    };
    EXPECT_TRUE(ColorNear(drawAdditive(), 0x606060));
    SimulateReset();
    EXPECT_TRUE(ColorNear(drawAdditive(), 0x606060)) << "the reset brought alpha blending back";
}

// --- lines, viewports and the display's commands ------------------------------------------------

TEST_F(SpriteReplayTest, LinesAreDrawnInTheirColour)
{
    Frame(0xFF000000, [&] {
        Fill(0, 40, 64, 24, 0xFF0000FF);   // a textured draw before the line
        batcher->DrawLine(0, 10.25f, 64, 10.25f, 0xFFFF0000);
        batcher->DrawLine(20.25f, 20, 20.25f, 30, 0xFF00FF00);
    });
    EXPECT_TRUE(ColorNear(Pixel(32, 10), 0xFFFF0000));
    EXPECT_TRUE(ColorNear(Pixel(20, 25), 0xFF00FF00));
    // Row 16 lies between the horizontal line and the fill that starts at row 40, and column 32 is
    // away from the vertical line, so the background must be untouched.
    EXPECT_TRUE(ColorNear(Pixel(32, 16), 0xFF000000));
    EXPECT_TRUE(ColorNear(Pixel(32, 50), 0xFF0000FF));
}

TEST_F(SpriteReplayTest, EachCommandIsClippedToItsSnapshot)
{
    Frame(0xFF000000, [&] {
        // The clip changes between draws that are replayed later. If the replay read it at the
        // flush, each fill would be cut to the last one, the lower right quarter, and the green
        // would be lost.
        display.clip = {0, 0, 32, 64, 0.0f, 1.0f};
        Fill(0, 0, 64, 32, 0xFF00FF00);
        display.clip = {0, 0, 0, 64, 0.0f, 1.0f};      // an empty clip draws nothing
        Fill(0, 0, 64, 64, 0xFFFF0000);
        display.clip = {32, 32, 32, 32, 0.0f, 1.0f};
        Fill(0, 0, 64, 64, 0xFF0000FF);
    });
    // The first fill covers the upper half and its clip the left half, leaving the upper left
    // quarter green. At (48,16) the clip cut it off, at (16,48) it never reached, and the third
    // fill shows in its own clip alone.
    EXPECT_TRUE(ColorNear(Pixel(16, 16), 0xFF00FF00));
    EXPECT_TRUE(ColorNear(Pixel(48, 16), 0xFF000000));
    EXPECT_TRUE(ColorNear(Pixel(16, 48), 0xFF000000));
    EXPECT_TRUE(ColorNear(Pixel(48, 48), 0xFF0000FF));
}

TEST_F(SpriteReplayTest, WithClippingOffTheDeviceKeepsItsViewport)
{
    display.clipEnabled = false;
    // A clip of the left half is still set, so green at (48,32), outside it, shows that it was
    // ignored.
    display.clip = {0, 0, 32, 64, 0.0f, 1.0f};
    Frame(0xFF000000, [&] { Fill(0, 0, 64, 64, 0xFF00FF00); });
    EXPECT_TRUE(ColorNear(Pixel(48, 32), 0xFF00FF00));
    for (const FakeSpriteDisplay::Event& event : display.events)
        EXPECT_NE(FakeSpriteDisplay::Event::ApplyViewport, event.kind);
}

TEST_F(SpriteReplayTest, ClearsAndSwitchesGoToTheDisplayInOrder)
{
    Frame(0xFF000000, [&] {
        batcher->QueueClear(0xFF112233, D3DCLEAR_TARGET);
        batcher->QueueClear(0xFF445566, D3DCLEAR_TARGET);   // dropped: right after a clear
        Fill(0, 0, 32, 64, 0xFF00FF00);
        batcher->QueueSetRenderTarget(5);
        // Not dropped like the second clear, because the target switch stands between this one and
        // the last draw or clear.
        batcher->QueueClear(0xFF778899, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        Fill(32, 0, 32, 64, 0xFF0000FF);
    });
    using Event = FakeSpriteDisplay::Event;
    // The expected list is clear, viewport, switch, clear, viewport. The length is asserted
    // because the checks below index up to entry 4.
    ASSERT_EQ(5u, display.events.size());
    EXPECT_EQ(Event::Clear, display.events[0].kind);
    EXPECT_EQ(0xFF112233u, display.events[0].a);
    EXPECT_EQ(static_cast<uint32_t>(D3DCLEAR_TARGET), display.events[0].b);
    EXPECT_EQ(Event::ApplyViewport, display.events[1].kind);
    EXPECT_EQ(Event::SetRenderTarget, display.events[2].kind);
    EXPECT_EQ(5u, display.events[2].a);
    EXPECT_EQ(Event::Clear, display.events[3].kind);
    EXPECT_EQ(0xFF778899u, display.events[3].a);
    EXPECT_EQ(static_cast<uint32_t>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), display.events[3].b);
    // After a switch the next clipped draw sets its viewport again: the device has reset it.
    EXPECT_EQ(Event::ApplyViewport, display.events[4].kind);
    // The second clear wiped the green quad; the blue one came after it.
    EXPECT_TRUE(ColorNear(Pixel(16, 32), 0xFF778899));
    EXPECT_TRUE(ColorNear(Pixel(48, 32), 0xFF0000FF));
}

} // namespace
