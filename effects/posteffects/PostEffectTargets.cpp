// The effect's target textures: made at activation and after a device reset, released at
// deactivation, and refreshed after every frame by the copies that their Type asks for.
#include "PostEffect.h"

#include <vector>

#include "display/IDisplay.h"
#include "PostEffectPass.h"

namespace {

// A target side larger than this is no target of ours; the file's size is not trusted.
constexpr float kMaxTargetExtent = 8192.0f;

// One side of a target in pixels, truncated toward zero; 0 when it is below one pixel, too
// large or not a number: no texture can be made of it.
int TargetExtent(float pixels)
{
    if (!(pixels >= 1.0f) || pixels > kMaxTargetExtent)
        return 0;
    return static_cast<int>(pixels);
}

} // namespace

// All or nothing: a target without its texture would have its passes draw into the back buffer
// and read nothing back.
bool CPostEffect::CreateTargets(bool restoring)
{
    if (!m_pDisplay || m_bCreated)
        return false;
    std::vector<TextureHandle*> made;
    for (auto& entry : m_Targets) {
        if (!CreateTarget(entry.second, restoring, made)) {
            for (TextureHandle* handle : made) {
                m_pDisplay->ReleaseTexture(*handle);
                *handle = 0;
            }
            return false;
        }
    }
    m_bCreated = true;
    return true;
}

bool CPostEffect::CreateTarget(RenderTargetDesc& target, bool restoring,
                               std::vector<TextureHandle*>& made)
{
    float width = target.Size[0];
    float height = target.Size[1];
    if (target.bScale) {
        width *= static_cast<float>(m_pDisplay->GetWidth());
        height *= static_cast<float>(m_pDisplay->GetHeight());
    }
    const int w = TargetExtent(width);
    const int h = TargetExtent(height);
    if (!w || !h)
        return false;
    const bool drawnInto = target.Type == eRenderTargetDraw;
    target.Texture = m_pDisplay->CreateTexture(w, h, target.Format, drawnInto, 0);
    if (!target.Texture)
        return false;
    made.push_back(&target.Texture);
    if (drawnInto)
        return true;

    // A backup keeps the image across a device loss, so it is refilled from, unless the back
    // buffer changed size meanwhile: a backup of the old size could never be copied again.
    const bool backupFits = target.Backup && m_pDisplay->GetTextureWidth(target.Backup) == w &&
                            m_pDisplay->GetTextureHeight(target.Backup) == h;
    if (backupFits) {
        if (restoring)
            m_pDisplay->CopyTexture(target.Backup, target.Texture);
        return true;
    }
    if (target.Backup)
        m_pDisplay->ReleaseTexture(target.Backup);
    target.Backup =
        m_pDisplay->CreateTexture(w, h, target.Format, false, PostEffectTargetPool(target.Type));
    if (!target.Backup)
        return false;
    made.push_back(&target.Backup);
    return true;
}

bool CPostEffect::ReleaseTargets(bool releaseBackups)
{
    if (!m_pDisplay)
        return false;
    if (!m_bCreated) {
        // Between a device loss and the reset only the backups are left; they go too.
        if (releaseBackups)
            ReleaseBackups();
        return false;
    }
    m_bCreated = false;
    for (auto& entry : m_Targets) {
        RenderTargetDesc& target = entry.second;
        // Without releaseBackups the display has already released the video-memory textures.
        if (releaseBackups && target.Texture)
            m_pDisplay->ReleaseTexture(target.Texture);
        target.Texture = 0;
    }
    if (releaseBackups)
        ReleaseBackups();
    for (auto& pass : m_Passes)
        pass->ResetProperties();
    return true;
}

void CPostEffect::ReleaseBackups()
{
    for (auto& entry : m_Targets) {
        RenderTargetDesc& target = entry.second;
        if (target.Backup)
            m_pDisplay->ReleaseTexture(target.Backup);
        target.Backup = 0;
    }
}

void CPostEffect::CopyToTargets(RenderTargetDesc* source, int typeMask)
{
    if (!m_pDisplay || !source || !m_bCreated)
        return;
    for (auto& entry : m_Targets)
        if (entry.second.Type & typeMask)
            CopyThroughBackup(source->Texture, entry.second);
}

void CPostEffect::UpdateSourceCopies(int typeMask)
{
    if (!m_pDisplay || !m_bCreated)
        return;
    for (auto& entry : m_Targets)
        if ((entry.second.Type & typeMask) && entry.second.Type == eRenderTargetCopySource)
            CopyFromSource(&entry.second);
}

void CPostEffect::CopyFromSource(RenderTargetDesc* target)
{
    if (!m_pDisplay || !target || target->Type != eRenderTargetCopySource)
        return;
    if (RenderTargetDesc* source = FindRenderTarget(target->Source.c_str()))
        CopyThroughBackup(source->Texture, *target);
}

// Render target to system memory, then system memory to the default pool: the two copies that
// the display can make.
void CPostEffect::CopyThroughBackup(TextureHandle source, RenderTargetDesc& target)
{
    if (m_pDisplay->CopyTexture(source, target.Backup))
        m_pDisplay->CopyTexture(target.Backup, target.Texture);
}
