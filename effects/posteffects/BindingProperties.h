#pragma once
// The properties that hand a pass its program, its textures, its blend id and its output
// target every frame.
#include <string>

#include "display/textures/TextureHandle.h"
#include "effects/IEffectProperty.h"

class IResource;
class IShaderPath;
struct RenderTargetDesc;

// "BindShader": the program of the ".shp" file named by ShaderPath, as this module's registry
// finds it; no program while the registry has no such file.
class CBindShaderProperty : public IEffectProperty {
public:
    void Update() override;
    void Load(const TiXmlElement* element) override;
    void Apply() override;

private:
    IShaderPath* m_pProgram = nullptr;
    std::wstring m_ShaderPathName;
};

// "BindTexture": one texture for the pass, the effect's target named by Tex, or with bFile the
// host's resource of that name. A name that finds no texture adds none this frame.
class CBindTextureProperty : public IEffectProperty {
public:
    void Update() override;
    void Load(const TiXmlElement* element) override;
    void Apply() override;

private:
    // The texture of this frame; false when there is none.
    bool ResolveTarget();
    bool ResolveResource();

    IResource* m_pResource = nullptr;
    int m_nResourceKind = 0;
    TextureHandle m_Texture = 0;
    std::wstring m_TextureName;
    bool m_bFile = false;
};

// "SetEffect": the blend id of the pass's draw.
class CSetEffectProperty : public IEffectProperty {
public:
    void Update() override;
    void Load(const TiXmlElement* element) override;

private:
    int m_nBlend = 0;
};

// "SetRenderTarget": the target named by Tex becomes the pass's output; the switch to it is
// queued on the display so that it lands before the pass's quad.
class CSetRenderTargetProperty : public IEffectProperty {
public:
    void Update() override;
    void Load(const TiXmlElement* element) override;
    void Apply() override;

private:
    RenderTargetDesc* m_pTarget = nullptr;
    std::wstring m_TargetName;
};
