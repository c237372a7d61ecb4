#pragma once
// A post effect read from a ".eff" file: named render targets, named four-float global
// constants that the host may steer, and passes that draw in file order.
//
//   PostEffect.cpp         the IPostEffect operations but the targets', target look-up
//   PostEffectLoad.cpp     reading the ".eff" document
//   PostEffectTargets.cpp  creating, releasing and copying the target textures
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects/IPostEffect.h"
#include "RenderTargetDesc.h"

class CPostEffectPass;
class IDisplay;
class TiXmlElement;
class TiXmlNode;

// The pool of a target's backup texture: system memory for Types 2, 4 and 8, else the
// default pool.
int PostEffectTargetPool(int type);

class CPostEffect : public IPostEffect {
public:
    // Reserved target names: the input and the output that the module hands the effect.
    static const wchar_t kInputTargetName[];
    static const wchar_t kOutputTargetName[];

    explicit CPostEffect(IDisplay* display);
    ~CPostEffect() override;
    CPostEffect(const CPostEffect&) = delete;
    CPostEffect& operator=(const CPostEffect&) = delete;

    void Render() override;
    void UpdateSourceCopies(int typeMask) override;
    void CopyToTargets(RenderTargetDesc* source, int typeMask) override;
    bool CreateTargets(bool restoring) override;
    bool ReleaseTargets(bool releaseBackups) override;
    void SetInputTarget(RenderTargetDesc* target) override;
    void SetOutputTarget(RenderTargetDesc* target) override;
    void SetGlobalConstant(const wchar_t* name, const float value[4]) override;
    RenderTargetDesc* GetInputTarget() override;
    RenderTargetDesc* GetOutputTarget() override;
    float* GetGlobalConstant(const wchar_t* name) override;
    const wchar_t* GetName() override;

    // Reads a parsed ".eff" document; false without Effect, RenderTargets or Passes (what was
    // read before stays).
    bool Load(const TiXmlNode* document);
    // The input and output by their reserved names, else the effect's target of that name;
    // null when there is none.
    RenderTargetDesc* FindRenderTarget(const wchar_t* name);
    // The copy of UpdateSourceCopies for one Type 8 target.
    void CopyFromSource(RenderTargetDesc* target);

    bool IsCreated() const { return m_bCreated; }
    size_t GetPassCount() const { return m_Passes.size(); }
    CPostEffectPass* GetPass(size_t index) const { return m_Passes[index].get(); }
    size_t GetTargetCount() const { return m_Targets.size(); }

    // Longest part of a Size, ViewPort or Value text that Load reads; the rest is ignored.
    static constexpr size_t kMaxFloatListText = 63;

private:
    typedef std::map<unsigned, RenderTargetDesc> TargetMap;

    void LoadRenderTargets(const TiXmlElement* targets);
    void LoadRenderTarget(const TiXmlElement* element, RenderTargetDesc& target);
    void LoadGlobalConstants(const TiXmlElement* constants);
    void LoadPasses(const TiXmlElement* passes);
    // False when the target's texture or its backup cannot be made; what it made is noted in
    // `made`.
    bool CreateTarget(RenderTargetDesc& target, bool restoring, std::vector<TextureHandle*>& made);
    // Source's texture into the target's backup, then the backup into the target's texture.
    void CopyThroughBackup(TextureHandle source, RenderTargetDesc& target);
    void ReleaseBackups();

    bool m_bCreated = false;
    std::wstring m_Name;
    TargetMap m_Targets;
    IDisplay* m_pDisplay;
    std::vector<std::unique_ptr<CPostEffectPass>> m_Passes;
    RenderTargetDesc* m_pInputTarget = nullptr;
    RenderTargetDesc* m_pOutputTarget = nullptr;
    // Map nodes never move, so the pointers that GetGlobalConstant hands out stay valid.
    std::map<std::wstring, std::array<float, 4>> m_GlobalConstants;
};
