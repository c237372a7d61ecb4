// The device states behind a blend word: the combiner (a built-in pixel program, or texture
// stages on devices without pixel shader 3.0), the frame-buffer blend with its sampler settings,
// depth testing, and the stencil operations of the render flags.
#include "SpriteRender.h"

namespace {

// The fields of a blend word. For example 0x100013 splits into mode 3, family 0x10 and depth
// testing on.
constexpr uint32_t kModeMask = 0x0F;
constexpr uint32_t kFamilyMask = 0xF0;
constexpr uint32_t kDepthMask = 0xF00000;
constexpr uint32_t kDepthTest = 0x100000;
constexpr uint32_t kRenderFlagGrey = 0x01;
constexpr uint32_t kRenderFlagInverse = 0x10;
constexpr uint32_t kGreyMode = 3;

// One combiner operation for either the colour or the alpha half of a stage. With
// D3DTOP_SELECTARG1 the device ignores arg2, so the value there is a filler.
struct StageOp {
    DWORD op;
    DWORD arg1;
    DWORD arg2;
};

void SetStage(IDirect3DDevice9* device, DWORD stage, const StageOp& color, const StageOp& alpha)
{
    device->SetTextureStageState(stage, D3DTSS_COLOROP, color.op);
    device->SetTextureStageState(stage, D3DTSS_COLORARG1, color.arg1);
    device->SetTextureStageState(stage, D3DTSS_COLORARG2, color.arg2);
    device->SetTextureStageState(stage, D3DTSS_ALPHAOP, alpha.op);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG1, alpha.arg1);
    device->SetTextureStageState(stage, D3DTSS_ALPHAARG2, alpha.arg2);
}

// The first stage whose colour operation is D3DTOP_DISABLE ends the cascade, so whatever later
// stages still hold has no effect.
void DisableStage(IDirect3DDevice9* device, DWORD stage)
{
    device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// Leaves the mip filter of the sampler as it is.
void SetFilters(IDirect3DDevice9* device, DWORD sampler, DWORD minFilter, DWORD magFilter)
{
    device->SetSamplerState(sampler, D3DSAMP_MINFILTER, minFilter);
    device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, magFilter);
}

// The stencil test and operations for one render-flag bit. The reference value is 0 for every row,
// so D3DCMP_EQUAL passes where the stencil is still zero and D3DCMP_NOTEQUAL where it has been
// marked.
struct StencilSetting {
    uint32_t bit;
    DWORD func;
    DWORD pass;
    DWORD zfail;
    DWORD fail;
};

// A D3DCMP_NEVER row draws no colour: each pixel fails the test, so the fail operation alone
// decides what happens to the stencil. Row 0x02 marks pixels that way, row 0x04 then draws on
// marked pixels and zeroes them, and row 0x40 draws on unmarked ones and keeps the stencil.
const StencilSetting kStencilSettings[] = {
    {0x02, D3DCMP_NEVER, D3DSTENCILOP_INCR, D3DSTENCILOP_INCR, D3DSTENCILOP_INCR},
    {0x04, D3DCMP_NOTEQUAL, D3DSTENCILOP_ZERO, D3DSTENCILOP_ZERO, D3DSTENCILOP_ZERO},
    {0x08, D3DCMP_NEVER, D3DSTENCILOP_ZERO, D3DSTENCILOP_ZERO, D3DSTENCILOP_ZERO},
    {0x20, D3DCMP_NEVER, D3DSTENCILOP_ZERO, D3DSTENCILOP_ZERO, D3DSTENCILOP_INCR},
    {0x40, D3DCMP_EQUAL, D3DSTENCILOP_KEEP, D3DSTENCILOP_KEEP, D3DSTENCILOP_KEEP},
    {0x80, D3DCMP_NEVER, D3DSTENCILOP_ZERO, D3DSTENCILOP_ZERO, D3DSTENCILOP_ZERO},
};

} // namespace

bool SpriteRender::CanDrawGrey() const
{
    return (m_Caps.TextureOpCaps & D3DTEXOPCAPS_DOTPRODUCT3) && m_Caps.MaxAnisotropy >= 3;
}

