#pragma once
// The display's two-dimensional batcher. Every image, quad, line, polygon and glyph that the
// display draws is staged here with the queued clears, render-target switches and host
// callbacks; a flush uploads all staged vertices with one lock of one dynamic vertex buffer and
// replays the commands in order, setting device state only where it changes. The upload goes
// behind what earlier flushes left in the buffer while it has room, without overwriting, and
// discards the buffer only when it is full: fewer discards, fewer buffers the driver has to
// rename while the device may still be drawing from the last one.
//
// The display drives its device life cycle:
//   Init           once per device creation (device and display kept, built-in programs made);
//   CreateBuffers  at the end of every successful reset (default-pool buffers and the arrays);
//   ReleaseBuffers at every device loss and when the display releases everything;
//   ReleaseShaders when the device itself goes, so that its last reference can go too.
// BeginBatch starts a scene; Flush replays what was queued.
//
// Split along the design: SpriteRender.cpp (life cycle and queueing), SpriteReplay.cpp (flush),
// SpriteBlend.cpp (blend words and render flags), SpritePrograms.cpp (the built-in programs);
// the staging and the join rule are SpriteQueue's.
#include <windows.h>
#include <d3d9.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "display/IDisplayTypes.h"
#include "display/textures/TextureHandle.h"
#include "ISpriteDisplay.h"
#include "SpriteQueue.h"
#include "SpriteVertex.h"

class CDisplayD3D9;
class DisplaySpriteLink;
class IShaderPath;

class SpriteRender {
public:
    static constexpr int kPixelProgramCount = 10;
    static constexpr int kIndexedQuads = 25000;
    static constexpr int kBufferVertices = SpriteQueue::kMaxVertices;
    static constexpr UINT kVertexBufferBytes = kBufferVertices * kSpriteVertexStride;
    static constexpr UINT kIndexBufferBytes = kIndexedQuads * 6 * sizeof(WORD);

    SpriteRender();
    virtual ~SpriteRender();
    SpriteRender(const SpriteRender&) = delete;
    SpriteRender& operator=(const SpriteRender&) = delete;

    // E_FAIL when either is null. On a device with pixel shader 3.0 the built-in programs are
    // assembled and created; an assembler error is shown in a message box and Init goes on.
    HRESULT Init(IDirect3DDevice9* device, CDisplayD3D9* display);
    // The same with another display side (the batcher's own tests).
    HRESULT Init(IDirect3DDevice9* device, ISpriteDisplay* display);
    HRESULT CreateBuffers();
    void ReleaseBuffers();
    void ReleaseShaders();

    // Drops whatever is queued; nothing is drawn.
    void BeginBatch();

    // Queueing: each gives 0. Draws are dropped while the buffers are released and when their
    // count is negative or larger than the staging array.
    int DrawQuads(const std::vector<IDirect3DTexture9*>& textures, int vertexCount,
                  const SpriteVertex* vertices, uint32_t blend, IShaderPath* program);
    int DrawQuads(IDirect3DTexture9* const* textures, int textureCount, int vertexCount,
                  const SpriteVertex* vertices, uint32_t blend, IShaderPath* program);
    // DrawQuads for vertices written straight into the staging array: fill(place) gets room for
    // 4 x quadCount vertices and writes every field of each. Joins, flushes, limits and bounds
    // as DrawQuads; when the arrays must be flushed first, fill runs before that flush, as a
    // caller of DrawQuads builds its vertices before the call.
    template <class Fill>
    void DrawQuadsInPlace(IDirect3DTexture9* const* textures, int textureCount, int quadCount,
                          uint32_t blend, IShaderPath* program, const Fill& fill);
    // DrawQuadsInPlace in parts, for a caller whose quads are written by code built for
    // another instruction set, which cannot run inside the template. JoinQuadsInPlace: the
    // place of `quadCount` quads without a program that join the open command as the queue
    // stands; null, with nothing changed, when they do not. StageQuadsInPlace, for quads that
    // did not join: their place in a command they open (or join) without a flush; null when
    // they are dropped or, with `full` set, when the arrays must be flushed first, for which
    // the caller builds its quads and hands them to DrawQuads. The caller writes every field
    // of the vertices of a place and then hands them to StagedInPlace.
    SpriteVertex* JoinQuadsInPlace(IDirect3DTexture9* texture, int quadCount, uint32_t blend)
    {
        return JoinQuads(&texture, 1, quadCount, blend, nullptr);
    }
    // JoinQuadsInPlace of one quad in two steps, for a display that tells the batcher of every
    // change of its clip rectangle (ClipChanged): whether the quad joins, then its place, which
    // needs no StagedInPlace.
    bool JoinsQuad(IDirect3DTexture9* texture, uint32_t blend) const
    {
        return m_Queue.CanAppendQuads(texture, blend, 1);
    }
    SpriteVertex* AppendJoinedQuad() { return m_Queue.AppendJoinedQuads(1); }
    SpriteVertex* StageQuadsInPlace(IDirect3DTexture9* const* textures, int textureCount,
                                    int quadCount, uint32_t blend, IShaderPath* program,
                                    bool* full)
    {
        return StageQuads(textures, textureCount, quadCount, blend, program, full);
    }
    void StagedInPlace(const SpriteVertex* place, int quadCount)
    {
        m_Queue.NoteStaged(place, quadCount * 4);
    }
    int DrawTriangles(IDirect3DTexture9* texture, int vertexCount, const SpriteVertex* vertices,
                      uint32_t blend, IShaderPath* program);
    int DrawLine(float x0, float y0, float x1, float y1, D3DCOLOR color);
    int QueueCallback(IDisplayCommand* command);
    int QueueSetRenderTarget(TextureHandle target);
    int QueueClear(D3DCOLOR color, uint32_t flags);

