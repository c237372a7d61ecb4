/*
 * Creates and releases the device objects that batching needs and turns draw requests into entries
 * of m_Queue. Init has to come before CreateBuffers, which fails without a device, and draws are
 * dropped until CreateBuffers has allocated the queue. A quad draw first tries to extend the open
 * command, then takes the general way through MakeDraw and the queue's checks, and as a last step
 * makes room and tries once more. Callbacks, target switches and clears ask for room before they
 * are queued. m_pReplay decides how room is made, and m_nGeneration changes whenever the queue's
 * contents are thrown away here.
 */
#include "SpriteRender.h"

#include <cstring>

#include "DisplaySpriteLink.h"
#include "SpritePrograms.h"

namespace {

// Takes the pointer by reference and nulls it, so releasing the same member again does nothing.
// ReleaseBuffers relies on this, since it runs before every creation, on failure and in the
// destructor.
template <class T>
void ReleaseCom(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace

uint32_t SpriteRender::s_dwReplayedBlend = 0;
SpriteRender::CapsFilter SpriteRender::s_pfnCapsFilter = nullptr;

// Defined here, like the destructor, because the header only forward-declares DisplaySpriteLink
// and the unique_ptr member needs the complete type.
SpriteRender::SpriteRender() = default;

SpriteRender::~SpriteRender()
{
    // Both releases unbind through m_pDevice, so they must run before it is cleared, and the
    // device must still be alive at this point.
    ReleaseBuffers();
    ReleaseShaders();
    m_pDevice = nullptr;
    m_pDisplay = nullptr;
    m_pClipViewport = nullptr;
}

void SpriteRender::SetCapsFilterForTests(CapsFilter filter) { s_pfnCapsFilter = filter; }

// The structure is zeroed first, so a query that fails without writing reports no capabilities
// instead of leftovers. The filter runs even then, and the result is still the device's own.
HRESULT SpriteRender::ReadDeviceCaps(IDirect3DDevice9* device, D3DCAPS9* caps)
{
    *caps = {};
    const HRESULT hr = device->GetDeviceCaps(caps);
    if (s_pfnCapsFilter)
        s_pfnCapsFilter(caps);
    return hr;
}

HRESULT SpriteRender::Init(IDirect3DDevice9* device, CDisplayD3D9* display)
{
    if (!device || !display)
        return E_FAIL;
    // The link is owned here because m_pDisplay is a plain pointer to it; it has to live as long
    // as the batcher uses that display.
    m_pDisplayLink.reset(new DisplaySpriteLink(display));
    return Init(device, m_pDisplayLink.get());
}

HRESULT SpriteRender::Init(IDirect3DDevice9* device, ISpriteDisplay* display)
{
    if (!device || !display)
        return E_FAIL;
    // A display that makes its device again: programs of an earlier device cannot be used.
    ReleaseShaders();
    // Assigned only after ReleaseShaders, which needs the old pointer to unbind the old programs
    // from the device they belong to. No reference is added to the device.
    m_pDevice = device;
    m_pDisplay = display;
    // Keeps the address, not a copy, so later draws see the display's current rectangle. The
    // display must therefore return a reference to an object that outlives this use.
    m_pClipViewport = &display->GetClipViewport();
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x7F7F7F7F);
    ReadDeviceCaps(device, &m_Caps);
    // The version word carries the major number above the minor one, so a plain compare works: 2.0
    // is 0xFFFF0200 and falls below 3.0, 0xFFFF0300. Zeroed capabilities fall below it too.
    m_bShaderModel3 = m_Caps.PixelShaderVersion >= D3DPS_VERSION(3, 0);
    if (!m_bShaderModel3)
        return S_OK;
    CreatePrograms();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    return S_OK;
}

void SpriteRender::CreatePrograms()
{
    m_pVertexShader = CreateBuiltinVertexProgram(m_pDevice);
    for (int mode = 0; mode < kPixelProgramCount; ++mode)
        m_pPixelShaders[mode] = CreateBuiltinPixelProgram(m_pDevice, mode);
}

void SpriteRender::ReleaseShaders()
{
    if (m_pDevice && (m_pVertexShader || m_pPixelShaders[0])) {
        // The device keeps what is bound; unbind first so that the programs really go.
        m_pDevice->SetVertexShader(nullptr);
        m_pDevice->SetPixelShader(nullptr);
    }
    ReleaseCom(m_pVertexShader);
    for (IDirect3DPixelShader9*& shader : m_pPixelShaders)
        ReleaseCom(shader);
}

HRESULT SpriteRender::CreateBuffers()
{
    if (!m_pDevice)
        return E_FAIL;
    // Makes repeated calls harmless: old buffers, queued commands and set-aside commands go before
    // new ones are made.
    ReleaseBuffers();
    if (!m_Queue.Allocate())
        return E_OUTOFMEMORY;

    HRESULT hr = m_pDevice->CreateVertexBuffer(kVertexBufferBytes,
                                               D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                               kSpriteVertexFvf, D3DPOOL_DEFAULT,
                                               &m_pVertexBuffer, nullptr);
    if (FAILED(hr)) {
        // Without a vertex buffer nothing could be drawn: drop draws until the next reset.
        ReleaseBuffers();
        return hr;
    }
    m_pDevice->SetFVF(kSpriteVertexFvf);
    m_pDevice->SetStreamSource(0, m_pVertexBuffer, 0, kSpriteVertexStride);

    hr = CreateIndexBuffer();
    if (FAILED(hr)) {
        ReleaseBuffers();
        return hr;
    }
    m_pDevice->SetIndices(m_pIndexBuffer);

    // The remembered device state must be forgotten together with the buffers; a stale value could
    // make a later apply skip a state that the reset has changed.
    m_dwAppliedBlend = 0;
    m_dwAppliedFamily = 0;
    m_dwAppliedMode = 0;
    m_dwAppliedRenderFlags = 0;
    m_dwBlendRenderFlags = 0;
    s_dwReplayedBlend = 0;
    return S_OK;
}

HRESULT SpriteRender::CreateIndexBuffer()
{
    HRESULT hr = m_pDevice->CreateIndexBuffer(kIndexBufferBytes, D3DUSAGE_WRITEONLY,
                                              D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_pIndexBuffer,
                                              nullptr);
    if (FAILED(hr))
        return hr;
    void* data = nullptr;
    hr = m_pIndexBuffer->Lock(0, 0, &data, 0);
    // The index buffer already exists when the lock fails; CreateBuffers releases it through
    // ReleaseBuffers.
    if (FAILED(hr))
        return hr;
    // Indices past quad 16,383 wrap in 16 bits; the queue never puts more quads in a command.
    WORD* index = static_cast<WORD*>(data);
    for (int quad = 0; quad < kIndexedQuads; ++quad) {
        // Each quad becomes two triangles sharing the diagonal from its first to its third vertex.
        // Quad 1 gives 4, 5, 6 and 4, 6, 7; quad 16,383 starts at 65,532 and ends at 65,535, the
        // last value a WORD holds.
        const WORD first = static_cast<WORD>(quad * 4);
        *index++ = first;
        *index++ = static_cast<WORD>(first + 1);
        *index++ = static_cast<WORD>(first + 2);
        *index++ = first;
        *index++ = static_cast<WORD>(first + 2);
        *index++ = static_cast<WORD>(first + 3);
    }
    m_pIndexBuffer->Unlock();
    return S_OK;
}

void SpriteRender::ReleaseBuffers()
{
    DropSetAside();
    m_Queue.Free();
    ++m_nGeneration;
    if (m_pDevice && (m_pVertexBuffer || m_pIndexBuffer)) {
        // The device holds what is bound to it, and a bound default-pool buffer makes a
        // reset fail.
        m_pDevice->SetStreamSource(0, nullptr, 0, 0);
        m_pDevice->SetIndices(nullptr);
    }
    ReleaseCom(m_pVertexBuffer);
    ReleaseCom(m_pIndexBuffer);
    m_nRunBase = 0;
    // Marks the buffer as full, so that the first upload into a new one discards it instead of
    // appending.
    m_nBufferEnd = kBufferVertices;
}

void SpriteRender::BeginBatch()
{
    DropSetAside();
    m_Queue.Clear();
    ++m_nGeneration;
}

SpriteDraw SpriteRender::MakeDraw(int type, uint32_t blend, IDirect3DTexture9* const* textures,
                                  int textureCount, IShaderPath* program)
{
    SpriteDraw draw;
    draw.type = type;
    draw.blend = blend;
    draw.renderFlags = m_dwRenderFlags;
    draw.textures = textures;
    // A null list counts as no textures whatever count was passed, which keeps FirstTexture from
    // reading through it.
    draw.textureCount = textures ? textureCount : 0;
    draw.program = program;
    // Copies the rectangle as it is now, so a later clip change does not alter this draw. The
    // pointer is set together with m_pDisplay, which callers check first.
    draw.viewport = *m_pClipViewport;
    draw.clip = m_pDisplay->IsClipEnabled();
    return draw;
}

void SpriteRender::QueueDraw(int type, uint32_t blend, IDirect3DTexture9* const* textures,
                             int textureCount, IShaderPath* program, int vertexCount,
                             const SpriteVertex* vertices)
{
    if (!m_Queue.IsAllocated() || !m_pDisplay || SpriteQueue::IsRefused(vertexCount, vertices))
        return;
    if (type == eSpriteQuads) {
        // The division drops an incomplete quad: 7 vertices queue 1 quad and copy 4 vertices. The
        // copy and the bounds note below must use the same rounded count, or they would run past
        // the place that was reserved.
        if (SpriteVertex* place = JoinQuads(textures, textureCount, vertexCount / 4, blend,
                                            program)) {
            std::memcpy(place, vertices, static_cast<size_t>(vertexCount / 4) * 4 *
                                             sizeof(SpriteVertex));
            m_Queue.NoteStaged(place, vertexCount / 4 * 4);
            return;
        }
    }
    const SpriteDraw draw = MakeDraw(type, blend, textures, textureCount, program);
    // AddDraw gives false for several reasons; NeedsFlush singles out the lack of room, the only
    // one that a flush can cure.
    if (m_Queue.AddDraw(draw, vertexCount, vertices) || !m_Queue.NeedsFlush(draw, vertexCount))
        return;
    MakeRoom();
    // The snapshot is taken again after the flush: a callback replayed by it may move the clip.
    m_Queue.AddDraw(MakeDraw(type, blend, textures, textureCount, program), vertexCount,
                    vertices);
}

SpriteVertex* SpriteRender::StageQuads(IDirect3DTexture9* const* textures, int textureCount,
                                       int quadCount, uint32_t blend, IShaderPath* program,
                                       bool* full)
{
    *full = false;
    // Bounding the quad count before it is multiplied by four also keeps the product within an
    // int. A refusal here leaves `full` false, so the caller does not flush and retry.
    if (!m_Queue.IsAllocated() || !m_pDisplay || quadCount < 0 ||
        quadCount >= SpriteQueue::kMaxVertices / 4)
        return nullptr;
    return m_Queue.StageDraw(MakeDraw(eSpriteQuads, blend, textures, textureCount, program),
                             quadCount * 4, full);
}

bool SpriteRender::MakeRoomForCommand()
{
    if (!m_Queue.IsAllocated())
        return false;
    if (m_Queue.NeedsFlushForCommand())
        MakeRoom();
    return true;
}

void SpriteRender::MakeRoom()
{
    // Flush does nothing while a replay runs, so calling it from a callback would leave the queue
    // as full as before.
    if (m_pReplay)
        MakeRoomInCallback();
    else
        Flush();
}

int SpriteRender::DrawQuads(const std::vector<IDirect3DTexture9*>& textures, int vertexCount,
                            const SpriteVertex* vertices, uint32_t blend, IShaderPath* program)
{
    return DrawQuads(textures.data(), static_cast<int>(textures.size()), vertexCount, vertices,
                     blend, program);
}

int SpriteRender::DrawQuads(IDirect3DTexture9* const* textures, int textureCount,
                            int vertexCount, const SpriteVertex* vertices, uint32_t blend,
                            IShaderPath* program)
{
    QueueDraw(eSpriteQuads, blend, textures, textureCount, program, vertexCount, vertices);
    return 0;
}

int SpriteRender::DrawTriangles(IDirect3DTexture9* texture, int vertexCount,
                                const SpriteVertex* vertices, uint32_t blend,
                                IShaderPath* program)
{
    QueueDraw(eSpriteTriangles, blend, &texture, 1, program, vertexCount, vertices);
    return 0;
}

int SpriteRender::DrawLine(float x0, float y0, float x1, float y1, D3DCOLOR color)
{
    // Zeroing first gives every field not set below a defined value, since the whole vertex is
    // staged.
    SpriteVertex line[2] = {};
    line[0].x = x0;
    line[0].y = y0;
    line[0].diffuse = color;
    line[1].x = x1;
    line[1].y = y1;
    line[1].diffuse = color;
    QueueDraw(eSpriteLines, 4, nullptr, 0, nullptr, 2, line);
    return 0;
}

int SpriteRender::QueueCallback(IDisplayCommand* command)
{
    if (MakeRoomForCommand())
        m_Queue.AddCallback(command);
    return 0;
}

int SpriteRender::QueueSetRenderTarget(TextureHandle target)
{
    if (MakeRoomForCommand())
        m_Queue.AddSetRenderTarget(target);
    return 0;
}

int SpriteRender::QueueClear(D3DCOLOR color, uint32_t flags)
{
    if (MakeRoomForCommand())
        m_Queue.AddClear(color, flags);
    return 0;
}

void SpriteRender::BeginBoundsTracking() { m_Queue.BeginBoundsTracking(); }

const BoundsRect* SpriteRender::EndBoundsTracking() { return m_Queue.EndBoundsTracking(); }
