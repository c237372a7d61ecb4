// Quads written straight into the staging array, against the same quads handed over as
// vertices: the same commands, vertices, flushes and bounds; the display's clip rectangle read
// at every draw; vertices built before a flush that makes room.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "SpriteDevice.h"

using namespace sprites_test;

namespace {

// Runs the same draws through the batcher twice, once with vertices copied from an array and once
// written by a callback into the place the batcher hands out, and compares what the queue holds
// afterwards. DrawQuads picks the entry point, Script feeds it a fixed row of draws, Take copies
// the queue's contents and ExpectSame compares two such copies. Further tests take single rules:
// the clip rectangle, the order of fill and flush, bounds, and refusals. The tests share the fake
// display, so a test that moves the clip puts it back.
class SpriteInPlaceTest : public SpriteDeviceTest {
protected:
    void SetUp() override
    {
        SpriteDeviceTest::SetUp();
        a = MakeTexture(1, 1, {0xFFFFFFFF});
        b = MakeTexture(1, 1, {0xFF0000FF});
        program.pixel.Constants = MakeConstants(1.0f);
    }

    // One quad with the draw's corner values (all different from quad to quad).
    static void Quad(SpriteVertex out[4], int n)
    {
        // Position, colour and the second corner's u2 grow with n, so a quad left out, repeated or
        // out of order shows in the byte comparison. Quad 4, for example, starts at (5, 2) with
        // colour 0xFF000004.
        MakeQuad(out, 1.25f * n, 0.5f * n, 3.0f, 2.0f, 0xFF000000u | static_cast<D3DCOLOR>(n),
                 0.125f, 0.25f, 0.5f, 0.75f);
        out[1].u2 = static_cast<float>(n);
    }

    // Queues quads through DrawQuads (copied) or DrawQuadsInPlace (written in place).
    void DrawQuads(bool inPlace, IDirect3DTexture9* const* stages, int stageCount, int first,
                   int count, uint32_t blend, IShaderPath* shader)
    {
        // The size is clamped before the cast, because -1 turned into size_t would ask for a huge
        // array. The batcher still gets the count as given and has to refuse it itself.
        std::vector<SpriteVertex> quads(static_cast<size_t>(count > 0 ? count : 0) * 4);
        for (int q = 0; q < count; ++q)
            Quad(&quads[static_cast<size_t>(q) * 4], first + q);
        if (!inPlace) {
            batcher->DrawQuads(stages, stageCount, count * 4, quads.data(), blend, shader);
            return;
        }
        // The copying call counts vertices, this one counts quads. The callback copies from an
        // array filled beforehand, so both ways stage the same bytes.
        batcher->DrawQuadsInPlace(stages, stageCount, count, blend, shader,
                                  [&](SpriteVertex* place) {
                                      std::memcpy(place, quads.data(),
                                                  quads.size() * sizeof(SpriteVertex));
                                  });
    }

    // A script of draws that changes every part of the join once.
    void Script(bool inPlace)
    {
        // The script queues 20,116 quads, 80,464 vertices. That is below the 99,996 that fit, so
        // no flush comes in between and Take sees everything.
        IDirect3DTexture9* ab[2] = {a, b};
        IDirect3DTexture9* ba[2] = {b, a};
        IDirect3DTexture9* none[1] = {nullptr};
        int n = 0;
        DrawQuads(inPlace, ab, 2, n, 2, 0x10, nullptr);
        n += 2;
        DrawQuads(inPlace, ab, 1, n++, 1, 0x10, nullptr);      // joins: first texture the same
        DrawQuads(inPlace, ba, 2, n++, 1, 0x10, nullptr);      // opens: another first texture
        DrawQuads(inPlace, ba, 2, n++, 1, 0x11, nullptr);      // opens: another blend word
        DrawQuads(inPlace, none, 1, n++, 1, 0x11, nullptr);    // opens: no texture
        DrawQuads(inPlace, nullptr, 0, n++, 1, 0x11, nullptr); // joins: still no texture
        DrawQuads(inPlace, ab, 2, n++, 1, 0x11, &program);     // opens: a program
        DrawQuads(inPlace, ab, 2, n++, 1, 0x11, &program);     // joins: equal constants
        DrawQuads(inPlace, ab, 2, n++, 1, 0x11, nullptr);      // opens: no program
        display.clip.X = 4;
        DrawQuads(inPlace, ab, 2, n++, 1, 0x11, nullptr);      // opens: the clip moved
        display.clip.MinZ = 0.5f;
        DrawQuads(inPlace, ab, 2, n++, 1, 0x11, nullptr);      // joins: depth range only
        display.clipEnabled = false;
        DrawQuads(inPlace, ab, 2, n++, 1, 0x11, nullptr);      // joins: clipping is no part
        batcher->QueueClear(0, D3DCLEAR_TARGET);
        DrawQuads(inPlace, ab, 2, n, 3, 0x11, nullptr);        // opens after the clear
        n += 3;
        DrawQuads(inPlace, ab, 2, n++, 0, 0x11, nullptr);      // joins with no quads
        DrawQuads(inPlace, ab, 2, n++, -1, 0x11, nullptr);     // refused
        // One command takes 16,384 quads, so the second gets 3,616, and the next 100 bring it to
        // 3,716.
        DrawQuads(inPlace, ab, 2, n, 20000, 0x12, nullptr);    // split in two commands
        n += 20000;
        DrawQuads(inPlace, ab, 2, n, 100, 0x12, nullptr);      // joins the second half
        // The next run must start from the same clip, or its first commands would carry another
        // viewport and the comparison would fail.
        display.clip.X = 0;
        display.clip.MinZ = 0.0f;
        display.clipEnabled = true;
    }

