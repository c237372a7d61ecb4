#include "VelumbraModule.h"

#include <cwctype>
#include <new>
#include <string>

#include "../display/DisplayD3D9.h"
#include "../effects/IPostEffect.h"
#include "../effects/IShaderPath.h"
#include "../host/Vfs.h"
#include "display/video/DirectShowVideoPlayer.h"
#include "effects/shaderdata/ShaderConstant.h"
#include "HashKey.h"
#include "RenderLock.h"

namespace {

// The host's file service, through which shader sources are read; the module cannot work
// without it.
constexpr int kFileModuleNumber = 43;

// folder + tail in a buffer of MAX_PATH characters; false when it does not fit.
bool JoinPath(wchar_t (&out)[MAX_PATH], const wchar_t* folder, size_t folderLength,
              const wchar_t* tail)
{
    std::wstring joined(folder, folderLength);
    joined += tail;
    if (joined.size() >= MAX_PATH)
        return false;
    joined.copy(out, joined.size());
    out[joined.size()] = L'\0';
    return true;
}

} // namespace

CVelumbraModuleImpl::CVelumbraModuleImpl() {}

// Only the containers go: the host calls Shutdown first, which releases what they point to.
CVelumbraModuleImpl::~CVelumbraModuleImpl() {}

CDisplayD3D9* CVelumbraModuleImpl::Display() const
{
    return static_cast<CDisplayD3D9*>(m_pDisplay);
}

bool CVelumbraModuleImpl::Init()
{
    m_pDisplay = new (std::nothrow) CDisplayD3D9();
    if (!m_pDisplay)
        return false;
    m_pVideoPlayer = new (std::nothrow) CDirectShowVideoPlayer(m_pDisplay);
    if (!m_pVideoPlayer)
        return false;

    m_pFileModule = nullptr;
    if (!GetModule(m_pFileModule, kFileModuleNumber, 0))
        return false;

    // The effects are read from real files, whatever the host's file system is set to.
    bool vfsWasOn = is_using_vfs();
    set_vfs_on(false);
    m_llCounterFrequency = m_Counter.Frequency();
    m_uFrameCount = kFramesPerMeasurement;

    const tagPathConfig& paths = CGameContext::PathConfig();
    wchar_t effectsFolder[MAX_PATH];
    if (JoinPath(effectsFolder, paths.szResourcePath, wcsnlen(paths.szResourcePath, MAX_PATH),
                 L"\\Effects"))
        ScanFolder(effectsFolder, L"Effects", &CVelumbraModuleImpl::LoadPostEffects);

    set_vfs_on(vfsWasOn);
    CGameContext::Schedule(static_cast<IUpdator*>(this), VELUMBRA_MODULE_KEY);
    return true;
}

bool CVelumbraModuleImpl::InitDisplay(HWND window, int width, int height, bool createDevice)
{
    if (width <= 0 || height <= 0 || !m_pDisplay || !m_pVideoPlayer)
        return false;
    // Without a device nothing of the rest could work: no targets, no frames.
    if (createDevice && FAILED(m_pDisplay->CreateWindowed(window, width, height)))
        return false;
    if (!m_pDisplay->GetDevice())
        return false;

    m_pVideoPlayer->Init(window, window);
    m_pDisplay->AddEventListener(this);
    CreateTargets();

    wchar_t executable[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, executable, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        wchar_t executableFolder[MAX_PATH] = {};
        PathGetFileDirW(executableFolder, executable);
        wchar_t shaderFolder[MAX_PATH];
        if (JoinPath(shaderFolder, executableFolder, wcsnlen(executableFolder, MAX_PATH),
                     L"Shaders"))
            ScanFolder(shaderFolder, L"Shaders", &CVelumbraModuleImpl::LoadShaderPaths);
    }
    return true;
}

// The three targets are made at the back buffer's size, which may differ from the size that
// InitDisplay was given. A failed creation leaves handle 0: the chain then works on nothing.
void CVelumbraModuleImpl::CreateTargets()
{
    int width = m_pDisplay->GetWidth();
    int height = m_pDisplay->GetHeight();
    m_SceneTarget.Texture =
        m_pDisplay->CreateTexture(width, height, PIXEL_FORMAT_A8R8G8B8, true, 0);
    for (RenderTargetDesc& target : m_PingPongTargets)
        target.Texture = m_pDisplay->CreateTexture(width, height, PIXEL_FORMAT_A8R8G8B8, true, 0);
}

