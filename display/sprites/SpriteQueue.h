#pragma once
// The system-memory side of the batcher: the staged vertices, the command stream and the rule
// that joins consecutive draws into one command. It never touches the device; SpriteRender
// asks it whether a draw needs a flush first, flushes, then queues, and replays what it holds.
//
// A draw joins the command opened last when that command is still queued, has the draw's type,
// render flags, viewport (X, Y, Width, Height), blend word and first texture, and, for quads and
// triangles, the same program object with equal constants. Quads never join past
// kMaxQuadsPerCommand, and a larger batch is split, because the quad index buffer holds 16-bit
// indices.
#include <windows.h>
#include <d3d9.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "display/IDisplayTypes.h"
#include "display/textures/TextureHandle.h"
#include "SpriteCommand.h"
#include "SpriteVertex.h"

class IShaderConstant;
class IShaderPath;

// What a draw is queued and joined on.
struct SpriteDraw {
    int type = eSpriteQuads;                        // eSpriteQuads, eSpriteTriangles, eSpriteLines
    uint32_t blend = 0;
    uint32_t renderFlags = 0;
    IDirect3DTexture9* const* textures = nullptr;   // stage list; only the first one joins
    int textureCount = 0;
    IShaderPath* program = nullptr;
    D3DVIEWPORT9 viewport = {};                     // the display's clip rectangle now
    bool clip = false;                              // whether clipping is on now

    IDirect3DTexture9* FirstTexture() const { return textureCount > 0 ? textures[0] : nullptr; }
};

// Queued commands taken out of the queue with their vertices (each command's nFirst counts in
// `vertices`), to be queued again later in the same order.
struct SpriteSetAside {
    std::vector<SpriteCommand> commands;
    std::vector<SpriteVertex> vertices;
};

class SpriteQueue {
public:
    static constexpr int kMaxVertices = 100000;
    static constexpr int kMaxCommands = 100000;
    // 4 x 16,384 vertices are the most that 16-bit indices from one base vertex can address.
    static constexpr int kMaxQuadsPerCommand = 16384;

    SpriteQueue();
    ~SpriteQueue();
    SpriteQueue(const SpriteQueue&) = delete;
    SpriteQueue& operator=(const SpriteQueue&) = delete;

    // The arrays exist between Allocate and Free; while they do not, everything is dropped.
    bool Allocate();
    void Free();
    bool IsAllocated() const { return m_pCommands != nullptr; }

    // Whether a draw of vertexCount vertices fits no array of any size: negative counts, counts
    // the staging array cannot hold, vertices missing.
    static bool IsRefused(int vertexCount, const SpriteVertex* vertices);
    // Whether the draw would overflow the staged vertices or the command array now.
    bool NeedsFlush(const SpriteDraw& draw, int vertexCount) const;
    // Whether one more command would overflow the command array.
    bool NeedsFlushForCommand() const { return m_nCommandCount >= kMaxCommands; }

    // Each gives false when the call was dropped (refused, no room, arrays released).
    bool AddDraw(const SpriteDraw& draw, int vertexCount, const SpriteVertex* vertices);
    // AddDraw without the copy: the place of the draw's staged vertices, which the caller
    // writes before anything else reaches the queue. Null when the draw was dropped; `full`
    // then tells whether it lacked room (a flush first would take it).
    SpriteVertex* StageDraw(const SpriteDraw& draw, int vertexCount, bool* full);
    // The quick form of StageDraw for quads without a program: the place of `quads` quads
    // whose first texture is `texture` when they join the command opened last and fit the
    // arrays as they are; null, with nothing changed, when the draw has to take StageDraw's
    // way (it opens a command, lacks room or is refused).
    SpriteVertex* JoinQuads(IDirect3DTexture9* texture, uint32_t blend, uint32_t renderFlags,
                            const D3DVIEWPORT9& viewport, int quads);
    // JoinQuads in two steps for a caller that reports every change of the render flags and
    // the clip rectangle of new draws through StateChanged: whether `quads` quads with that
    // first texture and blend word join and need no NoteStaged, then their place. Flags and
    // rectangle need no compare: after a change nothing joins this way until a draw has opened
    // or joined a command by StageDraw's way, which compares them. While bounds are tracked,
    // nothing joins this way.
    bool CanAppendQuads(IDirect3DTexture9* texture, uint32_t blend, int quads) const
    {
        return quads >= 0 && quads <= (m_nAppendEnd - m_nStagedVertices) >> 2 &&
               m_pOpenTexture == texture && m_dwOpenBlend == blend;
    }
    SpriteVertex* AppendJoinedQuads(int quads);
    // The render flags or the clip rectangle that new draws take may have changed.
    void StateChanged()
    {
        m_bOpenStateCurrent = false;
        UpdateJoinableQuads();
    }
    // Vertices just written into a place that StageDraw or JoinQuads gave, for the bounds.
    void NoteStaged(const SpriteVertex* vertices, int count)
    {
        if (m_bTrackBounds)
            TrackBounds(vertices, count);
    }
    bool AddCallback(IDisplayCommand* callback);
    bool AddSetRenderTarget(TextureHandle target);
    bool AddClear(D3DCOLOR color, uint32_t flags);

