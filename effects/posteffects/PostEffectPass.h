#pragma once
// One pass of a post effect: a full-screen quad drawn with one program into one target, from
// the textures, constants, program, blend and target that its properties hand it every frame.
#include <vector>

#include "display/IDisplayTypes.h"
#include "effects/shaderdata/ShaderConstantParam.h"

class CPostEffect;
class IEffectProperty;
class IShaderPath;
class TiXmlElement;
struct RenderTargetDesc;

class CPostEffectPass {
public:
    // The blend id of a pass that no property changes: the texture alone, no blending.
    static constexpr int kDefaultBlend = 0x71;

    CPostEffectPass() = default;
    ~CPostEffectPass();
    CPostEffectPass(const CPostEffectPass&) = delete;
    CPostEffectPass& operator=(const CPostEffectPass&) = delete;

    void SetProgram(IShaderPath* program) { m_pProgram = program; }
    void SetOwner(CPostEffect* owner) { m_pOwner = owner; }
    CPostEffect* GetOwner() const { return m_pOwner; }
    void SetOutputTarget(RenderTargetDesc* target) { m_pOutputTarget = target; }
    void SetBlend(int blend) { m_nBlend = blend; }
    void AddTexture(TextureHandle texture) { m_Textures.push_back(texture); }
    void AddConstant(const ShaderConstantParam& constant) { m_Constants.push_back(constant); }

    // One property for each child element whose Type names a registered class, in document
    // order; the others are skipped. The owner must be set first: properties resolve names
    // through it while they load.
    void Load(const TiXmlElement* pass);
    // One frame: the properties update, the constants reach the program, the quad is drawn
    // into the output target, and EndDraw. Without a display or an output target nothing is
    // drawn, but the frame still ends.
    void Render();
    void EndDraw();
    void UpdateProperties();
    void ResetProperties();

    // What the properties handed the pass; for inspection.
    IShaderPath* GetProgram() const { return m_pProgram; }
    int GetBlend() const { return m_nBlend; }
    RenderTargetDesc* GetOutputTarget() const { return m_pOutputTarget; }
    const std::vector<TextureHandle>& GetTextures() const { return m_Textures; }
    const std::vector<ShaderConstantParam>& GetConstants() const { return m_Constants; }
    const std::vector<IEffectProperty*>& GetProperties() const { return m_Properties; }

    // The screen quad (top left, top right, bottom right, bottom left) for a back buffer of
    // width x height and the output's viewport: shifted one pixel left and one pixel down.
    static void ComputeQuad(float width, float height, const float viewport[4], float quad[8]);
    // The part of a texture of textureWidth x textureHeight that is sampled: the viewport's
    // fraction, shifted one texel left and down; all 0 for a texture without a size.
    static TextureRect ComputeTextureRect(float textureWidth, float textureHeight,
                                          const float viewport[4]);

private:
    IShaderPath* m_pProgram = nullptr;
    CPostEffect* m_pOwner = nullptr;
    int m_nBlend = kDefaultBlend;
    RenderTargetDesc* m_pOutputTarget = nullptr;
    float m_Quad[8] = {};
    std::vector<TextureHandle> m_Textures;
    std::vector<ShaderConstantParam> m_Constants;
    std::vector<IEffectProperty*> m_Properties;
};
