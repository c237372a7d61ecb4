// The quick join of quads without a program against the general join rule: for every field of
// a draw and every state of the open command, the quick way joins exactly when the general
// way would, and changes nothing when it declines.
#include <gtest/gtest.h>

#include <vector>

#include "SpriteFakes.h"
#include "display/SpriteQueue.h"

using namespace sprites_test;

namespace {

constexpr D3DVIEWPORT9 kScreen = {0, 0, 640, 480, 0.0f, 1.0f};

std::vector<SpriteVertex> Quads(int count)
{
    std::vector<SpriteVertex> vertices(static_cast<size_t>(count) * 4);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i].x = static_cast<float>(i);
    return vertices;
}

// Textures and a program that every case may use; the stage lists live as long as the draws.
struct Parts {
    FakeTexture a, b, c;
    IDirect3DTexture9* ab[2] = {&a, &b};
    IDirect3DTexture9* ac[2] = {&a, &c};
    IDirect3DTexture9* cb[2] = {&c, &b};
    FakeProgram program;
    struct NoOp : IDisplayCommand {
        void Execute() override {}
    } callback;

    SpriteDraw Quad() const
    {
        SpriteDraw draw;
        draw.type = eSpriteQuads;
        draw.blend = 0x10;
        draw.textures = ab;
        draw.textureCount = 2;
        draw.viewport = kScreen;
        draw.clip = true;
        return draw;
    }
};

enum class General { Joins, Opens, Dropped };

struct JoinCase {
    const char* what;
    // Queues what comes before the draw (at least the command it may join) and shapes the
    // draw; `quads` is how many quads it brings.
    void (*arrange)(SpriteQueue& queue, Parts& parts, SpriteDraw& draw, int& quads);
    General general;
};

void AddQuads(SpriteQueue& queue, const SpriteDraw& draw, int quads)
{
    const std::vector<SpriteVertex> vertices = Quads(quads);
    ASSERT_TRUE(queue.AddDraw(draw, quads * 4, vertices.data()));
}

