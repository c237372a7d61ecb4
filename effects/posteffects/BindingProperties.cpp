/*
 * Turns the attributes of four property elements into settings of their pass. Load stores names
 * and numbers, and the look-ups wait for Update, which the pass calls on each of its properties at
 * the start of a frame. Targets are found through the pass's owner, while programs and file
 * resources come from host modules. Results reach the pass through its setters, so they must
 * arrive before it draws.
 */
#include "BindingProperties.h"

#include "../host/ResourceModule.h"
#include "display/IDisplay.h"
#include "EffectHost.h"
#include "module/IVelumbraModule.h"
#include "PostEffect.h"
#include "PostEffectPass.h"
#include "XmlAttributes.h"

// --- BindShader -------------------------------------------------------------------------------

void CBindShaderProperty::Load(const TiXmlElement* element)
{
    m_ShaderPathName = WideAttribute(element, "ShaderPath");
}

void CBindShaderProperty::Update()
{
    IVelumbraModule* module = FindRenderingModule();
    // Looked up anew each frame, so a program registered later is picked up. A failed look-up
    // hands the pass null, which replaces the program of the frame before.
    m_pProgram = module ? module->GetShaderPath(m_ShaderPathName.c_str()) : nullptr;
    Apply();
}

void CBindShaderProperty::Apply()
{
    if (m_pPass)
        m_pPass->SetProgram(m_pProgram);
}

// --- BindTexture ------------------------------------------------------------------------------

void CBindTextureProperty::Load(const TiXmlElement* element)
{
    m_TextureName = WideAttribute(element, "Tex");
    m_bFile = IntAttribute(element, "bFile", 0) != 0;
}

void CBindTextureProperty::Update()
{
    // A failed look-up skips Apply, so the handle left in m_Texture from an earlier frame is not
    // submitted again.
    if (m_bFile ? ResolveResource() : ResolveTarget())
        Apply();
}

bool CBindTextureProperty::ResolveTarget()
{
    CPostEffect* owner = m_pPass ? m_pPass->GetOwner() : nullptr;
    RenderTargetDesc* target = owner ? owner->FindRenderTarget(m_TextureName.c_str()) : nullptr;
    if (!target)
        return false;
    // The effect can release and recreate its textures, and the input and output targets can be
    // switched, so the handle is read again each frame.
    m_Texture = target->Texture;
    return true;
}

bool CBindTextureProperty::ResolveResource()
{
    IResourceModule* resources = FindResourceModule();
    if (!resources)
        return false;
    const ResourceRequest request = {0, 0, 0};
    m_pResource = resources->GetResource(m_TextureName.c_str(), request, 0);
    if (!m_pResource)
        return false;
    // The kind is checked before the texture handle is requested.
    m_nResourceKind = m_pResource->GetType();
    // A resource that is no texture has no handle to give.
    if (m_nResourceKind != RESOURCE_TYPE_TEXTURE)
        return false;
    m_Texture = m_pResource->GetTextureHandle();
    int scratch = 0;
    resources->EndResourceUse(resources->BeginResourceUse(&scratch, m_TextureName.c_str()));
    return true;
}

void CBindTextureProperty::Apply()
{
    // The pass appends textures in call order, so the document order of the BindTexture elements
    // decides their order in the draw.
    if (m_pPass)
        m_pPass->AddTexture(m_Texture);
}

// --- SetEffect --------------------------------------------------------------------------------

void CSetEffectProperty::Load(const TiXmlElement* element)
{
    m_nBlend = IntAttribute(element, "Effect", 0);
}

void CSetEffectProperty::Update()
{
    if (m_pPass)
        m_pPass->SetBlend(m_nBlend);
}

// --- SetRenderTarget --------------------------------------------------------------------------

void CSetRenderTargetProperty::Load(const TiXmlElement* element)
{
    m_TargetName = WideAttribute(element, "Tex");
}

void CSetRenderTargetProperty::Update()
{
    CPostEffect* owner = m_pPass ? m_pPass->GetOwner() : nullptr;
    m_pTarget = owner ? owner->FindRenderTarget(m_TargetName.c_str()) : nullptr;
    // The pass keeps its output between frames, so a name that finds no target leaves the previous
    // one in place.
    if (!m_pTarget)
        return;
    if (IDisplay* display = FindRenderingDisplay())
        display->QueueSetRenderTarget(m_pTarget->Texture);
    // The pass needs the whole description, because it takes the quad's ViewPort from it.
    Apply();
}

void CSetRenderTargetProperty::Apply()
{
    if (m_pPass)
        m_pPass->SetOutputTarget(m_pTarget);
}
