#include "DisplaySpriteLink.h"

#include "display/DisplayD3D9.h"

const D3DVIEWPORT9& DisplaySpriteLink::GetClipViewport() { return m_pDisplay->GetClipViewport(); }

bool DisplaySpriteLink::IsClipEnabled()
{
    return static_cast<IDisplay*>(m_pDisplay)->IsClipEnabled();
}

bool DisplaySpriteLink::HasDepthStencil()
{
    return m_pDisplay->GetPresentParams().EnableAutoDepthStencil != FALSE;
}

void DisplaySpriteLink::Clear(D3DCOLOR color, DWORD flags)
{
    static_cast<IDisplay*>(m_pDisplay)->Clear(color, flags);
}

void DisplaySpriteLink::SetRenderTarget(TextureHandle target)
{
    static_cast<IDisplay*>(m_pDisplay)->SetRenderTarget(target);
}

void DisplaySpriteLink::ApplyViewport(const D3DVIEWPORT9& viewport)
{
    m_pDisplay->ApplyViewport(&viewport);
}
