#pragma once
// The display's two-dimensional batcher. The display drives its device life cycle:
//   Init          once per device creation (device and display kept, built-in programs made);
//   CreateBuffers at the end of every successful reset (default-pool buffers come back);
//   ReleaseBuffers at every device loss and when the display releases everything;
//   ReleaseShaders when the device itself goes, so the device's last reference can go too.
// BeginBatch starts a scene; Flush replays what was queued.
#include <windows.h>
#include <d3d9.h>
#include <cstdint>

#include "IDisplayTypes.h"
#include "TextureHandle.h"

class CDisplayD3D9;

class SpriteRender {
public:
    SpriteRender();
    virtual ~SpriteRender();
    SpriteRender(const SpriteRender&) = delete;
    SpriteRender& operator=(const SpriteRender&) = delete;

    HRESULT Init(IDirect3DDevice9* device, CDisplayD3D9* display);
    HRESULT CreateBuffers();
    void ReleaseBuffers();
    void ReleaseShaders();

    void BeginBatch();
    int Flush();

    int QueueClear(D3DCOLOR color, uint32_t flags);
    int QueueSetRenderTarget(TextureHandle target);
    int QueueCallback(IDisplayCommand* command);

    void BeginBoundsTracking();
    const BoundsRect* EndBoundsTracking();

    // Whether the device buffers exist (between a successful reset and the next loss).
    bool HasBuffers() const { return m_bBuffers; }

private:
    IDirect3DDevice9* m_pDevice = nullptr;
    CDisplayD3D9* m_pDisplay = nullptr;
    BoundsRect m_Bounds = {65535, 65535, -65535, -65535};
    bool m_bTrackBounds = false;
    bool m_bBuffers = false;
};