const JoinCase kCases[] = {
    {"the same draw again",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int&) { AddQuads(q, p.Quad(), 1); }, General::Joins},
    {"several quads at once",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int& quads) {
         AddQuads(q, p.Quad(), 3);
         quads = 5;
     },
     General::Joins},
    {"another blend word",
     [](SpriteQueue& q, Parts& p, SpriteDraw& d, int&) {
         AddQuads(q, p.Quad(), 1);
         d.blend = 0x11;
     },
     General::Opens},
    {"another first texture",
     [](SpriteQueue& q, Parts& p, SpriteDraw& d, int&) {
         AddQuads(q, p.Quad(), 1);
         d.textures = p.cb;
     },
     General::Opens},
    {"only the second texture differs",
     [](SpriteQueue& q, Parts& p, SpriteDraw& d, int&) {
         AddQuads(q, p.Quad(), 1);
         d.textures = p.ac;
     },
     General::Joins},
    {"one texture where the open command has two",
     [](SpriteQueue& q, Parts& p, SpriteDraw& d, int&) {
         AddQuads(q, p.Quad(), 1);
         d.textureCount = 1;
     },
     General::Joins},
    {"no texture after a texture",
     [](SpriteQueue& q, Parts& p, SpriteDraw& d, int&) {
         AddQuads(q, p.Quad(), 1);
         d.textureCount = 0;
     },
     General::Opens},
    {"no texture after no texture",
     [](SpriteQueue& q, Parts& p, SpriteDraw& d, int&) {
         SpriteDraw none = p.Quad();
         none.textureCount = 0;
         AddQuads(q, none, 1);
         d.textureCount = 0;
     },
     General::Joins},
    {"another render flag",
     [](SpriteQueue& q, Parts& p, SpriteDraw& d, int&) {
         AddQuads(q, p.Quad(), 1);
         d.renderFlags = 0x02;
     },
     General::Opens},
    {"viewport moved in x",
     [](SpriteQueue& q, Parts& p, SpriteDraw& d, int&) {
         AddQuads(q, p.Quad(), 1);
         d.viewport.X = 1;
     },
     General::Opens},
    {"viewport moved in y",
     [](SpriteQueue& q, Parts& p, SpriteDraw& d, int&) {
         AddQuads(q, p.Quad(), 1);
         d.viewport.Y = 1;
     },
     General::Opens},
    {"viewport narrower",
     [](SpriteQueue& q, Parts& p, SpriteDraw& d, int&) {
         AddQuads(q, p.Quad(), 1);
         d.viewport.Width = 639;
     },
     General::Opens},
    {"viewport lower",
     [](SpriteQueue& q, Parts& p, SpriteDraw& d, int&) {
         AddQuads(q, p.Quad(), 1);
         d.viewport.Height = 479;
     },
     General::Opens},
    {"only the depth range differs",
     [](SpriteQueue& q, Parts& p, SpriteDraw& d, int&) {
         AddQuads(q, p.Quad(), 1);
         d.viewport.MinZ = 0.25f;
         d.viewport.MaxZ = 0.5f;
     },
     General::Joins},
    {"clipping switched off",
     [](SpriteQueue& q, Parts& p, SpriteDraw& d, int&) {
         AddQuads(q, p.Quad(), 1);
         d.clip = false;
     },
     General::Joins},
    {"after triangles",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int&) {
         SpriteDraw triangles = p.Quad();
         triangles.type = eSpriteTriangles;
         const std::vector<SpriteVertex> vertices = Quads(1);
         ASSERT_TRUE(q.AddDraw(triangles, 3, vertices.data()));
     },
     General::Opens},
    {"after a line",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int&) {
         SpriteDraw line = p.Quad();
         line.type = eSpriteLines;
         const std::vector<SpriteVertex> vertices = Quads(1);
         ASSERT_TRUE(q.AddDraw(line, 2, vertices.data()));
     },
     General::Opens},
    {"after quads with a program",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int&) {
         SpriteDraw programmed = p.Quad();
         programmed.program = &p.program;
         AddQuads(q, programmed, 1);
     },
     General::Opens},
    {"after a callback",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int&) {
         AddQuads(q, p.Quad(), 1);
         ASSERT_TRUE(q.AddCallback(&p.callback));
     },
     General::Opens},
    {"after a clear",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int&) {
         AddQuads(q, p.Quad(), 1);
         ASSERT_TRUE(q.AddClear(0, D3DCLEAR_TARGET));
     },
     General::Opens},
    {"after a render-target switch",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int&) {
         AddQuads(q, p.Quad(), 1);
         ASSERT_TRUE(q.AddSetRenderTarget(3));
     },
     General::Opens},
    {"into an empty queue", [](SpriteQueue&, Parts&, SpriteDraw&, int&) {}, General::Opens},
    {"after the queue was emptied",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int&) {
         AddQuads(q, p.Quad(), 1);
         q.Clear();
     },
     General::Opens},
    {"while a replay runs",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int&) {
         AddQuads(q, p.Quad(), 1);
         q.SetAppendOnly(true);
     },
     General::Opens},
    {"after commands were put back",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int&) {
         AddQuads(q, p.Quad(), 1);
         SpriteSetAside aside;
         q.SetAside(0, 1, &aside);
         q.Clear();
         ASSERT_EQ(1, q.PutBack(&aside));
     },
     General::Opens},
    {"onto a command of 16,383 quads",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int&) {
         AddQuads(q, p.Quad(), SpriteQueue::kMaxQuadsPerCommand - 1);
     },
     General::Joins},
    {"past 16,384 quads in one command",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int&) {
         AddQuads(q, p.Quad(), SpriteQueue::kMaxQuadsPerCommand);
     },
     General::Opens},
    {"the last quad the staging array takes",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int&) {
         SpriteDraw other = p.Quad();
         other.blend = 0x20;
         AddQuads(q, other, 16000);
         AddQuads(q, p.Quad(), 24998 - 16000);
     },
     General::Joins},
    {"a quad past what the staging array takes",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int&) {
         SpriteDraw other = p.Quad();
         other.blend = 0x20;
         AddQuads(q, other, 16000);
         AddQuads(q, p.Quad(), 24999 - 16000);
     },
     General::Dropped},
    {"no quads at all",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int& quads) {
         AddQuads(q, p.Quad(), 1);
         quads = 0;
     },
     General::Joins},
    {"a negative count",
     [](SpriteQueue& q, Parts& p, SpriteDraw&, int& quads) {
         AddQuads(q, p.Quad(), 1);
         quads = -1;
     },
     General::Dropped},
};

struct QueueState {
    int commands, staged, primitives, openCount;
};

QueueState StateOf(const SpriteQueue& queue)
{
    const int commands = queue.CommandCount();
    return {commands, queue.StagedVertexCount(), queue.QueuedPrimitiveCount(),
            commands > 0 ? queue.Command(commands - 1).nCount : -1};
}

