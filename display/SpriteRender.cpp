#include "SpriteRender.h"

// The batching itself (staging, joining, replay, built-in programs) comes with the drawing
// operations; until then the batcher keeps its life cycle and queues nothing.

SpriteRender::SpriteRender() = default;

SpriteRender::~SpriteRender()
{
    // Both releases unbind through m_pDevice, so they run while it is still set.
    ReleaseBuffers();
    ReleaseShaders();
    m_pDevice = nullptr;
    m_pDisplay = nullptr;
}

HRESULT SpriteRender::Init(IDirect3DDevice9* device, CDisplayD3D9* display)
{
    if (!device || !display)
        return E_FAIL;
    m_pDevice = device;
    m_pDisplay = display;
    return S_OK;
}

HRESULT SpriteRender::CreateBuffers()
{
    if (!m_pDevice)
        return E_FAIL;
    ReleaseBuffers();
    m_bBuffers = true;
    return S_OK;
}

void SpriteRender::ReleaseBuffers()
{
    m_bBuffers = false;
}

void SpriteRender::ReleaseShaders()
{
}

void SpriteRender::BeginBatch()
{
}

int SpriteRender::Flush()
{
    return 0;
}

int SpriteRender::QueueClear(D3DCOLOR, uint32_t)
{
    return 0;
}

int SpriteRender::QueueSetRenderTarget(TextureHandle)
{
    return 0;
}

int SpriteRender::QueueCallback(IDisplayCommand*)
{
    return 0;
}

void SpriteRender::BeginBoundsTracking()
{
    m_bTrackBounds = true;
    m_Bounds = {65535, 65535, -65535, -65535};
}

const BoundsRect* SpriteRender::EndBoundsTracking()
{
    m_bTrackBounds = false;
    return &m_Bounds;
}
