// The quick join of quads without a program against the general join rule: for every field of
// a draw and every state of the open command, the quick way joins exactly when the general
// way would, and changes nothing when it declines.
#include <gtest/gtest.h>

#include <vector>

#include "display/sprites/SpriteQueue.h"
#include "SpriteFakes.h"

using namespace sprites_test;

namespace {

// Compares two ways a SpriteQueue takes quads without a program: AddDraw, which applies the full
// join rule and may open a command, and JoinQuads, which extends the open command or returns null.
// A table of cases queues something first, shapes a second draw and says what AddDraw makes of it;
// the test then holds JoinQuads to the same answer on a fresh queue. Another test repeats
// single-quad joins up to the limits, and the last ones cover released arrays, bounds and
// StageDraw. Whoever gets a place writes the vertices first and then reports them with NoteStaged,
// so that bounds tracking sees them.
constexpr D3DVIEWPORT9 kScreen = {0, 0, 640, 480, 0.0f, 1.0f};

std::vector<SpriteVertex> Quads(int count)
{
    // Just x varies, running 0, 1, 2 and on; the other fields keep their defaults, as the tests
    // that use these vertices look at counts and not at contents.
    std::vector<SpriteVertex> vertices(static_cast<size_t>(count) * 4);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i].x = static_cast<float>(i);
    return vertices;
}

// Textures and a program that every case may use; the stage lists live as long as the draws.
struct Parts {
    FakeTexture a, b, c;
    // ab and ac share their first texture, ab and cb their second, so a case can change one stage
    // at a time.
    IDirect3DTexture9* ab[2] = {&a, &b};
    IDirect3DTexture9* ac[2] = {&a, &c};
    IDirect3DTexture9* cb[2] = {&c, &b};
    FakeProgram program;
    struct NoOp : IDisplayCommand {
        void Execute() override {}
    } callback;

