#include "VelumbraModule.h"
#include "RenderLock.h"

CVelumbraModuleImpl::CVelumbraModuleImpl() {}
CVelumbraModuleImpl::~CVelumbraModuleImpl() {}

bool CVelumbraModuleImpl::Init() { return true; }
void CVelumbraModuleImpl::Shutdown() {}

bool CVelumbraModuleImpl::Lock() { return RenderLockLock(); }
bool CVelumbraModuleImpl::Unlock() { return RenderLockUnlock(); }

bool CVelumbraModuleImpl::InitDisplay(HWND, int, int, bool) { return false; }
IDisplay* CVelumbraModuleImpl::GetDisplay() { return nullptr; }
void* CVelumbraModuleImpl::GetAuxObject() { return nullptr; }
IVideoPlayer* CVelumbraModuleImpl::GetVideoPlayer() { return nullptr; }
void CVelumbraModuleImpl::SubmitRenderItem(IRenderItem* item) { delete item; }
void CVelumbraModuleImpl::RenderQueue() {}
void CVelumbraModuleImpl::RenderFrame(bool) {}
void CVelumbraModuleImpl::ClearQueue() {}
IShaderPath* CVelumbraModuleImpl::GetShaderPath(const wchar_t*) { return nullptr; }
TextureHandle CVelumbraModuleImpl::GetSceneRenderTarget() { return 0; }
void CVelumbraModuleImpl::SetClearColor(D3DCOLOR) {}
D3DCOLOR CVelumbraModuleImpl::GetClearColor() { return 0; }
unsigned CVelumbraModuleImpl::GetTextureMemory() { return 0; }
IShaderConstant* CVelumbraModuleImpl::CreateShaderConstant() { return nullptr; }
IPostEffect* CVelumbraModuleImpl::GetPostEffect(const wchar_t*) { return nullptr; }
bool CVelumbraModuleImpl::ActivatePostEffect(const wchar_t*, unsigned) { return false; }
bool CVelumbraModuleImpl::DeactivatePostEffect(const wchar_t*) { return false; }
void CVelumbraModuleImpl::DeactivateAllPostEffects() {}
void CVelumbraModuleImpl::DrawDebugInfo(int) {}
void CVelumbraModuleImpl::AddRecentSound(const wchar_t*) {}
void CVelumbraModuleImpl::Update(IUpdateContext*) {}