TEST(SpriteQuickJoin, JoinsExactlyWhereTheGeneralRuleJoins)
{
    for (const JoinCase& test : kCases) {
        SCOPED_TRACE(test.what);
        int quads = 1;

        // The general way: AddDraw on a queue arranged the same.
        {
            Parts parts;
            SpriteQueue queue;
            ASSERT_TRUE(queue.Allocate());
            SpriteDraw draw = parts.Quad();
            test.arrange(queue, parts, draw, quads);
            const QueueState before = StateOf(queue);
            const std::vector<SpriteVertex> vertices = Quads(quads > 0 ? quads : 1);
            const bool added = queue.AddDraw(draw, quads * 4, vertices.data());
            const QueueState after = StateOf(queue);
            switch (test.general) {
            case General::Joins:
                EXPECT_TRUE(added);
                EXPECT_EQ(before.commands, after.commands);
                break;
            case General::Opens:
                EXPECT_TRUE(added);
                EXPECT_EQ(before.commands + 1, after.commands);
                break;
            case General::Dropped:
                EXPECT_FALSE(added);
                EXPECT_EQ(before.staged, after.staged);
                break;
            }
        }

        // The quick way.
        Parts parts;
        SpriteQueue queue;
        ASSERT_TRUE(queue.Allocate());
        SpriteDraw draw = parts.Quad();
        test.arrange(queue, parts, draw, quads);
        const QueueState before = StateOf(queue);
        SpriteVertex* place = queue.JoinQuads(draw.FirstTexture(), draw.blend, draw.renderFlags,
                                              draw.viewport, quads);
        const QueueState after = StateOf(queue);
        if (test.general == General::Joins) {
            ASSERT_NE(nullptr, place);
            EXPECT_EQ(queue.StagedVertices() + before.staged, place);
            EXPECT_EQ(before.commands, after.commands);
            EXPECT_EQ(before.staged + 4 * quads, after.staged);
            EXPECT_EQ(before.primitives + quads, after.primitives);
            EXPECT_EQ(before.openCount + quads, after.openCount);
        } else {
            EXPECT_EQ(nullptr, place);
            EXPECT_EQ(before.commands, after.commands);
            EXPECT_EQ(before.staged, after.staged);
            EXPECT_EQ(before.primitives, after.primitives);
            EXPECT_EQ(before.openCount, after.openCount);
        }
    }
}

TEST(SpriteQuickJoin, TakesNothingWhileTheArraysAreReleased)
{
    SpriteQueue queue;
    EXPECT_EQ(nullptr, queue.JoinQuads(nullptr, 0, 0, kScreen, 1));
    ASSERT_TRUE(queue.Allocate());
    Parts parts;
    AddQuads(queue, parts.Quad(), 1);
    queue.Free();
    EXPECT_EQ(nullptr, queue.JoinQuads(&parts.a, 0x10, 0, kScreen, 1));
    EXPECT_EQ(0, queue.StagedVertexCount());
}

// A place from StageDraw or JoinQuads is written by its caller; the bounds see what was written.
TEST(SpriteQuickJoin, StagedPlacesCountForTheBounds)
{
    Parts parts;
    SpriteQueue queue;
    ASSERT_TRUE(queue.Allocate());
    queue.BeginBoundsTracking();
    bool full = true;
    SpriteVertex* place = queue.StageDraw(parts.Quad(), 4, &full);
    ASSERT_NE(nullptr, place);
    EXPECT_FALSE(full);
    for (int i = 0; i < 4; ++i) {
        place[i] = SpriteVertex();
        place[i].x = 10.5f + i;
        place[i].y = 20.5f;
    }
    queue.NoteStaged(place, 4);
    const SpriteDraw draw = parts.Quad();
    place = queue.JoinQuads(draw.FirstTexture(), draw.blend, 0, kScreen, 1);
    ASSERT_NE(nullptr, place);
    for (int i = 0; i < 4; ++i) {
        place[i] = SpriteVertex();
        place[i].x = 5.0f;
        place[i].y = 99.0f - i;
    }
    queue.NoteStaged(place, 4);
    const BoundsRect* bounds = queue.EndBoundsTracking();
    EXPECT_EQ(5, bounds->left);
    EXPECT_EQ(20, bounds->top);
    EXPECT_EQ(13, bounds->right);
    EXPECT_EQ(99, bounds->bottom);

    // Nothing is noted while no tracking runs.
    queue.NoteStaged(place, 4);
    EXPECT_EQ(5, bounds->left);
}

TEST(SpriteQuickJoin, StageDrawTellsALackOfRoomFromARefusal)
{
    Parts parts;
    SpriteQueue queue;
    ASSERT_TRUE(queue.Allocate());
    bool full = true;
    EXPECT_EQ(nullptr, queue.StageDraw(parts.Quad(), -4, &full));
    EXPECT_FALSE(full);
    EXPECT_EQ(nullptr, queue.StageDraw(parts.Quad(), SpriteQueue::kMaxVertices, &full));
    EXPECT_FALSE(full);
    AddQuads(queue, parts.Quad(), 24999);
    EXPECT_EQ(nullptr, queue.StageDraw(parts.Quad(), 4, &full));
    EXPECT_TRUE(full);
    EXPECT_EQ(99996, queue.StagedVertexCount());

    // A full command array lacks room as well.
    queue.Clear();
    for (int i = 0; i < SpriteQueue::kMaxCommands; ++i)
        ASSERT_TRUE(queue.AddCallback(&parts.callback));
    EXPECT_EQ(nullptr, queue.StageDraw(parts.Quad(), 4, &full));
    EXPECT_TRUE(full);
    EXPECT_EQ(0, queue.StagedVertexCount());
}

} // namespace
