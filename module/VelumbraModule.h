#pragma once
// The one object the host creates from this library. It owns the display, the video player,
// the post effects and shader paths of its registries and its three screen-size targets, and
// drives one frame per RenderFrame.
//
// The implementation is split along its design:
//   VelumbraModule.cpp        construction, Init, InitDisplay, Shutdown, accessors, registries
//   VelumbraModuleQueue.cpp   the render queue
//   VelumbraModuleFrame.cpp   the frame, its frame-rate bookkeeping and the device notifications
//   VelumbraModuleChain.cpp   the active post-effect chain and its timed expiry
//   VelumbraModuleScan.cpp    the folder scans that fill the registries
//   VelumbraModuleDebug.cpp   the debug overlay and the recent sounds
#include <windows.h>

#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "../display/IDisplayEventListener.h"
#include "../host/ObjectTemplates.h"
#include "DebugOverlay.h"
#include "effects/posteffects/RenderTargetDesc.h"
#include "IVelumbraModule.h"
#include "PerformanceCounter.h"

class CDisplayD3D9;
class IFileModule;

// One effect of the active chain; the chain runs its effects in activation order.
struct ActivePostEffect {
    unsigned uDuration;      // 0: never expires; else in the scheduler's time units
    unsigned uStartTime;     // the scheduler time seen at activation
    IPostEffect* pEffect;    // owned by the registry
};

class CVelumbraModuleImpl : public TModule<CVelumbraModuleImpl, IVelumbraModule>,
                            public IDisplayEventListener,
                            public IUpdator {
public:
    CVelumbraModuleImpl();
    ~CVelumbraModuleImpl() override;
    CVelumbraModuleImpl(const CVelumbraModuleImpl&) = delete;
    CVelumbraModuleImpl& operator=(const CVelumbraModuleImpl&) = delete;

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

    // IDisplayEventListener
    void OnDeviceReset() override;
    void OnDeviceLost() override;
    void OnDrawOverlay() override;
    void OnEndScene() override;
    void OnBeginOverlay() override;

    // IUpdator
    void Update(IUpdateContext* context) override;

    // --- inside the module --------------------------------------------------------------------
    // The frame rate is measured over this many RenderFrame calls.
    static constexpr unsigned kFramesPerMeasurement = 30;

    // The registry key of a file name: the hash of the lower-cased name (folders included, so a
    // name with a folder finds nothing that the scans entered).
    static unsigned RegistryKey(const wchar_t* name);
    // Enter an object under its file name; the first one entered under a key keeps it, and a
    // later one is deleted. The registry owns what it keeps. False when it was not kept.
    bool RegisterPostEffect(const wchar_t* fileName, IPostEffect* effect);
    bool RegisterShaderPath(const wchar_t* fileName, IShaderPath* path);
    // Folder scans: each scans the current directory and its sub-folders for ".eff" (".shp")
    // files and enters them; relativeFolder is the name by which the files of the current
    // directory are reached from the resource folders ("Effects", "Shaders\\water").
    void LoadPostEffects(const wchar_t* relativeFolder);
    void LoadShaderPaths(const wchar_t* relativeFolder);

    // Where the frame-rate bookkeeping reads the time; Init takes the frequency from it.
    void SetPerformanceCounter(const PerformanceCounter& counter) { m_Counter = counter; }
    float GetFrameRate() const { return m_fFps; }
    const std::vector<ActivePostEffect>& GetActivePostEffects() const
    {
        return m_ActivePostEffects;
    }
    // The chain's alternating targets, 0 or 1.
    const RenderTargetDesc* GetPingPongTarget(int index) const
    {
        return index == 0 || index == 1 ? &m_PingPongTargets[index] : nullptr;
    }
    const std::deque<std::wstring>& GetRecentSounds() const { return m_RecentSounds; }

private:
    CDisplayD3D9* Display() const;
    void DeleteVideoPlayer();
    void DeleteDisplay();
    void CreateTargets();
    void ForgetTargets();
    void UpdateFrameRate();
    void RunPostEffects();
    void RestorePostEffects();
    static void DeleteItems(std::list<IRenderItem*>& items);
    IPostEffect* FindPostEffect(const wchar_t* name) const;
    typedef void (CVelumbraModuleImpl::*FileLoader)(const wchar_t* fileName,
                                                    const wchar_t* relativeFolder);
    // What one scan looks for and the folders it has entered.
    struct FolderScan;
    void ScanFolders(const wchar_t* relativeFolder, const wchar_t* extension, FileLoader load);
    void ScanCurrentFolder(FolderScan& scan, const wchar_t* relativeFolder);
    void ScanSubFolder(FolderScan& scan, const WIN32_FIND_DATAW& entry,
                       const wchar_t* relativeFolder);
    void LoadPostEffect(const wchar_t* fileName, const wchar_t* relativeFolder);
    void LoadShaderPath(const wchar_t* fileName, const wchar_t* relativeFolder);
    // Runs scan with folder as the current directory when it can be entered; the current
    // directory is restored afterwards in every case.
    void ScanFolder(const wchar_t* folder, const wchar_t* relativeFolder,
                    void (CVelumbraModuleImpl::*scan)(const wchar_t*));

    IDisplay* m_pDisplay = nullptr;
    IVideoPlayer* m_pVideoPlayer = nullptr;
    void* m_pAuxObject = nullptr;
    std::list<IRenderItem*> m_RenderQueue;
    std::map<unsigned, IPostEffect*> m_PostEffects;
    std::vector<ActivePostEffect> m_ActivePostEffects;
    std::map<unsigned, IShaderPath*> m_ShaderPaths;
    IFileModule* m_pFileModule = nullptr;
    RenderTargetDesc m_SceneTarget;
    RenderTargetDesc m_PingPongTargets[2];
    RenderTargetDesc* m_pInputTarget = nullptr;
    RenderTargetDesc* m_pOutputTarget = nullptr;
    RenderTargetDesc* m_pFinalTarget = nullptr;
    int m_nPingPong = 0;
    unsigned m_uFrameCount = 1;
    float m_fFps = 0.0f;
    LONGLONG m_llLastCounter = 0;
    unsigned m_uNow = 0;
    LONGLONG m_llCounterFrequency = 0;
    char m_szDebugText[kDebugTextSize] = {};
    std::deque<std::wstring> m_RecentSounds;

    PerformanceCounter m_Counter;
    // An item may make the display reset its device while RenderQueue draws it, and the reset
    // empties the queue. The walk must not lose the item under its feet: a ClearQueue during a
    // walk detaches the items into this list, the walk stops, and the items are deleted once
    // the outermost walk is over.
    int m_nQueueWalks = 0;
    std::list<IRenderItem*> m_ItemsClearedDuringWalk;
};