    // Uploads and replays everything queued. A flush asked for while a replay runs (from a
    // host callback) does nothing: the running replay also takes up what the callback queued,
    // right after the callback. When a callback fills the queue, what it queued so far is drawn
    // at once and the commands still waiting behind it are set aside until their turn, so that
    // nothing a callback draws is lost.
    int Flush();

    void BeginBoundsTracking();
    const BoundsRect* EndBoundsTracking();
    // The display's clip rectangle has been written (whether or not it changed).
    void ClipChanged() { m_Queue.StateChanged(); }

    // Brings the device's combiner, frame-buffer blend and filtering to the blend word; the
    // mode and family in force (mode | family).
    uint32_t ApplyBlendMode(uint32_t blend);
    void ApplyRenderFlags(uint32_t flags);

    static bool IsViewportUsable(const D3DVIEWPORT9& viewport)
    {
        return viewport.Width != 0 && viewport.Height != 0;
    }

    bool HasBuffers() const { return m_pVertexBuffer != nullptr && m_Queue.IsAllocated(); }
    bool IsShaderModel3() const { return m_bShaderModel3; }
    const SpriteQueue& Queue() const { return m_Queue; }
    // Device draw calls made by replays since construction.
    int DrawCallCount() const { return m_nDrawCalls; }

    // Tests only: every later Init, and every later device creation of the display, passes
    // the device's capabilities through the filter (to take pixel shader 3.0, the grey stages
    // or the anisotropy away); null restores the real ones.
    typedef void (*CapsFilter)(D3DCAPS9* caps);
    static void SetCapsFilterForTests(CapsFilter filter);
    // The device's capabilities as the display and the batcher see them (through that filter).
    static HRESULT ReadDeviceCaps(IDirect3DDevice9* device, D3DCAPS9* caps);

private:
    // Flushes first when the draw would overflow the arrays, then stages it.
    void QueueDraw(int type, uint32_t blend, IDirect3DTexture9* const* textures,
                   int textureCount, IShaderPath* program, int vertexCount,
                   const SpriteVertex* vertices);
    // The place of a quad draw that joins the open command as the queue stands; null when it
    // takes the general way.
    SpriteVertex* JoinQuads(IDirect3DTexture9* const* textures, int textureCount, int quadCount,
                            uint32_t blend, IShaderPath* program)
    {
        if (program || !m_pClipViewport)
            return nullptr;
        return m_Queue.JoinQuads(textures && textureCount > 0 ? textures[0] : nullptr, blend,
                                 m_dwRenderFlags, *m_pClipViewport, quadCount);
    }
    // DrawQuadsInPlace for a draw that does not join as the queue stands.
    template <class Fill>
    void DrawQuadsOpening(IDirect3DTexture9* const* textures, int textureCount, int quadCount,
                          uint32_t blend, IShaderPath* program, const Fill& fill);
    // The place of a quad draw that opens a command, or joins one, without a flush; null when
    // it is dropped or, with `full` set, when it needs a flush first.
    SpriteVertex* StageQuads(IDirect3DTexture9* const* textures, int textureCount,
                             int quadCount, uint32_t blend, IShaderPath* program, bool* full);
    // Flushes first when the command array is full; false when the arrays are released.
    bool MakeRoomForCommand();
    // Flushes, or, inside a replay, makes room for what the running callback queues next.
    void MakeRoom();
    SpriteDraw MakeDraw(int type, uint32_t blend, IDirect3DTexture9* const* textures,
                        int textureCount, IShaderPath* program);
    HRESULT CreateIndexBuffer();
    void CreatePrograms();

