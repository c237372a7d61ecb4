// The flush: one discarding upload of every staged vertex, then the commands in order. Device
// state changes only where a command needs another value than the one in force.
//
// Host callbacks run inside the replay and may draw, flush, start a batch or make the display
// release its buffers. Whatever they queue is appended (never joined into a command the replay
// has already passed), uploaded behind what is on the device and replayed right after the
// callback; a flush they ask for is the running one; and when the queue itself goes away under
// the replay, the replay stops.
#include "SpriteRender.h"

#include <cstring>
#include <vector>

#include "../effects/IShader.h"
#include "../effects/IShaderDefines.h"

namespace {

bool SameRectangle(const D3DVIEWPORT9& a, const D3DVIEWPORT9& b)
{
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

struct CommandRange {
    int next;
    int end;
};

} // namespace

bool SpriteRender::UploadVertices(int first, int count, DWORD lockFlags)
{
    if (count <= 0 || !m_pVertexBuffer)
        return false;
    void* data = nullptr;
    const UINT offset = static_cast<UINT>(first) * kSpriteVertexStride;
    const UINT bytes = static_cast<UINT>(count) * kSpriteVertexStride;
    if (FAILED(m_pVertexBuffer->Lock(offset, bytes, &data, lockFlags)) || !data)
        return false;
    std::memcpy(data, m_Queue.StagedVertices() + first, bytes);
    m_pVertexBuffer->Unlock();
    return true;
}

int SpriteRender::Flush()
{
    if (m_bReplaying || !m_Queue.IsAllocated() || m_Queue.CommandCount() == 0 || !m_pDevice)
        return 0;

    m_bReplaying = true;
    m_Queue.SetAppendOnly(true);
    const unsigned generation = m_nGeneration;

    // A failed lock only skips the upload; the commands are replayed and discarded as usual.
    UploadVertices(0, m_Queue.StagedVertexCount(), D3DLOCK_DISCARD);
    m_nUploadedVertices = m_Queue.StagedVertexCount();
    m_pDevice->SetFVF(kSpriteVertexFvf);
    m_pDevice->SetStreamSource(0, m_pVertexBuffer, 0, kSpriteVertexStride);
    m_pDevice->SetIndices(m_pIndexBuffer);

    D3DVIEWPORT9 current = {};
    std::vector<CommandRange> pending;
    pending.push_back({0, m_Queue.CommandCount()});
    while (!pending.empty()) {
        CommandRange& range = pending.back();
        if (range.next == range.end) {
            pending.pop_back();
            continue;
        }
        const int index = range.next++;
        const int before = m_Queue.CommandCount();
        ReplayCommand(m_Queue.Command(index), &current);
        if (generation != m_nGeneration) {
            m_Queue.SetAppendOnly(false);
            m_bReplaying = false;
            return 0;
        }
        const int after = m_Queue.CommandCount();
        if (after > before) {
            const int staged = m_Queue.StagedVertexCount();
            UploadVertices(m_nUploadedVertices, staged - m_nUploadedVertices,
                           D3DLOCK_NOOVERWRITE);
            m_nUploadedVertices = staged;
            pending.push_back({before, after});
        }
    }

    m_Queue.Clear();
    m_Queue.SetAppendOnly(false);
    m_bReplaying = false;
    return 0;
}

void SpriteRender::ReplayCommand(SpriteCommand& command, D3DVIEWPORT9* current)
{
    m_pDevice->SetVertexShader(m_pVertexShader);
    m_pDevice->SetPixelShader(m_pPixelShaders[0]);

    switch (command.nType) {
    case eSpriteLines:
    case eSpriteTriangles:
    case eSpriteQuads:
    case eSpriteTriangleList:
        if (PrepareDraw(command, current))
            ExecuteDraw(command);
        FinishCommand(command);
        break;
    case eSpriteCallback: {
        IDisplayCommand* callback = command.pCallback;
        FinishCommand(command);
        // The callback may do anything to the device and to this queue: afterwards nothing of
        // the command is touched, and the next clipped draw sets its viewport again.
        *current = {};
        if (callback) {
            callback->Execute();
            if (m_pDevice && m_pVertexBuffer) {
                m_pDevice->SetFVF(kSpriteVertexFvf);
                m_pDevice->SetStreamSource(0, m_pVertexBuffer, 0, kSpriteVertexStride);
                m_pDevice->SetIndices(m_pIndexBuffer);
            }
        }
        break;
    }
    case eSpriteSetRenderTarget:
        FinishCommand(command);
        // The device resets its viewport to the new target; the projection must follow it.
        *current = {};
        if (m_pDisplay)
            m_pDisplay->SetRenderTarget(command.nCount);
        break;
    case eSpriteClear:
        FinishCommand(command);
        if (m_pDisplay)
            m_pDisplay->Clear(static_cast<D3DCOLOR>(command.nCount),
                              static_cast<DWORD>(command.nFirst));
        break;
    default:   // eSpriteNothing
        FinishCommand(command);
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
    }
    if (m_bShaderModel3) {
        const uint32_t mode = m_dwAppliedMode < static_cast<uint32_t>(kPixelProgramCount)
                                  ? m_dwAppliedMode
                                  : 0;
        m_pDevice->SetPixelShader(m_pPixelShaders[mode]);
    }

    const ShaderEntry& vertex = command.VertexEntry;
    if (vertex.Shader)
        vertex.Shader->Apply(vertex.Defines, vertex.Constants);
    const ShaderEntry& pixel = command.PixelEntry;
    if (pixel.Shader) {
        if (pixel.Defines)
            pixel.Defines->SetWellKnownValue(eWellKnownBlendMode,
                                             static_cast<int>(command.dwBlend & 0xF));
        pixel.Shader->Apply(pixel.Defines, pixel.Constants);
    }

    for (size_t stage = 0; stage < command.Textures.size(); ++stage)
        m_pDevice->SetTexture(static_cast<DWORD>(stage), command.Textures[stage]);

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
    const UINT first = static_cast<UINT>(command.nFirst);
    const UINT count = static_cast<UINT>(command.nCount);
    switch (command.nType) {
    case eSpriteLines:
        m_pDevice->SetVertexShader(nullptr);
        m_pDevice->SetPixelShader(nullptr);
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

void SpriteRender::FinishCommand(SpriteCommand& command)
{
    for (size_t stage = 0; stage < command.Textures.size(); ++stage)
        m_pDevice->SetTexture(static_cast<DWORD>(stage), nullptr);
    command.Release();
}
