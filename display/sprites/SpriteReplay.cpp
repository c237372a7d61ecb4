// The flush: one upload of every staged vertex, then the commands in order. Device
// state changes only where a command needs another value than the one in force: the replay
// keeps what it bound (programs, stage textures) and binds only what differs. Between
// commands, and at the end, the device is as if every command had unbound its textures and
// bound the built-in programs again.
//
// Host callbacks run inside the replay and may draw, flush, start a batch or make the display
// release its buffers. Whatever they queue is appended (never joined into a command the replay
// has already passed), uploaded behind what is on the device and replayed right after the
// callback; a flush they ask for is the running one; and when the queue itself goes away under
// the replay, the replay stops. A callback that fills the queue gets it emptied for itself:
// the commands still waiting are set aside with their vertices and what the callback queued so
// far is replayed at once; the set-aside commands come back when the replay reaches them.
#include "SpriteRender.h"

#include <cstring>
#include <memory>
#include <vector>

#include "display/textures/StagedTextureWrites.h"
#include "effects/IShader.h"
#include "effects/IShaderDefines.h"

namespace {

bool SameRectangle(const D3DVIEWPORT9& a, const D3DVIEWPORT9& b)
{
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

} // namespace

// What one running replay still has to do. Its steps run from the back: a range of queued
// commands, or commands set aside. Set-aside steps always lie below every range, because
// setting aside takes every range that is still queued.
struct SpriteRender::ReplayFrame {
    struct Step {
        int next = 0;
        int end = 0;
        std::unique_ptr<SpriteSetAside> setAside;
    };
    std::vector<Step> steps;
    D3DVIEWPORT9 current = {};   // the viewport this replay applied last
    int callbackFirst = -1;      // while one of its callbacks runs: the first command it queued
    ReplayFrame* outer = nullptr;
};

bool SpriteRender::UploadVertices(int at, int first, int count, DWORD lockFlags)
{
    if (count <= 0 || !m_pVertexBuffer)
        return false;
    void* data = nullptr;
    const UINT offset = static_cast<UINT>(at) * kSpriteVertexStride;
    const UINT bytes = static_cast<UINT>(count) * kSpriteVertexStride;
    if (FAILED(m_pVertexBuffer->Lock(offset, bytes, &data, lockFlags)) || !data)
        return false;
    std::memcpy(data, m_Queue.StagedVertices() + first, bytes);
    m_pVertexBuffer->Unlock();
    return true;
}

void SpriteRender::BeginUploadRun()
{
    m_nUploadedVertices = 0;
    m_nRunBase = m_nBufferEnd;
}

void SpriteRender::UploadNewVertices()
{
    const int staged = m_Queue.StagedVertexCount();
    if (staged <= m_nUploadedVertices)
        return;
    DWORD flags = D3DLOCK_NOOVERWRITE;
    if (m_nRunBase + staged > kBufferVertices) {
        // No room behind what earlier draws may still read: the buffer is discarded, and the
        // whole run goes to its start, also what this run had already uploaded (its commands
        // that are still to come draw from there).
        m_nRunBase = 0;
        m_nUploadedVertices = 0;
        flags = D3DLOCK_DISCARD;
    }
    UploadVertices(m_nRunBase + m_nUploadedVertices, m_nUploadedVertices,
                   staged - m_nUploadedVertices, flags);
    m_nUploadedVertices = staged;
    m_nBufferEnd = m_nRunBase + staged;
}

void SpriteRender::BindBuffers()
{
    if (!m_pDevice || !m_pVertexBuffer)
        return;
    m_pDevice->SetFVF(kSpriteVertexFvf);
    m_pDevice->SetStreamSource(0, m_pVertexBuffer, 0, kSpriteVertexStride);
    m_pDevice->SetIndices(m_pIndexBuffer);
}

int SpriteRender::Flush()
{
    if (m_pReplay || !m_Queue.IsAllocated() || m_Queue.CommandCount() == 0 || !m_pDevice)
        return 0;

    // A failed lock only skips the upload; the commands are replayed and discarded as usual.
    BeginUploadRun();
    UploadNewVertices();
    m_Queue.SetAppendOnly(true);
    ReplayFrame frame;
    ReplayFrame::Step all;
    all.end = m_Queue.CommandCount();
    frame.steps.push_back(std::move(all));
    const bool finished = Replay(frame);
    m_Queue.SetAppendOnly(false);
    if (!finished)
        return 0;

    // As after every command: no stage keeps a texture (a bound target could not be reset).
    UnbindTextures();
    BindShaders(m_pVertexShader, m_pPixelShaders[0]);
    m_Queue.Clear();
    return 0;
}

bool SpriteRender::Replay(ReplayFrame& frame)
{
    const unsigned generation = m_nGeneration;
    frame.outer = m_pReplay;
    m_pReplay = &frame;
    BindBuffers();
    m_Bound = ReplayBindings();
    bool finished = true;
    while (!frame.steps.empty()) {
        ReplayFrame::Step& step = frame.steps.back();
        if (step.setAside) {
            PutBackSetAside(frame);
            continue;
        }
        if (step.next == step.end) {
            frame.steps.pop_back();
            continue;
        }
        SpriteCommand& command = m_Queue.Command(step.next++);
        if (command.nType == eSpriteCallback)
            RunCallback(command, frame);
        else
            ReplayCommand(command, &frame.current);
        if (generation != m_nGeneration) {
            finished = false;
            break;
        }
    }
    m_pReplay = frame.outer;
    return finished;
}

void SpriteRender::RunCallback(SpriteCommand& command, ReplayFrame& frame)
{
    // What is not a draw meets the device as after every draw: the built-in programs bound,
    // no texture on any stage.
    BindShaders(m_pVertexShader, m_pPixelShaders[0]);
    UnbindTextures();
    IDisplayCommand* callback = command.pCallback;
    command.Release();
    // The callback may do anything to the device and to this queue: afterwards nothing of the
    // command is touched, nothing bound is taken for known, and the next clipped draw sets its
    // viewport again.
    frame.current = {};
    if (!callback)
        return;
    const unsigned generation = m_nGeneration;
    frame.callbackFirst = m_Queue.CommandCount();
    callback->Execute();
    const int first = frame.callbackFirst;
    frame.callbackFirst = -1;
    if (generation != m_nGeneration)
        return;
    BindBuffers();
    m_Bound = ReplayBindings();
    const int end = m_Queue.CommandCount();
    if (end > first) {
        UploadNewVertices();
        ReplayFrame::Step queued;
        queued.next = first;
        queued.end = end;
        frame.steps.push_back(std::move(queued));
    }
}

// Everything queued before it has been replayed: the set-aside commands take the queue again.
void SpriteRender::PutBackSetAside(ReplayFrame& frame)
{
    ReplayFrame::Step& step = frame.steps.back();
    std::unique_ptr<SpriteSetAside> setAside = std::move(step.setAside);
    m_Queue.Clear();
    step.next = 0;
    step.end = m_Queue.PutBack(setAside.get());
    BeginUploadRun();
    UploadNewVertices();
}

void SpriteRender::MakeRoomInCallback()
{
    ReplayFrame& frame = *m_pReplay;
    // Host code runs only in callbacks; without one there is nothing to make room for.
    if (frame.callbackFirst < 0 || !m_Queue.IsAllocated())
        return;

    // The commands still waiting leave the queue, in the order they run: the ranges from the
    // top of the steps down.
    auto setAside = std::make_unique<SpriteSetAside>();
    while (!frame.steps.empty() && !frame.steps.back().setAside) {
        const ReplayFrame::Step& range = frame.steps.back();
        m_Queue.SetAside(range.next, range.end, setAside.get());
        frame.steps.pop_back();
    }
    if (!setAside->commands.empty()) {
        ReplayFrame::Step waiting;
        waiting.setAside = std::move(setAside);
        frame.steps.push_back(std::move(waiting));
    }

    // What the callback queued so far is drawn now, before what it queues next.
    const int first = frame.callbackFirst;
    const int end = m_Queue.CommandCount();
    if (end > first) {
        UploadNewVertices();
        ReplayFrame drain;
        ReplayFrame::Step queued;
        queued.next = first;
        queued.end = end;
        drain.steps.push_back(std::move(queued));
        if (!Replay(drain))
            return;   // the queue went away under it
        UnbindTextures();
        BindShaders(m_pVertexShader, m_pPixelShaders[0]);
    }

    // The callback goes on with the whole queue to itself.
    m_Queue.Clear();
    BeginUploadRun();
    frame.callbackFirst = 0;
}

// A new batch or released buffers end every running replay: what they set aside goes too, and
// gives its textures back at once (a target still held would make a reset fail).
void SpriteRender::DropSetAside()
{
    for (ReplayFrame* frame = m_pReplay; frame; frame = frame->outer)
        frame->steps.clear();
}

void SpriteRender::BindShaders(IDirect3DVertexShader9* vertex, IDirect3DPixelShader9* pixel)
{
    if (!m_Bound.shadersKnown || m_Bound.vertexShader != vertex)
        m_pDevice->SetVertexShader(vertex);
    if (!m_Bound.shadersKnown || m_Bound.pixelShader != pixel)
        m_pDevice->SetPixelShader(pixel);
    m_Bound.shadersKnown = true;
    m_Bound.vertexShader = vertex;
    m_Bound.pixelShader = pixel;
}

void SpriteRender::BindTextures(const SpriteCommand& command)
{
    const int stages = static_cast<int>(command.Textures.size());
    for (int stage = 0; stage < stages; ++stage) {
        IDirect3DTexture9* texture = command.Textures[static_cast<size_t>(stage)];
        if (stage >= ReplayBindings::kStages || stage >= m_Bound.stages ||
            m_Bound.textures[stage] != texture)
            m_pDevice->SetTexture(static_cast<DWORD>(stage), texture);
        if (stage < ReplayBindings::kStages)
            m_Bound.textures[stage] = texture;
    }
    // Stages the command does not use hold nothing, as after every command.
    for (int stage = stages; stage < m_Bound.stages; ++stage) {
        if (stage >= ReplayBindings::kStages || m_Bound.textures[stage])
            m_pDevice->SetTexture(static_cast<DWORD>(stage), nullptr);
        if (stage < ReplayBindings::kStages)
            m_Bound.textures[stage] = nullptr;
    }
    m_Bound.stages = stages;
}

void SpriteRender::UnbindTextures()
{
    for (int stage = 0; stage < m_Bound.stages; ++stage) {
        if (stage >= ReplayBindings::kStages || m_Bound.textures[stage])
            m_pDevice->SetTexture(static_cast<DWORD>(stage), nullptr);
        if (stage < ReplayBindings::kStages)
            m_Bound.textures[stage] = nullptr;
    }
    m_Bound.stages = 0;
}

void SpriteRender::ReplayCommand(SpriteCommand& command, D3DVIEWPORT9* current)
{
    if (SpriteCommand::IsDrawType(command.nType)) {
        // Texels written since the last draw (new glyphs) reach their textures first.
        UploadStagedTextureWrites();
        if (PrepareDraw(command, current))
            ExecuteDraw(command);
        command.Release();
        return;
    }

    // What is not a draw meets the device as after every draw: the built-in programs bound,
    // no texture on any stage.
    BindShaders(m_pVertexShader, m_pPixelShaders[0]);
    UnbindTextures();
    switch (command.nType) {
    case eSpriteSetRenderTarget:
        command.Release();
        // The device resets its viewport to the new target; the projection must follow it.
        *current = {};
        if (m_pDisplay)
            m_pDisplay->SetRenderTarget(command.nCount);
        break;
    case eSpriteClear:
        command.Release();
        if (m_pDisplay)
            m_pDisplay->Clear(static_cast<D3DCOLOR>(command.nCount),
                              static_cast<DWORD>(command.nFirst));
        break;
    default:   // eSpriteNothing
        command.Release();
        break;
    }
}

bool SpriteRender::PrepareDraw(const SpriteCommand& command, D3DVIEWPORT9* current)
{
    if (command.dwRenderFlags != 0)
        ApplyRenderFlags(command.dwRenderFlags);
    if (command.dwBlend != s_dwReplayedBlend) {
        ApplyBlendMode(command.dwBlend);
        s_dwReplayedBlend = command.dwBlend;
        m_Bound.shadersKnown = false;   // the blend application binds programs itself
    }
    // The built-in programs, the pixel program of the mode in force (0 for modes 10-15); a
    // command's own program replaces them for this command only.
    const uint32_t mode =
        m_dwAppliedMode < static_cast<uint32_t>(kPixelProgramCount) ? m_dwAppliedMode : 0;
    BindShaders(m_pVertexShader, m_pPixelShaders[m_bShaderModel3 ? mode : 0]);

    const ShaderEntry& vertex = command.VertexEntry;
    if (vertex.Shader) {
        vertex.Shader->Apply(vertex.Defines, vertex.Constants);
        m_Bound.shadersKnown = false;
    }
    const ShaderEntry& pixel = command.PixelEntry;
    if (pixel.Shader) {
        if (pixel.Defines)
            pixel.Defines->SetWellKnownValue(eWellKnownBlendMode,
                                             static_cast<int>(command.dwBlend & 0xF));
        pixel.Shader->Apply(pixel.Defines, pixel.Constants);
        m_Bound.shadersKnown = false;
    }

    BindTextures(command);

    if (!IsViewportUsable(command.Viewport)) {
        *current = command.Viewport;
        return false;
    }
    if (command.bClip && !SameRectangle(command.Viewport, *current)) {
        if (m_pDisplay)
            m_pDisplay->ApplyViewport(command.Viewport);
        *current = command.Viewport;
    }
    return true;
}

void SpriteRender::ExecuteDraw(const SpriteCommand& command)
{
    if (command.nCount <= 0)
        return;
    const UINT first = static_cast<UINT>(m_nRunBase + command.nFirst);
    const UINT count = static_cast<UINT>(command.nCount);
    switch (command.nType) {
    case eSpriteLines:
        // Lines are drawn by the fixed-function pipeline.
        BindShaders(nullptr, nullptr);
        m_pDevice->DrawPrimitive(D3DPT_LINELIST, first, count);
        break;
    case eSpriteQuads:
        m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, static_cast<INT>(first), 0,
                                        count * 4, 0, count * 2);
        break;
    default:
        m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, first, count);
        break;
    }
    ++m_nDrawCalls;
}