uint32_t SpriteRender::ApplyBlendMode(uint32_t blend)
{
    if (!m_pDevice)
        return m_dwAppliedMode | m_dwAppliedFamily;
    // The same blend word can need other states under other render flags, so both must be
    // unchanged before the work is skipped.
    if (blend == m_dwAppliedBlend && m_dwAppliedRenderFlags == m_dwBlendRenderFlags)
        return m_dwAppliedMode | m_dwAppliedFamily;

    // The old word is kept because the depth and family steps below compare against it after the
    // member has been overwritten.
    const uint32_t previous = m_dwAppliedBlend;
    m_dwBlendRenderFlags = m_dwAppliedRenderFlags;
    m_dwAppliedBlend = blend;
    uint32_t mode = blend & kModeMask;

    if (!m_bShaderModel3) {
        const bool grey = CanDrawGrey();
        if (grey && (m_dwAppliedRenderFlags & kRenderFlagGrey))
            mode = kGreyMode;
        // The blend word can ask for grey by itself, without the flag. A device that cannot do it
        // falls back to texture times colour.
        if (mode == kGreyMode && !grey)
            mode = 0;
        ApplyFixedFunctionMode(mode);
        // The texture stages just set take effect only while no pixel shader is bound.
        m_pDevice->SetVertexShader(nullptr);
        m_pDevice->SetPixelShader(nullptr);
    } else {
        if (m_dwAppliedRenderFlags & kRenderFlagGrey)
            mode = kGreyMode;
        for (DWORD sampler = 0; sampler < 3; ++sampler)
            SetFilters(m_pDevice, sampler, D3DTEXF_LINEAR, D3DTEXF_LINEAR);
        // Grey reads every stage's coordinates from set 0.
        m_pDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        m_pDevice->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, mode == kGreyMode ? 0 : 1);
        m_pDevice->SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, mode == kGreyMode ? 0 : 2);
        // The four mode bits reach 15, so the index is checked before the table is read. A mode
        // past the table leaves the bound pixel shader in place.
        if (mode < static_cast<uint32_t>(kPixelProgramCount))
            m_pDevice->SetPixelShader(m_pPixelShaders[mode]);
    }
    m_dwAppliedMode = mode;

    if ((blend & kDepthMask) != (previous & kDepthMask)) {
        // Depth testing needs the exact pattern 0x100000. Another value in these bits, such as
        // 0x300000, turns it off.
        const bool depth = (blend & kDepthMask) == kDepthTest;
        m_pDevice->SetRenderState(D3DRS_ZENABLE, depth ? TRUE : FALSE);
        m_pDevice->SetRenderState(D3DRS_ZFUNC, depth ? D3DCMP_LESSEQUAL : D3DCMP_ALWAYS);
        m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, depth ? TRUE : FALSE);
    }

    uint32_t family = blend & kFamilyMask;
    // The inverse flag replaces the family of the blend word. Family 0x60 multiplies the source by
    // one minus the target, so a white source over a target of 0.25 gives 0.75.
    if (m_dwAppliedRenderFlags & kRenderFlagInverse)
        family = 0x60;
    m_dwAppliedFamily = family;
    if (family != (previous & kFamilyMask))
        ApplyFamily(family);
    return m_dwAppliedMode | m_dwAppliedFamily;
}

// Sets the combiner for devices that draw without the pixel programs. Every mode except grey fits
// in stage 0 and falls through to the end, where stage 1 is switched off so that nothing left
// there by an earlier grey draw is applied.
void SpriteRender::ApplyFixedFunctionMode(uint32_t mode)
{
    const StageOp textureTimesDiffuse = {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE};
    const StageOp texture = {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE};
    const StageOp diffuse = {D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE};
    IDirect3DDevice9* device = m_pDevice;

    switch (mode) {
    case 1:
        SetStage(device, 0, texture, texture);
        break;
    case 2: {
        const StageOp add = {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE};
        SetStage(device, 0, add, add);
        break;
    }
    case kGreyMode: {
        // Stage 0 maps the texture to 1/2 + 1/2 texture through the factor, stage 1 takes its
        // dot product with the vertex colour, which the draws set to the grey weights.
        device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x7F7F7F7F);
        for (DWORD stage = 0; stage < 3; ++stage)
            device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
        // The operation yields arg1 colour plus arg1 alpha times arg2 colour, so the factor must
        // be the first argument. With 127/255 in each channel a texel of 0 becomes about 0.498 and
        // a texel of 1 about 0.996.
        const StageOp halfPlusHalf = {D3DTOP_MODULATEALPHA_ADDCOLOR, D3DTA_TFACTOR,
                                      D3DTA_TEXTURE};
        // The dot product takes one half off both arguments before multiplying. Without the half
        // added in stage 0, texels darker than 0.5 would count as negative.
        const StageOp dot = {D3DTOP_DOTPRODUCT3, D3DTA_DIFFUSE, D3DTA_CURRENT};
        const StageOp current = {D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_DIFFUSE};
        SetStage(device, 0, halfPlusHalf, textureTimesDiffuse);
        SetStage(device, 1, dot, textureTimesDiffuse);
        // Stage 2 passes the grey on unchanged. Its alpha does not read the previous stage, so the
        // final alpha is the texel of stage 2 times the vertex alpha.
        SetStage(device, 2, current, textureTimesDiffuse);
        // Grey needs stages 1 and 2, so it must leave before stage 1 is disabled below.
        return;
    }
    case 4:
    case 6:
        SetStage(device, 0, diffuse, texture);
        break;
    case 7:
        SetStage(device, 0, diffuse, textureTimesDiffuse);
        break;
    case 8: {
        // Gives colour times alpha plus texture times one minus alpha. With a vertex alpha of
        // 0.25, a colour of 1 and a texel of 0.2 the result is 0.25 + 0.15 = 0.4.
        const StageOp towardColor = {D3DTOP_BLENDDIFFUSEALPHA, D3DTA_DIFFUSE, D3DTA_TEXTURE};
        SetStage(device, 0, towardColor, diffuse);
        break;
    }
    case 9:
        SetStage(device, 0, texture, diffuse);
        break;
    default:   // 0, 5 and 10-15
        SetStage(device, 0, textureTimesDiffuse, textureTimesDiffuse);
        break;
    }
    DisableStage(device, 1);
}

