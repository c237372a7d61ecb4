// The active post-effect chain: effects join by file name, leave by their declared name or when
// their time on the host's clock has run out.
#include "VelumbraModule.h"

#include <cwchar>

#include "../effects/IPostEffect.h"

namespace {

// What a newly active effect copies from the last image, so that it starts from it.
constexpr int kActivationCopyMask = eRenderTargetOnActivate | eRenderTargetLastFrame;

} // namespace

bool CVelumbraModuleImpl::ActivatePostEffect(const wchar_t* name, unsigned duration)
{
    IPostEffect* effect = FindPostEffect(name);
    if (!effect)
        return false;
    for (const ActivePostEffect& entry : m_ActivePostEffects)
        if (entry.pEffect == effect)
            return false;
    // An effect without its targets would draw into the back buffer: the scene goes on
    // without it.
    if (!effect->CreateTargets(false))
        return false;
    if (m_pFinalTarget)
        effect->CopyToTargets(m_pFinalTarget, kActivationCopyMask);
    m_ActivePostEffects.push_back({duration, m_uNow, effect});
    return true;
}

// By the name that the effect's file declares, exactly as written.
bool CVelumbraModuleImpl::DeactivatePostEffect(const wchar_t* name)
{
    if (!name)
        return false;
    for (auto it = m_ActivePostEffects.begin(); it != m_ActivePostEffects.end(); ++it) {
        const wchar_t* declared = it->pEffect->GetName();
        if (declared && std::wcscmp(declared, name) == 0) {
            IPostEffect* effect = it->pEffect;
            effect->ReleaseTargets(true);
            m_ActivePostEffects.erase(it);
            return true;
        }
    }
    return false;
}

void CVelumbraModuleImpl::DeactivateAllPostEffects()
{
    for (const ActivePostEffect& entry : m_ActivePostEffects)
        entry.pEffect->ReleaseTargets(true);
    m_ActivePostEffects.clear();
}

// Elapsed times are unsigned differences, so an effect outlives the clock's wrap-around; one
// whose elapsed time equals its duration stays for this update.
void CVelumbraModuleImpl::Update(IUpdateContext* context)
{
    if (!context)
        return;
    m_uNow = context->GetTime();
    for (size_t i = 0; i < m_ActivePostEffects.size();) {
        const ActivePostEffect entry = m_ActivePostEffects[i];
        unsigned elapsed = m_uNow - entry.uStartTime;
        if (entry.uDuration != 0 && entry.uDuration < elapsed) {
            entry.pEffect->ReleaseTargets(true);
            m_ActivePostEffects.erase(m_ActivePostEffects.begin() + i);
        } else {
            ++i;
        }
    }
}