    // The draw borrows the stage list of this Parts and must not outlive it. It has no program
    // set, which is the kind of draw JoinQuads is for.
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

// What AddDraw does with a case's draw: adds it to the last command, opens a new one, or returns
// false and stages nothing. JoinQuads must give a place for the first and null for the other two.
enum class General { Joins, Opens, Dropped };

void AddQuads(SpriteQueue& queue, const SpriteDraw& draw, int quads)
{
    const std::vector<SpriteVertex> vertices = Quads(quads);
    // A failure here returns from this helper alone; the test that called it runs on.
    ASSERT_TRUE(queue.AddDraw(draw, quads * 4, vertices.data()));
}

void OneQuad(SpriteQueue& q, Parts& p) { AddQuads(q, p.Quad(), 1); }

void AddDrawOf(SpriteQueue& q, SpriteDraw draw, int type, int vertices)
{
    draw.type = type;
    // Four vertices cover the counts the cases pass, 3 for a triangle and 2 for a line. A larger
    // count would read past the array.
    const std::vector<SpriteVertex> given = Quads(1);
    ASSERT_TRUE(q.AddDraw(draw, vertices, given.data()));
}

// One row of the table. The functions are plain pointers, so their lambdas cannot capture and get
// textures and program through parts. A null change leaves the draw as Parts::Quad made it.
struct JoinCase {
    const char* what;
    // Shapes the draw (and how many quads it brings) after `arrange` queued what comes first.
    void (*change)(SpriteDraw& draw, Parts& parts, int& quads);
    General general;
    void (*arrange)(SpriteQueue& queue, Parts& parts) = OneQuad;
};

using D = SpriteDraw;

// What counts for a join is the first texture, the blend word, the render flags and the viewport's
// rectangle. The second texture, the depth range and the clip switch may differ. The rows after
// those vary what stands last in the queue and how full it is.
const JoinCase kCases[] = {
    {"the same draw again", nullptr, General::Joins},
    {"several quads at once", [](D&, Parts&, int& n) { n = 5; }, General::Joins},
    {"another blend word", [](D& d, Parts&, int&) { d.blend = 0x11; }, General::Opens},
    {"another first texture", [](D& d, Parts& p, int&) { d.textures = p.cb; }, General::Opens},
    {"only the second texture differs", [](D& d, Parts& p, int&) { d.textures = p.ac; },
     General::Joins},
    {"one texture where the open command has two", [](D& d, Parts&, int&) { d.textureCount = 1; },
     General::Joins},
    {"no texture after a texture", [](D& d, Parts&, int&) { d.textureCount = 0; },
     General::Opens},
    {"no texture after no texture", [](D& d, Parts&, int&) { d.textureCount = 0; },
     General::Joins,
     [](SpriteQueue& q, Parts& p) {
         // Gives the open command no texture, so that two untextured draws meet; after the usual
         // textured quad the same change opens a command, as the row before shows.
         SpriteDraw none = p.Quad();
         none.textureCount = 0;
         AddQuads(q, none, 1);
     }},
    {"another render flag", [](D& d, Parts&, int&) { d.renderFlags = 0x02; }, General::Opens},
    {"viewport moved in x", [](D& d, Parts&, int&) { d.viewport.X = 1; }, General::Opens},
    {"viewport moved in y", [](D& d, Parts&, int&) { d.viewport.Y = 1; }, General::Opens},
    {"viewport narrower", [](D& d, Parts&, int&) { d.viewport.Width = 639; }, General::Opens},
    {"viewport lower", [](D& d, Parts&, int&) { d.viewport.Height = 479; }, General::Opens},
    {"only the depth range differs",
     [](D& d, Parts&, int&) {
         d.viewport.MinZ = 0.25f;
         d.viewport.MaxZ = 0.5f;
     },
     General::Joins},
    {"clipping switched off", [](D& d, Parts&, int&) { d.clip = false; }, General::Joins},
    {"after triangles", nullptr, General::Opens,
     [](SpriteQueue& q, Parts& p) { AddDrawOf(q, p.Quad(), eSpriteTriangles, 3); }},
    {"after a line", nullptr, General::Opens,
     [](SpriteQueue& q, Parts& p) { AddDrawOf(q, p.Quad(), eSpriteLines, 2); }},
    {"after quads with a program", nullptr, General::Opens,
     [](SpriteQueue& q, Parts& p) {
         SpriteDraw programmed = p.Quad();
         programmed.program = &p.program;
         AddQuads(q, programmed, 1);
     }},
    {"after a callback", nullptr, General::Opens,
     [](SpriteQueue& q, Parts& p) {
         OneQuad(q, p);
         ASSERT_TRUE(q.AddCallback(&p.callback));
     }},
    {"after a clear", nullptr, General::Opens,
     [](SpriteQueue& q, Parts& p) {
         OneQuad(q, p);
         ASSERT_TRUE(q.AddClear(0, D3DCLEAR_TARGET));
     }},
    {"after a render-target switch", nullptr, General::Opens,
     [](SpriteQueue& q, Parts& p) {
         OneQuad(q, p);
         ASSERT_TRUE(q.AddSetRenderTarget(3));
     }},
    {"into an empty queue", nullptr, General::Opens, [](SpriteQueue&, Parts&) {}},
    {"after the queue was emptied", nullptr, General::Opens,
     [](SpriteQueue& q, Parts& p) {
         OneQuad(q, p);
         q.Clear();
     }},
    {"while a replay runs", nullptr, General::Opens,
     [](SpriteQueue& q, Parts& p) {
         OneQuad(q, p);
         // Stays on for the draw that follows, so the matching quad before it is not extended.
         q.SetAppendOnly(true);
     }},
    {"after commands were put back", nullptr, General::Opens,
     [](SpriteQueue& q, Parts& p) {
         OneQuad(q, p);
         SpriteSetAside aside;
         // Takes the one command out and puts it back. It was made from the same draw, yet once
         // restored it is closed to joins.
         q.SetAside(0, 1, &aside);
         q.Clear();
         ASSERT_EQ(1, q.PutBack(&aside));
     }},
    {"onto a command of 16,383 quads", nullptr, General::Joins,
     [](SpriteQueue& q, Parts& p) { AddQuads(q, p.Quad(), SpriteQueue::kMaxQuadsPerCommand - 1); }},
    {"past 16,384 quads in one command", nullptr, General::Opens,
     [](SpriteQueue& q, Parts& p) { AddQuads(q, p.Quad(), SpriteQueue::kMaxQuadsPerCommand); }},
    {"the last quad the staging array takes", nullptr, General::Joins,
     [](SpriteQueue& q, Parts& p) {
         // Two blend words make two commands, of 16,000 and 8,998 quads. The open one is far below
         // 16,384, so the staging array is the one limit in play: 99,992 vertices are staged, and
         // the last quad makes 99,996.
         SpriteDraw other = p.Quad();
         other.blend = 0x20;
         AddQuads(q, other, 16000);
         AddQuads(q, p.Quad(), 24998 - 16000);
     }},
    {"a quad past what the staging array takes", nullptr, General::Dropped,
     [](SpriteQueue& q, Parts& p) {
         // One quad more than in the row above: 99,996 vertices are staged already, and another
         // four would reach the array's limit.
         SpriteDraw other = p.Quad();
         other.blend = 0x20;
         AddQuads(q, other, 16000);
         AddQuads(q, p.Quad(), 24999 - 16000);
     }},
    {"no quads at all", [](D&, Parts&, int& n) { n = 0; }, General::Joins},
    {"a negative count", [](D&, Parts&, int& n) { n = -1; }, General::Dropped},
};

// Queues what the case queues first and gives the draw it makes then.
SpriteDraw Arrange(const JoinCase& test, SpriteQueue& queue, Parts& parts, int& quads)
{
    SpriteDraw draw = parts.Quad();
    // Set back first, because the caller passes the same variable for both ways and a change may
    // have left another count in it.
    quads = 1;
    test.arrange(queue, parts);
    if (test.change)
        test.change(draw, parts, quads);
    return draw;
}

struct QueueState {
    int commands, staged, primitives, openCount;
};

QueueState StateOf(const SpriteQueue& queue)
{
    const int commands = queue.CommandCount();
    // The last command's nCount is taken whatever its type, with -1 for an empty queue, so an
    // unchanged queue can be recognised after a clear or a callback too.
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
            // parts stands before queue so that the queue is destroyed first, while the textures
            // its commands hold still exist.
            Parts parts;
            SpriteQueue queue;
            ASSERT_TRUE(queue.Allocate());
            const SpriteDraw draw = Arrange(test, queue, parts, quads);
            const QueueState before = StateOf(queue);
            // Counts of 0 and -1 still come with a real vertex, so a refusal is due to the count
            // and not to a missing array.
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
        // A second queue, arranged alike, because AddDraw has changed the first.
        SpriteQueue queue;
        ASSERT_TRUE(queue.Allocate());
        const SpriteDraw draw = Arrange(test, queue, parts, quads);
        const QueueState before = StateOf(queue);
        // The clip switch, the second texture and the vertices are not among the arguments. Nor is
        // a program, so the queue itself must turn the join down when its open command has one.
        SpriteVertex* place = queue.JoinQuads(draw.FirstTexture(), draw.blend, draw.renderFlags,
                                              draw.viewport, quads);
        const QueueState after = StateOf(queue);
        if (test.general == General::Joins) {
            ASSERT_NE(nullptr, place);
            // The place is where the staged vertices ended before the call, so joined quads lie
            // right behind the command's others. For 0 quads it is still a place and not null, and
            // the counts stay the same.
            EXPECT_EQ(queue.StagedVertices() + before.staged, place);
            EXPECT_EQ(before.commands, after.commands);
            EXPECT_EQ(before.staged + 4 * quads, after.staged);
            EXPECT_EQ(before.primitives + quads, after.primitives);
            EXPECT_EQ(before.openCount + quads, after.openCount);
        } else {
            // A caller that gets null can still hand the draw to AddDraw, so the queue must be
            // just as it was. A count raised here would cover vertices that nobody writes.
            EXPECT_EQ(nullptr, place);
            EXPECT_EQ(before.commands, after.commands);
            EXPECT_EQ(before.staged, after.staged);
            EXPECT_EQ(before.primitives, after.primitives);
            EXPECT_EQ(before.openCount, after.openCount);
        }
    }
}

