/*
 * Runs one draw of an effect from settings that its properties supply. Load builds the properties,
 * which the pass then owns. Each Render lets them all update, applies the collected constants,
 * draws the quad and calls EndDraw to empty the per-frame lists. Program, blend and output target
 * are not cleared and carry over to the next frame.
 */
#include "PostEffectPass.h"

#include <tinyxml.h>

#include "display/IDisplay.h"
#include "EffectHost.h"
#include "EffectPropertyFactory.h"
#include "effects/IEffectProperty.h"
#include "module/TextConversion.h"
#include "RenderTargetDesc.h"

CPostEffectPass::~CPostEffectPass()
{
    for (IEffectProperty* property : m_Properties)
        delete property;
}

void CPostEffectPass::Load(const TiXmlElement* pass)
{
    if (!pass)
        return;
    for (const TiXmlElement* child = pass->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const wchar_t* type = Utf8ToWide(child->Attribute("Type"));
        IEffectProperty* property = EffectPropertyFactory::Create(type);
        if (!property)
            continue;
        m_Properties.push_back(property);
        // The pass must be set before Load, because a property may reach the owning effect through
        // it while loading.
        property->SetPass(this);
        property->Load(child);
    }
}

void CPostEffectPass::Render()
{
    // All updates finish before any constant is applied, so a BindShader element may stand after
    // the constants that its program needs.
    UpdateProperties();
    for (const ShaderConstantParam& constant : m_Constants)
        constant.Apply(m_pProgram);

    IDisplay* display = FindRenderingDisplay();
    if (!display || !m_pOutputTarget) {
        EndDraw();
        return;
    }
    const float width = static_cast<float>(display->GetWidth());
    const float height = static_cast<float>(display->GetHeight());
    const float* viewport = m_pOutputTarget->ViewPort;
    ComputeQuad(width, height, viewport, m_Quad);

    std::vector<TextureRect> rects;
    // Rectangles are built in texture order, so entry i of one list belongs to entry i of the
    // other.
    rects.reserve(m_Textures.size());
    for (TextureHandle texture : m_Textures)
        rects.push_back(ComputeTextureRect(static_cast<float>(display->GetTextureWidth(texture)),
                                           static_cast<float>(display->GetTextureHeight(texture)),
                                           viewport));
    display->DrawMultiTexturedQuad(m_Quad, &m_Textures, &rects, static_cast<DWORD>(m_nBlend),
                                   m_pProgram);
    EndDraw();
}

void CPostEffectPass::EndDraw()
{
    // AfterDraw also runs on frames that drew nothing, so properties that add values each frame
    // still get to clear them.
    for (IEffectProperty* property : m_Properties)
        property->AfterDraw();
    // Properties append again on the next update; without clearing, both lists would grow every
    // frame.
    m_Textures.clear();
    m_Constants.clear();
}

void CPostEffectPass::UpdateProperties()
{
    for (IEffectProperty* property : m_Properties)
        property->Update();
}

void CPostEffectPass::ResetProperties()
{
    for (IEffectProperty* property : m_Properties)
        property->Reset();
}

void CPostEffectPass::ComputeQuad(float width, float height, const float viewport[4],
                                  float quad[8])
{
    // Viewport entries are fractions of the back buffer. For 800 x 600 and viewport 0, 0, 1, 1 the
    // edges are left -1, top 1, right 799 and bottom 601.
    const float left = width * viewport[0] - 1.0f;
    const float top = height * viewport[1] + 1.0f;
    const float right = width * viewport[2] - 1.0f;
    const float bottom = height * viewport[3] + 1.0f;
    const float corners[8] = {left, top, right, top, right, bottom, left, bottom};
    for (int i = 0; i < 8; ++i)
        quad[i] = corners[i];
}

TextureRect CPostEffectPass::ComputeTextureRect(float textureWidth, float textureHeight,
                                                const float viewport[4])
{
    // Written as a negated test so that NaN sizes are rejected along with zero and negative ones,
    // before the divisions below.
    if (!(textureWidth > 0.0f && textureHeight > 0.0f))
        return TextureRect{0.0f, 0.0f, 0.0f, 0.0f};
    const float texelX = 1.0f / textureWidth;
    const float texelY = 1.0f / textureHeight;
    // For a 256 x 128 texture and viewport 0, 0, 1, 1 this gives about -0.0039, 0.0078, 0.9961 and
    // 1.0078.
    return TextureRect{viewport[0] - texelX, viewport[1] + texelY, viewport[2] - texelX,
                       viewport[3] + texelY};
}
