// The batcher's staging and join rule, on the queue alone: no device takes part.
#include <gtest/gtest.h>

#include <vector>

#include "display/sprites/SpriteQueue.h"
#include "effects/shaderdata/ShaderDefines.h"
#include "SpriteFakes.h"

using namespace sprites_test;

namespace {

// Exercises SpriteQueue directly, with fake textures that count their references and fake programs
// whose constants can be read back. The fixture's Draw describes a draw with two textures and
// AddQuads passes it to AddDraw; the tests then read commands, staged vertices and counts.
// NeedsFlush tells whether room must be made first, AddDraw joins the last command or opens one,
// and Clear or Free drops the commands with what they hold. A draw that is refused or finds no
// room returns false and leaves the staging array as it was.
constexpr D3DVIEWPORT9 kScreen = {0, 0, 640, 480, 0.0f, 1.0f};

std::vector<SpriteVertex> Quads(int count, float x = 0.0f)
{
    std::vector<SpriteVertex> vertices(static_cast<size_t>(count) * 4);
    for (int q = 0; q < count; ++q) {
        // The 8 by 8 squares lie on top of one another and x shifts them together. Tests that need
        // other positions overwrite the corners.
        SpriteVertex* v = &vertices[static_cast<size_t>(q) * 4];
        const float corners[4][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
        for (int c = 0; c < 4; ++c) {
            v[c].x = x + corners[c][0];
            v[c].y = corners[c][1];
            v[c].diffuse = 0xFFFFFFFF;
        }
    }
    return vertices;
}

class SpriteQueueTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an
    // allocated queue.
    void SetUp() override { ASSERT_TRUE(queue.Allocate()); }

    SpriteDraw Draw(int type = eSpriteQuads, uint32_t blend = 0) const
    {
        SpriteDraw draw;
        draw.type = type;
        draw.blend = blend;
        // The draw points at the fixture's stage list and does not copy it. A test that wants
        // other textures swaps the pointer and leaves the list alone.
        draw.textures = stages;
        draw.textureCount = 2;
        draw.viewport = kScreen;
        draw.clip = true;
        return draw;
    }

    // Hands back AddDraw's answer instead of asserting it, because some tests expect a refusal.
    // The vertices end with this call, so the queue must have copied them by then.
    bool AddQuads(const SpriteDraw& draw, int quads = 1)
    {
        std::vector<SpriteVertex> vertices = Quads(quads);
        return queue.AddDraw(draw, quads * 4, vertices.data());
    }

    SpriteQueue queue;
    FakeTexture a, b, c;
    IDirect3DTexture9* stages[2] = {&a, &b};
};

// --- the join rule ------------------------------------------------------------------------------

struct JoinCase {
    const char* what;
    // other is a texture that the first draw does not use. It is a parameter because a lambda that
    // becomes a plain function pointer cannot capture the fixture.
    void (*change)(SpriteDraw& draw, FakeTexture* other);
    bool joins;
};

// The changed draw keeps a pointer to its stage list and is used after change has returned, so the
// list cannot be a local of the lambda. The rows overwrite it in turn.
IDirect3DTexture9* g_otherStages[2];

const JoinCase kJoinCases[] = {
    {"nothing changed", [](SpriteDraw&, FakeTexture*) {}, true},
    {"another blend word", [](SpriteDraw& d, FakeTexture*) { d.blend = 0x30; }, false},
    {"another first texture",
     [](SpriteDraw& d, FakeTexture* other) {
         g_otherStages[0] = other;
         // Must be read before the next line, while the draw still points at the fixture's list.
         g_otherStages[1] = d.textures[1];
         d.textures = g_otherStages;
     },
     false},
    {"only the second texture differs",
     [](SpriteDraw& d, FakeTexture* other) {
         g_otherStages[0] = d.textures[0];
         g_otherStages[1] = other;
         d.textures = g_otherStages;
     },
     true},
    {"no texture at all", [](SpriteDraw& d, FakeTexture*) { d.textureCount = 0; }, false},
    {"another render flag", [](SpriteDraw& d, FakeTexture*) { d.renderFlags = 0x40; }, false},
    {"viewport moved in x", [](SpriteDraw& d, FakeTexture*) { d.viewport.X = 1; }, false},
    {"viewport moved in y", [](SpriteDraw& d, FakeTexture*) { d.viewport.Y = 1; }, false},
    {"viewport narrower", [](SpriteDraw& d, FakeTexture*) { d.viewport.Width = 320; }, false},
    {"viewport lower", [](SpriteDraw& d, FakeTexture*) { d.viewport.Height = 240; }, false},
    {"only the depth range differs",
     [](SpriteDraw& d, FakeTexture*) {
         d.viewport.MinZ = 0.5f;
         d.viewport.MaxZ = 0.75f;
     },
     true},
    {"clipping switched off", [](SpriteDraw& d, FakeTexture*) { d.clip = false; }, true},
    {"triangles after quads", [](SpriteDraw& d, FakeTexture*) { d.type = eSpriteTriangles; },
     false},
};

TEST_F(SpriteQueueTest, JoinTable)
{
    for (const JoinCase& test : kJoinCases) {
        SCOPED_TRACE(test.what);
        queue.Clear();
        const SpriteDraw first = Draw();
        ASSERT_TRUE(AddQuads(first));
        SpriteDraw second = first;
        test.change(second, &c);
        std::vector<SpriteVertex> vertices = Quads(2);
        // Six vertices are two triangles, four are one quad; the eight built above cover both.
        ASSERT_TRUE(queue.AddDraw(second, second.type == eSpriteTriangles ? 6 : 4,
                                  vertices.data()));
        ASSERT_EQ(test.joins ? 1 : 2, queue.CommandCount());
        const SpriteCommand& open = queue.Command(0);
        if (test.joins) {
            EXPECT_EQ(2, open.nCount);
            // A joined draw is drawn with the open command's textures and clip switch.
            ASSERT_EQ(2u, open.Textures.size());
            EXPECT_EQ(&a, open.Textures[0]);
            EXPECT_EQ(&b, open.Textures[1]);
            EXPECT_TRUE(open.bClip);
        } else {
            EXPECT_EQ(1, open.nCount);
            // nCount counts primitives and nFirst counts vertices: the first command holds one
            // quad, so the second starts at vertex 4.
            EXPECT_EQ(4, queue.Command(1).nFirst);
        }
    }
}

TEST_F(SpriteQueueTest, AnOpenedCommandRecordsTheDraw)
{
    SpriteDraw draw = Draw(eSpriteQuads, 0x41);
    // Viewport and clip switch differ from the fixture's usual ones, so a command that did not
    // take them from this draw would show.
    draw.viewport = {10, 20, 300, 200, 0.0f, 1.0f};
    draw.clip = false;
    ASSERT_TRUE(AddQuads(draw, 3));
    const SpriteCommand& command = queue.Command(0);
    EXPECT_EQ(eSpriteQuads, command.nType);
    EXPECT_EQ(0, command.nFirst);
    EXPECT_EQ(3, command.nCount);
    EXPECT_EQ(0x41u, command.dwBlend);
    EXPECT_EQ(10u, command.Viewport.X);
    EXPECT_EQ(200u, command.Viewport.Height);
    EXPECT_FALSE(command.bClip);
    EXPECT_EQ(12, queue.StagedVertexCount());
    EXPECT_EQ(3, queue.QueuedPrimitiveCount());
}

TEST_F(SpriteQueueTest, CallbacksSwitchesAndClearsBreakAJoin)
{
    struct NoOp : IDisplayCommand {
        void Execute() override {}
    } callback;
    // The same draw goes in four times and would be one command of four quads if nothing stood in
    // between.
    const SpriteDraw draw = Draw();
    ASSERT_TRUE(AddQuads(draw));
    ASSERT_TRUE(queue.AddCallback(&callback));
    ASSERT_TRUE(AddQuads(draw));
    ASSERT_TRUE(queue.AddSetRenderTarget(7));
    ASSERT_TRUE(AddQuads(draw));
    ASSERT_TRUE(queue.AddClear(0xFF102030, D3DCLEAR_TARGET));
    ASSERT_TRUE(AddQuads(draw));

    ASSERT_EQ(7, queue.CommandCount());
    const int types[7] = {eSpriteQuads, eSpriteCallback,        eSpriteQuads, eSpriteSetRenderTarget,
                          eSpriteQuads, eSpriteClear,           eSpriteQuads};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(types[i], queue.Command(i).nType) << "command " << i;
    EXPECT_EQ(&callback, queue.Command(1).pCallback);
    // Commands that draw nothing use the two number fields for their own values: a target switch
    // keeps its argument in nCount, a clear its colour in nCount and its flags in nFirst.
    EXPECT_EQ(7, queue.Command(3).nCount);
    EXPECT_EQ(static_cast<int>(0xFF102030), queue.Command(5).nCount);
    EXPECT_EQ(static_cast<int>(D3DCLEAR_TARGET), queue.Command(5).nFirst);
    // The commands in between stage no vertices, so the three quads before it put the last one at
    // vertex 12.
    EXPECT_EQ(12, queue.Command(6).nFirst);
}

TEST_F(SpriteQueueTest, AClearRightAfterAClearIsDropped)
{
    ASSERT_TRUE(queue.AddClear(0xFF0000FF, D3DCLEAR_TARGET));
    // Reported as taken although nothing is queued for it. The first clear keeps its own colour
    // and flags.
    ASSERT_TRUE(queue.AddClear(0xFFFF0000, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    ASSERT_EQ(1, queue.CommandCount());
    EXPECT_EQ(static_cast<int>(0xFF0000FF), queue.Command(0).nCount);
    EXPECT_EQ(static_cast<int>(D3DCLEAR_TARGET), queue.Command(0).nFirst);

    // After a flush the earlier clear is gone, so the next one is queued.
    queue.Clear();
    ASSERT_TRUE(queue.AddClear(0xFFFF0000, D3DCLEAR_TARGET));
    ASSERT_EQ(1, queue.CommandCount());
    EXPECT_EQ(static_cast<int>(0xFFFF0000), queue.Command(0).nCount);

    // A draw between two clears keeps both.
    ASSERT_TRUE(AddQuads(Draw()));
    ASSERT_TRUE(queue.AddClear(0xFF00FF00, D3DCLEAR_TARGET));
    // Clear, quads, clear: a clear is measured against the last command and not against an earlier
    // clear.
    EXPECT_EQ(3, queue.CommandCount());
}

TEST_F(SpriteQueueTest, LinesJoinLinesOnly)
{
    // A line has two vertices, and this draw is given neither textures nor a program.
    SpriteDraw line;
    line.type = eSpriteLines;
    line.blend = 4;
    line.viewport = kScreen;
    SpriteVertex ends[2] = {};
    ends[1].x = 10.0f;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(queue.AddDraw(line, 2, ends));
    ASSERT_EQ(1, queue.CommandCount());
    EXPECT_EQ(eSpriteLines, queue.Command(0).nType);
    EXPECT_EQ(3, queue.Command(0).nCount);
    EXPECT_EQ(6, queue.StagedVertexCount());

    ASSERT_TRUE(AddQuads(Draw(eSpriteQuads, 4)));
    // This line matches the first command, but a draw joins the last command or none, and the last
    // one now holds a quad. That makes three.
    ASSERT_TRUE(queue.AddDraw(line, 2, ends));
    EXPECT_EQ(3, queue.CommandCount());
}

TEST_F(SpriteQueueTest, WhileAReplayRunsNothingJoinsOrMerges)
{
    const SpriteDraw draw = Draw();
    ASSERT_TRUE(AddQuads(draw));
    ASSERT_TRUE(queue.AddClear(0, D3DCLEAR_TARGET));
    queue.SetAppendOnly(true);
    ASSERT_TRUE(queue.AddClear(0, D3DCLEAR_TARGET));
    ASSERT_TRUE(AddQuads(draw));
    ASSERT_TRUE(AddQuads(draw));
    queue.SetAppendOnly(false);
    ASSERT_TRUE(AddQuads(draw));
    // Two commands stand before the replay, and the clear and the two quads during it add one
    // each. Once append-only is off, joining works again, even into the fifth command, which was
    // queued while it was on.
    ASSERT_EQ(5, queue.CommandCount());
    EXPECT_EQ(2, queue.Command(4).nCount);
}

// --- programs and their constants ---------------------------------------------------------------

TEST_F(SpriteQueueTest, ACommandKeepsTheConstantsItWasQueuedWith)
{
    FakeProgram program;
    program.pixel.Constants = MakeConstants(1.0f);
    SpriteDraw draw = Draw();
    draw.program = &program;

    ASSERT_TRUE(AddQuads(draw));
    const float two[4] = {2, 2, 2, 2};
    // Set changes the program's own object in place. A command that had kept the pointer would
    // change with it, but the first one still reads 1 from its copy.
    program.pixel.Constants->Set(0, two);
    ASSERT_TRUE(AddQuads(draw));
    ASSERT_EQ(2, queue.CommandCount());
    IShaderConstant* first = queue.Command(0).PixelEntry.Constants;
    ASSERT_NE(nullptr, first);
    EXPECT_NE(program.pixel.Constants, first);
    EXPECT_EQ(1.0f, RegisterZero(first));
    EXPECT_EQ(2.0f, RegisterZero(queue.Command(1).PixelEntry.Constants));

    // Equal values join, whatever object holds them.
    ASSERT_TRUE(AddQuads(draw));
    EXPECT_EQ(2, queue.CommandCount());
    EXPECT_EQ(2, queue.Command(1).nCount);
}

TEST_F(SpriteQueueTest, AnotherProgramOrNoneOpensACommand)
{
    // Both programs are fresh with nothing set, so it is the object itself that keeps their draws
    // apart. Having no program counts as a difference too.
    FakeProgram one, two;
    SpriteDraw draw = Draw();
    draw.program = &one;
    ASSERT_TRUE(AddQuads(draw));
    draw.program = &two;
    ASSERT_TRUE(AddQuads(draw));
    draw.program = nullptr;
    ASSERT_TRUE(AddQuads(draw));
    EXPECT_EQ(3, queue.CommandCount());
}

TEST_F(SpriteQueueTest, TheProgramEntriesAreCopiedWithTheirDefines)
{
    CShaderDefines defines;
    defines.Add(L"BLENDMODE", 0, 15);
    defines.Layout();
    RecordingShader shader;
    FakeProgram program;
    program.pixel.Defines = &defines;
    program.pixel.Shader = &shader;
    program.vertex.Constants = MakeConstants(3.0f);
    SpriteDraw draw = Draw();
    draw.program = &program;
    ASSERT_TRUE(AddQuads(draw));
    const SpriteCommand& command = queue.Command(0);
    // Defines and shader are the very pointers the program has, while constants are copied. The
    // pixel entry was given no constants, and its copy stays null.
    EXPECT_EQ(&defines, command.PixelEntry.Defines);
    EXPECT_EQ(&shader, command.PixelEntry.Shader);
    EXPECT_EQ(nullptr, command.PixelEntry.Constants);
    ASSERT_NE(nullptr, command.VertexEntry.Constants);
    EXPECT_EQ(3.0f, RegisterZero(command.VertexEntry.Constants));
}

// --- limits -------------------------------------------------------------------------------------

TEST_F(SpriteQueueTest, AtTheVertexLimitADrawNeedsAFlush)
{
    // 24,999 quads: 99,996 vertices, the most below the limit that whole quads reach.
    const SpriteDraw draw = Draw();
    // NeedsFlush looks at the staged vertices and the new draw together: 99,996 fit an empty
    // queue, but after them not even 4 do.
    ASSERT_FALSE(queue.NeedsFlush(draw, 99996));
    ASSERT_TRUE(AddQuads(draw, 24999));
    EXPECT_EQ(99996, queue.StagedVertexCount());
    EXPECT_TRUE(queue.NeedsFlush(draw, 4));
    // Without the flush the draw does not fit and is dropped, never written past the array.
    EXPECT_FALSE(AddQuads(draw));
    EXPECT_EQ(99996, queue.StagedVertexCount());

    // Clear empties the staging array along with the commands, so the draw that was dropped now
    // fits and starts at vertex 0.
    queue.Clear();
    ASSERT_FALSE(queue.NeedsFlush(draw, 4));
    ASSERT_TRUE(AddQuads(draw));
    ASSERT_EQ(1, queue.CommandCount());
    EXPECT_EQ(0, queue.Command(0).nFirst);
}

TEST_F(SpriteQueueTest, QuadCommandsStayWithinSixteenBitIndices)
{
    // 16,384 quads have 65,536 vertices, numbered 0 to 65,535, which is the range of a 16-bit
    // index. Of 20,000 quads the first command takes 16,384 and the second 3,616, starting at
    // vertex 65,536.
    const SpriteDraw draw = Draw();
    // One large batch is split where its indices would wrap.
    ASSERT_TRUE(AddQuads(draw, 20000));
    ASSERT_EQ(2, queue.CommandCount());
    EXPECT_EQ(0, queue.Command(0).nFirst);
    EXPECT_EQ(SpriteQueue::kMaxQuadsPerCommand, queue.Command(0).nCount);
    EXPECT_EQ(4 * SpriteQueue::kMaxQuadsPerCommand, queue.Command(1).nFirst);
    EXPECT_EQ(20000 - SpriteQueue::kMaxQuadsPerCommand, queue.Command(1).nCount);
    // Both halves hold the textures.
    EXPECT_EQ(1u + 2u, a.Count());

    // Joining stops where the open command is full.
    queue.Clear();
    // 16,383 quads leave room for exactly one. The quad after that opens a command although
    // nothing else about the draw has changed.
    ASSERT_TRUE(AddQuads(draw, SpriteQueue::kMaxQuadsPerCommand - 1));
    ASSERT_TRUE(AddQuads(draw, 1));
    ASSERT_EQ(1, queue.CommandCount());
    ASSERT_TRUE(AddQuads(draw, 1));
    ASSERT_EQ(2, queue.CommandCount());
    EXPECT_EQ(4 * SpriteQueue::kMaxQuadsPerCommand, queue.Command(1).nFirst);
    EXPECT_EQ(1, queue.Command(1).nCount);
}

TEST_F(SpriteQueueTest, AFullCommandArrayNeedsAFlush)
{
    struct NoOp : IDisplayCommand {
        void Execute() override {}
    } callback;
    for (int i = 0; i < SpriteQueue::kMaxCommands; ++i)
        ASSERT_TRUE(queue.AddCallback(&callback));
    EXPECT_TRUE(queue.NeedsFlushForCommand());
    // The last command is a callback, so the quad has nothing to join and would need a slot
    // itself.
    EXPECT_TRUE(queue.NeedsFlush(Draw(), 4));
    EXPECT_FALSE(queue.AddCallback(&callback));
    EXPECT_FALSE(queue.AddSetRenderTarget(1));
    EXPECT_FALSE(queue.AddClear(0, D3DCLEAR_TARGET));
    EXPECT_FALSE(AddQuads(Draw()));
    EXPECT_EQ(SpriteQueue::kMaxCommands, queue.CommandCount());
    // A draw that gets no command must not leave vertices behind that no command covers.
    EXPECT_EQ(0, queue.StagedVertexCount());

    queue.Clear();
    EXPECT_FALSE(queue.NeedsFlushForCommand());
    EXPECT_TRUE(queue.AddCallback(&callback));
}

TEST_F(SpriteQueueTest, AFullArrayStillTakesADrawThatJoins)
{
    struct NoOp : IDisplayCommand {
        void Execute() override {}
    } callback;
    for (int i = 0; i < SpriteQueue::kMaxCommands - 1; ++i)
        ASSERT_TRUE(queue.AddCallback(&callback));
    // Takes the last free slot. The next quad joins it and needs no slot, so a full command array
    // does not by itself call for a flush.
    ASSERT_TRUE(AddQuads(Draw()));
    EXPECT_FALSE(queue.NeedsFlush(Draw(), 4));
    EXPECT_TRUE(AddQuads(Draw()));
    EXPECT_EQ(2, queue.Command(SpriteQueue::kMaxCommands - 1).nCount);
}

TEST_F(SpriteQueueTest, CountsOutsideTheStagingArrayAreRefused)
{
    // Four vertices more than the staging array, so that the largest count in the table still
    // names memory that exists.
    std::vector<SpriteVertex> many(SpriteQueue::kMaxVertices + 4);
    const SpriteDraw draw = Draw();
    struct Case {
        const char* what;
        int count;
        const SpriteVertex* vertices;
    } cases[] = {
        {"negative", -4, many.data()},
        {"the whole array", SpriteQueue::kMaxVertices, many.data()},
        {"past the array", SpriteQueue::kMaxVertices + 4, many.data()},
        {"no vertices", 4, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_TRUE(SpriteQueue::IsRefused(test.count, test.vertices));
        // No flush is asked for, because an empty queue would refuse such a draw as well.
        EXPECT_FALSE(queue.NeedsFlush(draw, test.count));
        EXPECT_FALSE(queue.AddDraw(draw, test.count, test.vertices));
        EXPECT_EQ(0, queue.CommandCount());
        EXPECT_EQ(0, queue.StagedVertexCount());
    }
    // The limit is exclusive: one less than kMaxVertices is taken, while kMaxVertices itself is
    // refused above.
    EXPECT_FALSE(SpriteQueue::IsRefused(SpriteQueue::kMaxVertices - 1, many.data()));
}

TEST_F(SpriteQueueTest, OnlyWholeQuadsAndTrianglesAreStaged)
{
    std::vector<SpriteVertex> vertices = Quads(2);
    // Seven vertices make one quad with three left over, or two triangles with one left over. What
    // is left over is not staged, so the total goes from 4 to 4 + 6 = 10.
    ASSERT_TRUE(queue.AddDraw(Draw(), 7, vertices.data()));
    EXPECT_EQ(1, queue.Command(0).nCount);
    EXPECT_EQ(4, queue.StagedVertexCount());
    ASSERT_TRUE(queue.AddDraw(Draw(eSpriteTriangles), 7, vertices.data()));
    EXPECT_EQ(2, queue.Command(1).nCount);
    EXPECT_EQ(4, queue.Command(1).nFirst);
    EXPECT_EQ(10, queue.StagedVertexCount());
    // The next quad starts on a whole quad of its own.
    ASSERT_TRUE(AddQuads(Draw()));
    // nFirst of a quad command need not be a multiple of four; this one starts right behind the
    // triangles.
    EXPECT_EQ(10, queue.Command(2).nFirst);
}

TEST(SpriteQueueReleased, EverythingIsDroppedWhileTheArraysAreReleased)
{
    SpriteQueue queue;
    FakeTexture texture;
    IDirect3DTexture9* stages[1] = {&texture};
    SpriteDraw draw;
    draw.textures = stages;
    draw.textureCount = 1;
    std::vector<SpriteVertex> vertices = Quads(1);
    // The end of the first pass allocates, draws and frees, so the second finds a queue that has
    // been used. The texture's count of 1 then also shows that Free gave back the command's
    // reference.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "never allocated" : "freed");
        EXPECT_FALSE(queue.IsAllocated());
        // A queue without arrays asks for no flush: nothing is queued, and the draw is dropped
        // either way.
        EXPECT_FALSE(queue.NeedsFlush(draw, 4));
        EXPECT_FALSE(queue.AddDraw(draw, 4, vertices.data()));
        EXPECT_FALSE(queue.AddCallback(nullptr));
        EXPECT_FALSE(queue.AddSetRenderTarget(1));
        EXPECT_FALSE(queue.AddClear(0, D3DCLEAR_TARGET));
        EXPECT_EQ(0, queue.CommandCount());
        EXPECT_EQ(1u, texture.Count());
        ASSERT_TRUE(queue.Allocate());
        ASSERT_TRUE(queue.AddDraw(draw, 4, vertices.data()));
        queue.Free();
    }
}

// --- what the commands hold ---------------------------------------------------------------------

TEST_F(SpriteQueueTest, QueuedCommandsHoldTheirTexturesUntilDropped)
{
    ASSERT_TRUE(AddQuads(Draw()));
    // The other blend word opens a second command, and both commands hold both textures: 1 + 2 =
    // 3.
    SpriteDraw other = Draw(eSpriteQuads, 0x30);
    ASSERT_TRUE(AddQuads(other));
    EXPECT_EQ(3u, a.Count());
    EXPECT_EQ(3u, b.Count());
    queue.Clear();
    EXPECT_EQ(1u, a.Count());
    EXPECT_EQ(1u, b.Count());

    ASSERT_TRUE(AddQuads(Draw()));
    // Free is called with a command still queued, so it has to release the textures itself,
    // without a Clear before it.
    queue.Free();
    EXPECT_EQ(1u, a.Count());
}

TEST_F(SpriteQueueTest, EveryConstantCopyIsGivenBack)
{
    // Declared before program, so that the counter outlives the objects that count in it.
    int live = 0;
    FakeProgram program;
    program.vertex.Constants = new CountingConstants(&live, 1.0f);
    program.pixel.Constants = new CountingConstants(&live, 2.0f);
    SpriteDraw draw = Draw();
    draw.program = &program;
    ASSERT_TRUE(AddQuads(draw));
    ASSERT_TRUE(AddQuads(draw));                  // joins: no new copies
    // Two are the program's own and two are the first command's copies. The changed value opens a
    // command with two more, which makes six, and Clear gives back four.
    EXPECT_EQ(4, live);
    const float three[4] = {3, 3, 3, 3};
    program.pixel.Constants->Set(0, three);
    ASSERT_TRUE(AddQuads(draw));                  // opens: two more
    EXPECT_EQ(6, live);
    queue.Clear();
    EXPECT_EQ(2, live);

    ASSERT_TRUE(AddQuads(draw, 20000));           // split in two: each half has its copies
    EXPECT_EQ(6, live);
    queue.Free();
    EXPECT_EQ(2, live);
}

// --- bounds tracking ----------------------------------------------------------------------------

TEST_F(SpriteQueueTest, BoundsOfNothingAreInverted)
{
    // The start values are inverted, left above right and top above bottom, so the first vertex
    // noted within them takes their place and an untouched result can be told from a real one.
    queue.BeginBoundsTracking();
    const BoundsRect* bounds = queue.EndBoundsTracking();
    EXPECT_EQ(65535, bounds->left);
    EXPECT_EQ(65535, bounds->top);
    EXPECT_EQ(-65535, bounds->right);
    EXPECT_EQ(-65535, bounds->bottom);
}

TEST_F(SpriteQueueTest, BoundsTruncateTheQueuedCorners)
{
    std::vector<SpriteVertex> quad = Quads(1);
    const float corners[4][2] = {{10.7f, 20.2f}, {30.9f, 20.2f}, {30.9f, 40.5f}, {10.7f, 40.5f}};
    for (int i = 0; i < 4; ++i) {
        quad[i].x = corners[i][0];
        quad[i].y = corners[i][1];
    }
    SpriteVertex line[2] = {};
    // If lines were tracked, these ends would pull left to -500 and bottom to 900.
    line[0].x = -500.0f;
    line[1].y = 900.0f;
    SpriteDraw lineDraw;
    lineDraw.type = eSpriteLines;

    queue.BeginBoundsTracking();
    ASSERT_TRUE(queue.AddDraw(Draw(), 4, quad.data()));
    ASSERT_TRUE(queue.AddDraw(lineDraw, 2, line));   // lines are not tracked
    const BoundsRect* bounds = queue.EndBoundsTracking();
    // Fractions are cut off, not rounded: 30.9 gives 30 and 10.7 gives 10.
    EXPECT_EQ(10, bounds->left);
    EXPECT_EQ(20, bounds->top);
    EXPECT_EQ(30, bounds->right);
    EXPECT_EQ(40, bounds->bottom);

    // Draws after the end change nothing; the next begin starts again.
    std::vector<SpriteVertex> distant = Quads(1, 1000.0f);
    ASSERT_TRUE(queue.AddDraw(Draw(), 4, distant.data()));
    // Read through the pointer from the finished run; had the new quad been tracked, right would
    // be 1008.
    EXPECT_EQ(30, bounds->right);
    queue.BeginBoundsTracking();
    std::vector<SpriteVertex> triangle = Quads(1, -3.5f);
    ASSERT_TRUE(queue.AddDraw(Draw(eSpriteTriangles), 3, triangle.data()));
    bounds = queue.EndBoundsTracking();
    // Truncation goes toward zero, so -3.5 gives -3, where rounding down would give -4. The three
    // vertices are (-3.5, 0), (4.5, 0) and (4.5, 8), and the 30 of the earlier run is gone.
    EXPECT_EQ(-3, bounds->left);
    EXPECT_EQ(4, bounds->right);
    EXPECT_EQ(0, bounds->top);
    EXPECT_EQ(8, bounds->bottom);
}

TEST_F(SpriteQueueTest, BoundsOfPositionsNoIntHoldsStayDefined)
{
    std::vector<SpriteVertex> quad = Quads(1);
    // Converting a float outside the range of int is undefined in C++, so the expected values are
    // the nearest ends of that range: -1e30 gives the smallest int, while 1e30 and 3e9, both above
    // 2,147,483,647, give the largest.
    quad[0].x = -1e30f;
    quad[2].x = 1e30f;
    quad[1].y = 3e9f;
    queue.BeginBoundsTracking();
    ASSERT_TRUE(queue.AddDraw(Draw(), 4, quad.data()));
    const BoundsRect* bounds = queue.EndBoundsTracking();
    EXPECT_EQ(INT32_MIN, bounds->left);
    EXPECT_EQ(INT32_MAX, bounds->right);
    EXPECT_EQ(INT32_MAX, bounds->bottom);
}

} // namespace
