/*
 * Holds the state that an effect's passes share: targets, global constants, and the input and
 * output set from outside. Render runs the passes in order, and their properties call back into
 * FindRenderTarget and GetGlobalConstant to turn names into pointers. Those pointers lead into
 * this object, so the passes must not outlive it.
 */
#include "PostEffect.h"

#include <d3d9.h>

#include "module/HashKey.h"
#include "PostEffectPass.h"

const wchar_t CPostEffect::kInputTargetName[] = L"*InputTarget";
const wchar_t CPostEffect::kOutputTargetName[] = L"*OutputTarget";

int PostEffectTargetPool(int type)
{
    const bool backedUp = type == eRenderTargetOnActivate || type == eRenderTargetLastFrame ||
                          type == eRenderTargetCopySource;
    return backedUp ? D3DPOOL_SYSTEMMEM : D3DPOOL_DEFAULT;
}

CPostEffect::CPostEffect(IDisplay* display) : m_pDisplay(display) {}

CPostEffect::~CPostEffect()
{
    // In a destructor this call runs CPostEffect's own version, even if a derived class overrides
    // it.
    ReleaseTargets(true);
    m_Passes.clear();
}

void CPostEffect::Render()
{
    for (auto& pass : m_Passes)
        pass->Render();
}

void CPostEffect::SetInputTarget(RenderTargetDesc* target) { m_pInputTarget = target; }
void CPostEffect::SetOutputTarget(RenderTargetDesc* target) { m_pOutputTarget = target; }
RenderTargetDesc* CPostEffect::GetInputTarget() { return m_pInputTarget; }
RenderTargetDesc* CPostEffect::GetOutputTarget() { return m_pOutputTarget; }
const wchar_t* CPostEffect::GetName() { return m_Name.c_str(); }

void CPostEffect::SetGlobalConstant(const wchar_t* name, const float value[4])
{
    float* stored = GetGlobalConstant(name);
    // An unknown name is ignored; the host can change constants that the effect declared but
    // cannot add new ones.
    if (!stored || !value)
        return;
    for (int i = 0; i < 4; ++i)
        stored[i] = value[i];
}

float* CPostEffect::GetGlobalConstant(const wchar_t* name)
{
    if (!name)
        return nullptr;
    auto it = m_GlobalConstants.find(name);
    return it == m_GlobalConstants.end() ? nullptr : it->second.data();
}

RenderTargetDesc* CPostEffect::FindRenderTarget(const wchar_t* name)
{
    if (!name)
        return nullptr;
    // Targets are keyed by the hash of their name, and the text itself is not compared.
    const unsigned hash = CHashKey(name, 0).GetHash();
    // The reserved names are tested before the map, so a file target with such a name is not
    // reachable here. The result is null until the matching setter has supplied a target.
    if (hash == CHashKey(kInputTargetName, 0).GetHash())
        return m_pInputTarget;
    if (hash == CHashKey(kOutputTargetName, 0).GetHash())
        return m_pOutputTarget;
    auto it = m_Targets.find(hash);
    return it == m_Targets.end() ? nullptr : &it->second;
}
