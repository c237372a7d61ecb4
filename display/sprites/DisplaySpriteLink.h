#pragma once
// The display as its batcher sees it: a thin adapter from ISpriteDisplay to CDisplayD3D9, so
// that the batcher never depends on the whole display class.
#include "ISpriteDisplay.h"

class CDisplayD3D9;

class DisplaySpriteLink final : public ISpriteDisplay {
public:
    explicit DisplaySpriteLink(CDisplayD3D9* display) : m_pDisplay(display) {}
    virtual ~DisplaySpriteLink() = default;

    const D3DVIEWPORT9& GetClipViewport() override;
    bool IsClipEnabled() override;
    bool HasDepthStencil() override;
    void Clear(D3DCOLOR color, DWORD flags) override;
    void SetRenderTarget(TextureHandle target) override;
    void ApplyViewport(const D3DVIEWPORT9& viewport) override;

private:
    CDisplayD3D9* m_pDisplay;
};
