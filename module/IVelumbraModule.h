#pragma once
// The module's interface for the host and the game modules, called by slot position.
#include <windows.h>
#include <d3d9.h>
#include "../host/ObjectModel.h"
#include "display/textures/TextureHandle.h"

class IDisplay;
class IVideoPlayer;
class IShaderPath;
class IShaderConstant;
class IPostEffect;

// A host object drawn for one frame; the module deletes it after the frame.
class IRenderItem {
public:
    virtual ~IRenderItem() {}                       // slot 0
    // These placeholders hold Render at slot 15; dropping one would move it to slot 14.
    virtual void HostSlot1() {}                     // slots 1-14 belong to the host
    virtual void HostSlot2() {}
    virtual void HostSlot3() {}
    virtual void HostSlot4() {}
    virtual void HostSlot5() {}
    virtual void HostSlot6() {}
    virtual void HostSlot7() {}
    virtual void HostSlot8() {}
    virtual void HostSlot9() {}
    virtual void HostSlot10() {}
    virtual void HostSlot11() {}
    virtual void HostSlot12() {}
    virtual void HostSlot13() {}
    virtual void HostSlot14() {}
    virtual void Render(IDisplay* display) = 0;     // slot 15
};

class IVelumbraModule : public IModule {
public:
    virtual bool Lock() = 0;                                                     // slot 9
    virtual bool Unlock() = 0;                                                   // slot 10
    // False for a width or height of zero or less. With createDevice false, a device must already
    // exist.
    virtual bool InitDisplay(HWND window, int width, int height, bool createDevice) = 0;  // 11
    virtual IDisplay* GetDisplay() = 0;                                          // slot 12
    virtual void* GetAuxObject() = 0;                                            // slot 13
    virtual IVideoPlayer* GetVideoPlayer() = 0;                                  // slot 14
    virtual void SubmitRenderItem(IRenderItem* item) = 0;                        // slot 15
    virtual void RenderQueue() = 0;                                              // slot 16
    virtual void RenderFrame(bool present) = 0;                                  // slot 17
    virtual void ClearQueue() = 0;                                               // slot 18
    virtual IShaderPath* GetShaderPath(const wchar_t* name) = 0;                 // slot 19
    virtual TextureHandle GetSceneRenderTarget() = 0;                            // slot 20
    virtual void SetClearColor(D3DCOLOR color) = 0;                              // slot 21
    virtual D3DCOLOR GetClearColor() = 0;                                        // slot 22
    virtual unsigned GetTextureMemory() = 0;                                     // slot 23
    virtual IShaderConstant* CreateShaderConstant() = 0;                         // slot 24
    virtual IPostEffect* GetPostEffect(const wchar_t* name) = 0;                 // slot 25
    // Finds the effect by file name, ignoring case; false when it is unknown or already active.
    // Duration 0 never expires; a duration of 100 started at time 1000 survives an update at 1100
    // and ends with one at 1101.
    virtual bool ActivatePostEffect(const wchar_t* name, unsigned duration) = 0; // slot 26
    // Matches the name the effect declares, case included, so the file name given to
    // ActivatePostEffect may not match here.
    virtual bool DeactivatePostEffect(const wchar_t* name) = 0;                  // slot 27
    virtual void DeactivateAllPostEffects() = 0;                                 // slot 28
    virtual void DrawDebugInfo(int level) = 0;                                   // slot 29
    virtual void AddRecentSound(const wchar_t* name) = 0;                        // slot 30
};

constexpr int kVelumbraModuleNumber = 39;
#define VELUMBRA_MODULE_KEY L"VELUMBRA_MODULE"