    // A copy by value, since the next BeginBatch empties the queue it was read from. The texture
    // pointers serve for comparison and hold no reference.
    struct Snapshot {
        struct Command {
            int type, first, count;
            uint32_t blend;
            std::vector<IDirect3DTexture9*> textures;
            D3DVIEWPORT9 viewport;
            bool clip;
            // Kept as a yes or no, because a command has its own copy of the constants and the
            // pointers differ between the two runs.
            bool constants;
        };
        std::vector<Command> commands;
        std::vector<SpriteVertex> vertices;
        int primitives = 0;
    };

    Snapshot Take() const
    {
        const SpriteQueue& queue = batcher->Queue();
        Snapshot s;
        for (int i = 0; i < queue.CommandCount(); ++i) {
            const SpriteCommand& c = queue.Command(i);
            s.commands.push_back({c.nType, c.nFirst, c.nCount, c.dwBlend, c.Textures, c.Viewport,
                                  c.bClip, c.PixelEntry.Constants != nullptr});
        }
        s.vertices.assign(queue.StagedVertices(),
                          queue.StagedVertices() + queue.StagedVertexCount());
        s.primitives = queue.QueuedPrimitiveCount();
        return s;
    }

    static void ExpectSame(const Snapshot& copied, const Snapshot& written)
    {
        // Both size checks are fatal: the loop indexes written by the size of copied, and the byte
        // comparison at the end reads that many vertices from both.
        ASSERT_EQ(copied.commands.size(), written.commands.size());
        for (size_t i = 0; i < copied.commands.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "command " << i);
            const auto& c = copied.commands[i];
            const auto& w = written.commands[i];
            EXPECT_EQ(c.type, w.type);
            EXPECT_EQ(c.first, w.first);
            EXPECT_EQ(c.count, w.count);
            EXPECT_EQ(c.blend, w.blend);
            EXPECT_EQ(c.textures, w.textures);
            // D3DVIEWPORT9 is four DWORDs and two floats without padding, so comparing bytes
            // compares the fields, depth range included.
            EXPECT_EQ(0, std::memcmp(&c.viewport, &w.viewport, sizeof c.viewport));
            EXPECT_EQ(c.clip, w.clip);
            EXPECT_EQ(c.constants, w.constants);
        }
        EXPECT_EQ(copied.primitives, written.primitives);
        ASSERT_EQ(copied.vertices.size(), written.vertices.size());
        EXPECT_EQ(0, std::memcmp(copied.vertices.data(), written.vertices.data(),
                                 copied.vertices.size() * sizeof(SpriteVertex)));
    }

    IDirect3DTexture9* a = nullptr;
    IDirect3DTexture9* b = nullptr;
    FakeProgram program;
};

TEST_F(SpriteInPlaceTest, WrittenInPlaceQueuesWhatCopiedQueues)
{
    batcher->BeginBatch();
    Script(false);
    const Snapshot copied = Take();
    // Ten quad commands and one clear. Two equal snapshots would prove little if the script had
    // collapsed into a single command.
    ASSERT_EQ(11u, copied.commands.size()) << "the script changes what it means to";
    batcher->BeginBatch();
    Script(true);
    ExpectSame(copied, Take());
    batcher->BeginBatch();
}

TEST_F(SpriteInPlaceTest, TheClipRectangleIsReadAtEveryDraw)
{
    IDirect3DTexture9* stage[1] = {a};
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "copied");
        batcher->BeginBatch();
        // In order the entries move X, Y, Width, Height and then the depth range. The draw before
        // the loop opens one command and the first four entries one each; the fifth joins, so the
        // last command holds two quads.
        const D3DVIEWPORT9 changes[] = {
            {1, 0, 64, 64, 0.0f, 1.0f}, {1, 2, 64, 64, 0.0f, 1.0f}, {1, 2, 30, 64, 0.0f, 1.0f},
            {1, 2, 30, 20, 0.0f, 1.0f}, {1, 2, 30, 20, 0.5f, 0.5f},
        };
        DrawQuads(inPlace, stage, 1, 0, 1, 0, nullptr);
        for (const D3DVIEWPORT9& clip : changes) {
            display.clip = clip;
            DrawQuads(inPlace, stage, 1, 0, 1, 0, nullptr);
        }
        const SpriteQueue& queue = batcher->Queue();
        ASSERT_EQ(5, queue.CommandCount()) << "four moves of the rectangle, one of depth alone";
        EXPECT_EQ(2, queue.Command(4).nCount);
        EXPECT_EQ(20u, queue.Command(4).Viewport.Height);
        // Put back inside the loop; otherwise the in-place pass would begin on the rectangle the
        // copied pass ended with.
        display.clip = {0, 0, kSize, kSize, 0.0f, 1.0f};
    }
    batcher->BeginBatch();
}

