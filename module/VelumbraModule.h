#pragma once
// The one object the host creates from this library.
#include "IVelumbraModule.h"
#include "../host/ObjectTemplates.h"

class CVelumbraModuleImpl : public TModule<CVelumbraModuleImpl, IVelumbraModule>, public IUpdator {
public:
    CVelumbraModuleImpl();
    ~CVelumbraModuleImpl() override;

    // IObject
    bool Init() override;
    void Shutdown() override;

    // IVelumbraModule
    bool Lock() override;
    bool Unlock() override;
    bool InitDisplay(HWND window, int width, int height, bool createDevice) override;
    IDisplay* GetDisplay() override;
    void* GetAuxObject() override;
    IVideoPlayer* GetVideoPlayer() override;
    void SubmitRenderItem(IRenderItem* item) override;
    void RenderQueue() override;
    void RenderFrame(bool present) override;
    void ClearQueue() override;
    IShaderPath* GetShaderPath(const wchar_t* name) override;
    TextureHandle GetSceneRenderTarget() override;
    void SetClearColor(D3DCOLOR color) override;
    D3DCOLOR GetClearColor() override;
    unsigned GetTextureMemory() override;
    IShaderConstant* CreateShaderConstant() override;
    IPostEffect* GetPostEffect(const wchar_t* name) override;
    bool ActivatePostEffect(const wchar_t* name, unsigned duration) override;
    bool DeactivatePostEffect(const wchar_t* name) override;
    void DeactivateAllPostEffects() override;
    void DrawDebugInfo(int level) override;
    void AddRecentSound(const wchar_t* name) override;

    // IUpdator
    void Update(IUpdateContext* context) override;
};