    // Replay (SpriteReplay.cpp).
    struct ReplayFrame;
    // Replays what the frame holds; false when the queue went away under it.
    bool Replay(ReplayFrame& frame);
    void RunCallback(SpriteCommand& command, ReplayFrame& frame);
    void PutBackSetAside(ReplayFrame& frame);
    void MakeRoomInCallback();
    void DropSetAside();
    void BindBuffers();
    // The queue starts over from its first vertex: its vertices go behind everything the
    // buffer received since it was last discarded.
    void BeginUploadRun();
    // Uploads the staged vertices that the vertex buffer does not hold yet: appended without
    // overwriting while the buffer has room behind the run, else into a discarded buffer.
    void UploadNewVertices();
    // Copies `count` staged vertices from `first` to vertex `at` of the buffer.
    bool UploadVertices(int at, int first, int count, DWORD lockFlags);
    bool PrepareDraw(const SpriteCommand& command, D3DVIEWPORT9* current);
    void ExecuteDraw(const SpriteCommand& command);
    void ReplayCommand(SpriteCommand& command, D3DVIEWPORT9* current);
    void BindShaders(IDirect3DVertexShader9* vertex, IDirect3DPixelShader9* pixel);
    void BindTextures(const SpriteCommand& command);
    void UnbindTextures();

    // Blend application (SpriteBlend.cpp).
    bool CanDrawGrey() const;
    void ApplyFixedFunctionMode(uint32_t mode);
    void ApplyFamily(uint32_t family);

    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
    IDirect3DIndexBuffer9* m_pIndexBuffer = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
    D3DCAPS9 m_Caps = {};
    SpriteQueue m_Queue;
    uint32_t m_dwAppliedBlend = 0;
    uint32_t m_dwAppliedFamily = 0;
    uint32_t m_dwAppliedMode = 0;
    IDirect3DVertexShader9* m_pVertexShader = nullptr;
    IDirect3DPixelShader9* m_pPixelShaders[kPixelProgramCount] = {};
    // Fixed: no operation changes the render flags of new commands. Whatever came to change
    // them would have to tell the queue (SpriteQueue::StateChanged), as ClipChanged does.
    const uint32_t m_dwRenderFlags = 0;
    uint32_t m_dwAppliedRenderFlags = 0;
    uint32_t m_dwBlendRenderFlags = 0;
    ISpriteDisplay* m_pDisplay = nullptr;
    // The display's clip rectangle itself, read at every draw for the join.
    const D3DVIEWPORT9* m_pClipViewport = nullptr;
    bool m_bShaderModel3 = false;
    std::unique_ptr<DisplaySpriteLink> m_pDisplayLink;   // m_pDisplay when given a CDisplayD3D9

    // What the running replay bound on the device.
    struct ReplayBindings {
        static constexpr int kStages = 8;
        bool shadersKnown = false;
        IDirect3DVertexShader9* vertexShader = nullptr;
        IDirect3DPixelShader9* pixelShader = nullptr;
        IDirect3DTexture9* textures[kStages] = {};
        int stages = 0;   // stages that may hold a texture
    };
    ReplayBindings m_Bound;

    // Replay bookkeeping: a host callback may flush, draw, start a batch or even make the
    // display release the buffers; the generation tells the replay that its queue is gone.
    ReplayFrame* m_pReplay = nullptr;   // the innermost replay running
    unsigned m_nGeneration = 0;
    // The vertex buffer as uploads fill it: a run is what the queue staged since it last
    // started over, uploaded from buffer vertex m_nRunBase on (its commands draw from there);
    // m_nBufferEnd ends what the buffer received since it was last discarded, which draws
    // already made may still read. A new buffer counts as full, so that it is discarded first.
    int m_nUploadedVertices = 0;
    int m_nRunBase = 0;
    int m_nBufferEnd = kBufferVertices;
    int m_nDrawCalls = 0;

    // The blend word that replays applied last. One display exists, so one value serves the
    // process; it is forgotten whenever the buffers are recreated, because a reset returns the
    // device to the display's default states.
    static uint32_t s_dwReplayedBlend;
    static CapsFilter s_pfnCapsFilter;
};

// In line at every caller: the join and the caller's writes are the whole cost of a sprite.
template <class Fill>
__attribute__((always_inline)) inline void SpriteRender::DrawQuadsInPlace(
    IDirect3DTexture9* const* textures, int textureCount, int quadCount, uint32_t blend,
    IShaderPath* program, const Fill& fill)
{
    SpriteVertex* place = JoinQuads(textures, textureCount, quadCount, blend, program);
    if (!place) {
        DrawQuadsOpening(textures, textureCount, quadCount, blend, program, fill);
        return;
    }
    fill(place);
    m_Queue.NoteStaged(place, quadCount * 4);
}

template <class Fill>
__attribute__((noinline)) void SpriteRender::DrawQuadsOpening(
    IDirect3DTexture9* const* textures, int textureCount, int quadCount, uint32_t blend,
    IShaderPath* program, const Fill& fill)
{
    bool full = false;
    SpriteVertex* place = StageQuads(textures, textureCount, quadCount, blend, program, &full);
    if (place) {
        fill(place);
        m_Queue.NoteStaged(place, quadCount * 4);
        return;
    }
    if (full) {
        // Built before the flush that makes room, which may run host callbacks.
        std::vector<SpriteVertex> built(static_cast<size_t>(quadCount) * 4);
        fill(built.data());
        DrawQuads(textures, textureCount, quadCount * 4, built.data(), blend, program);
    }
}