// Quick joins one after another, and mixed with joins the general way, stop at the same quad
// as joins the general way: where the command holds 16,384 quads, where the staging array would
// fill, and after anything else reaches the queue.
TEST(SpriteQuickJoin, OneAfterAnotherTheyStopWhereTheGeneralRuleStops)
{
    struct Case {
        const char* what;
        void (*arrange)(SpriteQueue& q, Parts& p);
        int joins;   // quads the open command takes one by one before it must close
        bool untextured = false;
    } cases[] = {
        {"up to 16,384 quads in one command", OneQuad, SpriteQueue::kMaxQuadsPerCommand - 1},
        {"up to the last quad the staging array takes",
         [](SpriteQueue& q, Parts& p) {
             // The 16,000 quads and the one after them take 64,004 vertices. That leaves room for
             // 8,998 more quads, 24,999 in all.
             SpriteDraw other = p.Quad();
             other.blend = 0x20;
             AddQuads(q, other, 16000);
             OneQuad(q, p);
         },
         (SpriteQueue::kMaxVertices - 1 - 64004) / 4},
        {"after a callback is queued behind", [](SpriteQueue& q, Parts& p) {
             OneQuad(q, p);
             ASSERT_TRUE(q.AddCallback(&p.callback));
         }, 0},
        // What is not a draw leaves no first texture open, which untextured quads would match.
        {"after a clear, for quads without a texture",
         [](SpriteQueue& q, Parts& p) {
             SpriteDraw untextured = p.Quad();
             untextured.textures = nullptr;
             untextured.textureCount = 0;
             AddQuads(q, untextured, 1);
             ASSERT_TRUE(q.AddClear(0, D3DCLEAR_TARGET));
         },
         0, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // With 0 the quick way works alone. With 3 every third quad goes through AddDraw, so both
        // ways have to agree on the state of the open command.
        for (int generalEvery : {0, 3}) {
            SCOPED_TRACE(generalEvery);
            Parts parts;
            SpriteQueue general, quick;
            ASSERT_TRUE(general.Allocate());
            ASSERT_TRUE(quick.Allocate());
            test.arrange(general, parts);
            test.arrange(quick, parts);
            SpriteDraw draw = parts.Quad();
            if (test.untextured) {
                draw.textures = nullptr;
                draw.textureCount = 0;
            }
            const std::vector<SpriteVertex> one = Quads(1);

            int generalJoins = 0;
            // Two things end the run: NeedsFlush, when the staging array has no room left, or a
            // growing command count, when the draw opened a command instead of joining.
            while (!general.NeedsFlush(draw, 4)) {
                const int commands = general.CommandCount();
                ASSERT_TRUE(general.AddDraw(draw, 4, one.data()));
                if (general.CommandCount() != commands)
                    break;
                ++generalJoins;
            }
            // The quick way, every so often a join the general way in between.
            int quickJoins = 0;
            // The attempt that fails is not counted. At the command limit 16,383 joins succeed and
            // attempt 16,384 fails; that is no multiple of 3, so in the mixed run too it is
            // JoinQuads that has to stop.
            for (int i = 1;; ++i) {
                if (generalEvery && i % generalEvery == 0) {
                    const int commands = quick.CommandCount();
                    if (quick.NeedsFlush(draw, 4))
                        break;
                    ASSERT_TRUE(quick.AddDraw(draw, 4, one.data()));
                    if (quick.CommandCount() != commands)
                        break;
                } else if (!quick.JoinQuads(draw.FirstTexture(), draw.blend, draw.renderFlags,
                                            draw.viewport, 1)) {
                    break;
                }
                // The place is left unwritten, as this test compares counts and reads no vertices.
                ++quickJoins;
            }
            EXPECT_EQ(test.joins, generalJoins);
            EXPECT_EQ(test.joins, quickJoins);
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
    // These arguments match the quad queued before Free, so a queue that still remembered its open
    // command would hand out a place in an array it has given up.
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
    // Starts out true to show that StageDraw sets it to false on success.
    bool full = true;
    SpriteVertex* place = queue.StageDraw(parts.Quad(), 4, &full);
    ASSERT_NE(nullptr, place);
    EXPECT_FALSE(full);
    for (int i = 0; i < 4; ++i) {
        place[i] = SpriteVertex();
        place[i].x = 10.5f + i;
        place[i].y = 20.5f;
    }
    // NoteStaged reads the vertices, so it has to come after they are written; earlier it would
    // measure whatever the slots held.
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
    // The first quad runs from x 10.5 to 13.5 at y 20.5, the second lies at x 5 with y from 96 to
    // 99. Their union is cut to whole numbers.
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
    // A negative count, or one as large as the whole array, gives null with full false: a flush
    // would not make it fit.
    EXPECT_EQ(nullptr, queue.StageDraw(parts.Quad(), -4, &full));
    EXPECT_FALSE(full);
    EXPECT_EQ(nullptr, queue.StageDraw(parts.Quad(), SpriteQueue::kMaxVertices, &full));
    EXPECT_FALSE(full);
    AddQuads(queue, parts.Quad(), 24999);
    // This draw would fit an empty queue, so full is true and the caller knows that a flush helps.
    EXPECT_EQ(nullptr, queue.StageDraw(parts.Quad(), 4, &full));
    EXPECT_TRUE(full);
    EXPECT_EQ(99996, queue.StagedVertexCount());

    // A full command array lacks room as well.
    queue.Clear();
    // The staging array is empty this time, but the last command is a callback, so the quad would
    // need a command of its own and no slot is left.
    for (int i = 0; i < SpriteQueue::kMaxCommands; ++i)
        ASSERT_TRUE(queue.AddCallback(&parts.callback));
    EXPECT_EQ(nullptr, queue.StageDraw(parts.Quad(), 4, &full));
    EXPECT_TRUE(full);
    EXPECT_EQ(0, queue.StagedVertexCount());
}

} // namespace