void CVelumbraModuleImpl::Shutdown()
{
    ClearQueue();
    // The effects' targets go with the effects and the display below.
    m_ActivePostEffects.clear();
    for (auto& entry : m_PostEffects)
        delete entry.second;
    m_PostEffects.clear();

    DeleteVideoPlayer();
    DeleteDisplay();

    // Shader paths go after the display: until the display is gone, the batcher's queued
    // commands point at their shaders and defines.
    for (auto& entry : m_ShaderPaths)
        delete entry.second;
    m_ShaderPaths.clear();
}

// The player resumes the display when it goes, so it goes first.
void CVelumbraModuleImpl::DeleteVideoPlayer()
{
    delete static_cast<CDirectShowVideoPlayer*>(m_pVideoPlayer);
    m_pVideoPlayer = nullptr;
}

void CVelumbraModuleImpl::DeleteDisplay()
{
    if (!m_pDisplay)
        return;
    m_pDisplay->ReleaseTexture(m_SceneTarget.Texture);
    m_pDisplay->ReleaseTexture(m_PingPongTargets[0].Texture);
    m_pDisplay->ReleaseTexture(m_PingPongTargets[1].Texture);
    m_pDisplay->RemoveEventListener(this);
    delete Display();
    m_pDisplay = nullptr;
}

bool CVelumbraModuleImpl::Lock() { return RenderLockLock(); }
bool CVelumbraModuleImpl::Unlock() { return RenderLockUnlock(); }

IDisplay* CVelumbraModuleImpl::GetDisplay() { return m_pDisplay; }
void* CVelumbraModuleImpl::GetAuxObject() { return m_pAuxObject; }
IVideoPlayer* CVelumbraModuleImpl::GetVideoPlayer() { return m_pVideoPlayer; }
TextureHandle CVelumbraModuleImpl::GetSceneRenderTarget() { return m_SceneTarget.Texture; }

void CVelumbraModuleImpl::SetClearColor(D3DCOLOR color)
{
    if (m_pDisplay)
        Display()->m_dwClearColor = color;
}

D3DCOLOR CVelumbraModuleImpl::GetClearColor()
{
    return m_pDisplay ? Display()->m_dwClearColor : 0;
}

unsigned CVelumbraModuleImpl::GetTextureMemory()
{
    return m_pDisplay ? static_cast<unsigned>(m_pDisplay->GetTextureMemory()) : 0;
}

IShaderConstant* CVelumbraModuleImpl::CreateShaderConstant()
{
    return new (std::nothrow) ShaderConstant();
}

unsigned CVelumbraModuleImpl::RegistryKey(const wchar_t* name)
{
    std::wstring lower(name);
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(towlower(c));
    return CHashKey(lower.c_str(), 0).GetHash();
}

IPostEffect* CVelumbraModuleImpl::FindPostEffect(const wchar_t* name) const
{
    if (!name)
        return nullptr;
    auto it = m_PostEffects.find(RegistryKey(name));
    return it == m_PostEffects.end() ? nullptr : it->second;
}

IPostEffect* CVelumbraModuleImpl::GetPostEffect(const wchar_t* name)
{
    return FindPostEffect(name);
}

IShaderPath* CVelumbraModuleImpl::GetShaderPath(const wchar_t* name)
{
    if (!name)
        return nullptr;
    auto it = m_ShaderPaths.find(RegistryKey(name));
    return it == m_ShaderPaths.end() ? nullptr : it->second;
}

bool CVelumbraModuleImpl::RegisterPostEffect(const wchar_t* fileName, IPostEffect* effect)
{
    if (!fileName || !effect || !m_PostEffects.emplace(RegistryKey(fileName), effect).second) {
        delete effect;
        return false;
    }
    return true;
}

bool CVelumbraModuleImpl::RegisterShaderPath(const wchar_t* fileName, IShaderPath* path)
{
    if (!fileName || !path || !m_ShaderPaths.emplace(RegistryKey(fileName), path).second) {
        delete path;
        return false;
    }
    return true;
}

void CVelumbraModuleImpl::ScanFolder(const wchar_t* folder, const wchar_t* relativeFolder,
                                     void (CVelumbraModuleImpl::*scan)(const wchar_t*))
{
    // A directory that could not be remembered could not be restored: scan nothing then.
    wchar_t saved[MAX_PATH];
    DWORD length = GetCurrentDirectoryW(MAX_PATH, saved);
    if (length == 0 || length >= MAX_PATH)
        return;
    if (SetCurrentDirectoryW(folder))
        (this->*scan)(relativeFolder);
    SetCurrentDirectoryW(saved);
}