// Chooses the factors in source x factor + target x factor, then the sampler settings that go with
// the family. The starting values are ordinary alpha blending, and a case names only the factors
// that differ from it or states both.
void SpriteRender::ApplyFamily(uint32_t family)
{
    IDirect3DDevice9* device = m_pDevice;
    DWORD source = D3DBLEND_SRCALPHA;
    DWORD destination = D3DBLEND_INVSRCALPHA;
    switch (family) {
    case 0x10:
        destination = D3DBLEND_ONE;
        break;
    case 0x20:
        destination = D3DBLEND_ZERO;
        break;
    case 0x30:
        source = D3DBLEND_ONE;
        destination = D3DBLEND_ONE;
        break;
    // Source plus target times one minus source: 0.5 over 0.5 gives 0.75, so the sum never passes
    // 1.
    case 0x40:
        source = D3DBLEND_ONE;
        destination = D3DBLEND_INVSRCCOLOR;
        break;
    case 0x50:
        source = D3DBLEND_DESTCOLOR;
        destination = D3DBLEND_ZERO;
        break;
    case 0x60:
        source = D3DBLEND_INVDESTCOLOR;
        destination = D3DBLEND_ZERO;
        break;
    case 0x70:
    // 0x70 and 0x80 both overwrite the target. They differ in the second switch, where 0x70
    // selects point sampling.
    case 0x80:
        source = D3DBLEND_ONE;
        destination = D3DBLEND_ZERO;
        break;
    default:   // 0x00 and 0x90-0xF0
        break;
    }
    device->SetRenderState(D3DRS_SRCBLEND, source);
    device->SetRenderState(D3DRS_DESTBLEND, destination);

    switch (family) {
    case 0x50:
        SetFilters(device, 0, D3DTEXF_LINEAR, D3DTEXF_LINEAR);
        // Multiplying with the target must not pick up mirrored texels at the edges; the
        // display's defaults come back only with the next reset.
        for (DWORD sampler = 0; sampler < 3; ++sampler) {
            device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
            device->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
            device->SetSamplerState(sampler, D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP);
            device->SetSamplerState(sampler, D3DSAMP_BORDERCOLOR, 0xFFFFFFFF);
        }
        break;
    case 0x60:
        SetFilters(device, 0, D3DTEXF_LINEAR, D3DTEXF_POINT);
        break;
    case 0x70:
        for (DWORD sampler = 0; sampler < 3; ++sampler)
            SetFilters(device, sampler, D3DTEXF_POINT, D3DTEXF_POINT);
        break;
    default:
        SetFilters(device, 0, D3DTEXF_LINEAR, D3DTEXF_LINEAR);
        break;
    }
}

// Moves the stencil states from the applied flags to the new ones, touching the device just for
// bits that changed. The grey and inverse bits have no row in the table; they are merely stored
// here and take effect in ApplyBlendMode.
void SpriteRender::ApplyRenderFlags(uint32_t flags)
{
    if (!m_pDevice)
        return;
    IDirect3DDevice9* device = m_pDevice;
    const bool depthStencil = m_pDisplay && m_pDisplay->HasDepthStencil();
    // Dropped bits are handled before new ones. Going from 0x02 to 0x40 first disables the stencil
    // and then enables it with the new test; the other order would end with it disabled.
    for (const StencilSetting& setting : kStencilSettings) {
        if ((m_dwAppliedRenderFlags & setting.bit) && !(flags & setting.bit)) {
            device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
            if (depthStencil) {
                device->SetRenderState(D3DRS_STENCILREF, 0);
                device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
                device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
            }
        }
    }
    // When several bits are new at once, the last matching row of the table decides the
    // operations.
    for (const StencilSetting& setting : kStencilSettings) {
        if ((flags & setting.bit) && !(m_dwAppliedRenderFlags & setting.bit)) {
            device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
            if (depthStencil) {
                device->SetRenderState(D3DRS_STENCILREF, 0);
                device->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFF);
                device->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
                device->SetRenderState(D3DRS_STENCILFUNC, setting.func);
                device->SetRenderState(D3DRS_STENCILPASS, setting.pass);
                device->SetRenderState(D3DRS_STENCILZFAIL, setting.zfail);
                device->SetRenderState(D3DRS_STENCILFAIL, setting.fail);
            }
        }
    }
    // Stored last, since both loops compare against the old flags.
    m_dwAppliedRenderFlags = flags;
}
