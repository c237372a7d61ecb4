/*
 * Records each display call the batcher makes as an event and, when a device is attached, carries
 * out clears and viewport changes on it, while target switches go to a test's callback.
 */
#include "SpriteFakes.h"

#include <d3dx9.h>

namespace sprites_test {

void FakeSpriteDisplay::Clear(D3DCOLOR color, DWORD flags)
{
    events.push_back({Event::Clear, color, flags, {}});
    if (device)
        device->Clear(0, nullptr, flags & D3DCLEAR_TARGET, color, 1.0f, 0);
}

void FakeSpriteDisplay::SetRenderTarget(TextureHandle target)
{
    events.push_back({Event::SetRenderTarget, static_cast<uint32_t>(target), 0, {}});
    if (onSetRenderTarget)
        onSetRenderTarget(context, target);
}

void FakeSpriteDisplay::ApplyViewport(const D3DVIEWPORT9& viewport)
{
    events.push_back({Event::ApplyViewport, 0, 0, viewport});
    if (!device)
        return;
    device->SetViewport(&viewport);
    D3DXMATRIX flip, shift, ortho, flipShift, projection;
    D3DXMatrixScaling(&flip, 1.0f, -1.0f, 1.0f);
    // Shifts by half a pixel, since Direct3D 9 puts pixel centres on whole coordinates.
    D3DXMatrixTranslation(&shift, -0.5f, 0.5f, 0.0f);
    const float left = static_cast<float>(viewport.X);
    const float top = static_cast<float>(viewport.Y);
    // The bounds are negative because y was flipped first: rows 0 to 64 become 0 to -64.
    D3DXMatrixOrthoOffCenterLH(&ortho, left, left + static_cast<float>(viewport.Width),
                               -(top + static_cast<float>(viewport.Height)), -top, 0.0f, 200.0f);
    D3DXMatrixMultiply(&flipShift, &flip, &shift);
    D3DXMatrixMultiply(&projection, &flipShift, &ortho);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetVertexShaderConstantF(0, static_cast<const float*>(projection), 4);
}

} // namespace sprites_test