    // Gives back what every queued command holds and empties the queue.
    void Clear();
    // Moves commands [first, end) to the back of `out`; they stay behind as empty commands.
    void SetAside(int first, int end, SpriteSetAside* out);
    // Queues what was set aside, in its order, into the empty queue (which holds all of it:
    // it came from this queue); `in` is left empty. The number of commands queued.
    int PutBack(SpriteSetAside* in);
    // While set (during a replay), nothing joins or merges into what is already queued: the
    // replay has passed or is about to pass those commands.
    void SetAppendOnly(bool appendOnly)
    {
        m_bAppendOnly = appendOnly;
        UpdateJoinableQuads();
    }

    void BeginBoundsTracking();
    const BoundsRect* EndBoundsTracking();
    bool IsTrackingBounds() const { return m_bTrackBounds; }

    int CommandCount() const { return m_nCommandCount; }
    int StagedVertexCount() const { return m_nStagedVertices; }
    int QueuedPrimitiveCount() const { return m_nQueuedPrimitives; }
    static bool SameRectangle(const D3DVIEWPORT9& a, const D3DVIEWPORT9& b)
    {
        return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
    }
    SpriteCommand& Command(int index) { return m_pCommands[index]; }
    const SpriteCommand& Command(int index) const { return m_pCommands[index]; }
    const SpriteVertex* StagedVertices() const { return m_pStagedVertices.get(); }

private:
    // Vertices a draw stages: whole quads, whole triangles, two for a line.
    static int UsedVertices(int type, int vertexCount);
    static int Primitives(int type, int usedVertices);
    bool CanJoin(const SpriteDraw& draw, int primitives) const;
    int CommandsToOpen(const SpriteDraw& draw, int primitives) const;
    void OpenDraw(const SpriteDraw& draw);
    SpriteCommand* OpenOther(int type);
    void TrackBounds(const SpriteVertex* vertices, int count);

    std::unique_ptr<SpriteVertex[]> m_pStagedVertices;
    std::unique_ptr<SpriteCommand[]> m_pCommands;
    int m_nCommandCount = 0;
    int m_nStagedVertices = 0;
    int m_nQueuedPrimitives = 0;

    // The command opened last.
    int m_nOpenType = eSpriteQuads;
    uint32_t m_dwOpenBlend = 0;
    uint32_t m_dwOpenRenderFlags = 0;
    IDirect3DTexture9* m_pOpenTexture = nullptr;
    D3DVIEWPORT9 m_OpenViewport = {};
    IShaderPath* m_pOpenProgram = nullptr;
    IShaderConstant* m_pOpenVertexConstants = nullptr;
    IShaderConstant* m_pOpenPixelConstants = nullptr;
    // The render flags and clip rectangle of new draws are the open command's, unless
    // StateChanged has been told otherwise since it was opened or last joined by StageDraw.
    bool m_bOpenStateCurrent = false;

    BoundsRect m_Bounds = {65535, 65535, -65535, -65535};
    bool m_bTrackBounds = false;
    bool m_bAppendOnly = false;

    // What JoinQuads needs of the queue alone, brought up to date by every change of it: the
    // staged vertex count up to which quads may still join the command opened last (the count
    // itself unless that is a queued quad command without a program and no replay runs), the
    // same for CanAppendQuads (also the count itself while bounds are tracked or after a state
    // change), and that command. A joining quad then moves nothing of it but the staged count.
    void UpdateJoinableQuads();
    int JoinableQuads() const { return (m_nJoinEnd - m_nStagedVertices) >> 2; }
    int m_nJoinEnd = 0;
    int m_nAppendEnd = 0;
    SpriteCommand* m_pJoinCommand = nullptr;
};

inline SpriteVertex* SpriteQueue::JoinQuads(IDirect3DTexture9* texture, uint32_t blend,
                                            uint32_t renderFlags, const D3DVIEWPORT9& viewport,
                                            int quads)
{
    // The join rule of CanJoin for a quad draw without a program, whose constants take no
    // part; what depends only on the queue is kept ready in m_nJoinEnd.
    if (quads < 0 || quads > JoinableQuads() || m_pOpenTexture != texture ||
        m_dwOpenBlend != blend || m_dwOpenRenderFlags != renderFlags ||
        !SameRectangle(m_OpenViewport, viewport))
        return nullptr;
    return AppendJoinedQuads(quads);
}

inline SpriteVertex* SpriteQueue::AppendJoinedQuads(int quads)
{
    SpriteVertex* place = &m_pStagedVertices[m_nStagedVertices];
    m_nStagedVertices += 4 * quads;
    m_pJoinCommand->nCount += quads;
    m_nQueuedPrimitives += quads;
    return place;
}