TEST_F(SpriteInPlaceTest, AtTheStagingLimitTheQuadsAreBuiltBeforeTheFlush)
{
    // A callback in the queue moves a value that the next draw reads; the flush that makes room
    // for that draw runs the callback, after the draw has read the value.
    struct Move final : IDisplayCommand {
        float* value = nullptr;
        void Execute() override { *value = 500.0f; }
    } move;
    float x = 7.0f;
    move.value = &x;
    IDirect3DTexture9* stage[1] = {a};
    Frame(0xFF000000, [&] {
        batcher->QueueCallback(&move);
        // 24,999 quads take 99,996 vertices, and four more would reach the array's limit, so the
        // next draw needs a flush.
        DrawQuads(true, stage, 1, 0, 24999, 0x80, nullptr);
        EXPECT_EQ(99996, batcher->Queue().StagedVertexCount());
        int fills = 0;
        // The fill runs once, while x is still 7. Had the flush come first, the quad would lie at
        // 500 to 504, away from the pixel tested at the end.
        batcher->DrawQuadsInPlace(stage, 1, 1, 0x80, nullptr, [&](SpriteVertex* quad) {
            ++fills;
            MakeQuad(quad, x, 0, 4, 4, 0xFF00FF00);
        });
        EXPECT_EQ(1, fills);
        EXPECT_EQ(500.0f, x) << "the flush ran the callback";
        const SpriteQueue& queue = batcher->Queue();
        ASSERT_EQ(1, queue.CommandCount());
        EXPECT_EQ(0, queue.Command(0).nFirst);
        EXPECT_EQ(4, queue.StagedVertexCount());
        EXPECT_EQ(7.0f, queue.StagedVertices()[0].x) << "the quad as it was built before the flush";
    });
    // The quad spans x 7 to 11 and y 0 to 4, so (9, 2) lies inside it.
    EXPECT_TRUE(ColorNear(Pixel(9, 2), 0xFF00FF00));
}

TEST_F(SpriteInPlaceTest, BoundsCoverQuadsWrittenInPlace)
{
    IDirect3DTexture9* stage[1] = {a};
    batcher->BeginBatch();
    batcher->BeginBoundsTracking();
    auto at = [&](float x, float y) {
        batcher->DrawQuadsInPlace(stage, 1, 1, 0, nullptr,
                                  [&](SpriteVertex* quad) { MakeQuad(quad, x, y, 2, 3, 0); });
    };
    at(10.5f, 20.5f);   // opens
    at(-4.0f, 1.0f);    // joins
    SpriteVertex copied[4];
    MakeQuad(copied, 30.0f, 2.0f, 1.0f, 1.0f, 0);
    batcher->DrawQuads(stage, 1, 4, copied, 0, nullptr);   // joins, copied
    const BoundsRect* bounds = batcher->EndBoundsTracking();
    EXPECT_EQ(1, batcher->Queue().CommandCount());
    // Left and top come from the quad at (-4, 1), right from the copied one at 30 + 1, and bottom
    // from the first, 20.5 + 3 = 23.5 cut to 23.
    EXPECT_EQ(-4, bounds->left);
    EXPECT_EQ(1, bounds->top);
    EXPECT_EQ(31, bounds->right);
    EXPECT_EQ(23, bounds->bottom);
    batcher->BeginBatch();
}

TEST_F(SpriteInPlaceTest, RefusedOrDroppedQuadsAreNeverWritten)
{
    IDirect3DTexture9* stage[1] = {a};
    int fills = 0;
    auto draw = [&](int quads) {
        batcher->DrawQuadsInPlace(stage, 1, quads, 0, nullptr, [&](SpriteVertex*) { ++fills; });
    };
    batcher->BeginBatch();
    draw(-1);
    // This many quads would fill the staging array to its full size, and a draw must stay below
    // that.
    draw(SpriteQueue::kMaxVertices / 4);
    draw(0x40000001);   // four times as many vertices wrap round to 4
    EXPECT_EQ(0, batcher->Queue().CommandCount());
    // Without buffers there is nowhere to write, so the draw is dropped and the callback does not
    // run. After CreateBuffers the same draw is filled once.
    batcher->ReleaseBuffers();
    draw(1);
    EXPECT_EQ(0, fills);
    ASSERT_EQ(S_OK, batcher->CreateBuffers());
    draw(1);
    EXPECT_EQ(1, fills);
    batcher->BeginBatch();
}

} // namespace
