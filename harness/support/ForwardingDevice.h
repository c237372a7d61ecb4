/*
 * Stands in front of a real Direct3D 9 device so that a test can script some answers and count
 * some calls. A scripted call raises its counter and goes through Next, which takes a queued code
 * or, when the queue is empty, calls the real device. The back buffer and extra swap chain calls
 * look at an override first, and the other device calls go straight to m_inner. References to the
 * wrapper are counted apart from those of the real device; the last Release gives the real one
 * back and clears m_inner, after which no forwarding method may be called. Queues, hook and
 * override must be set before the call they are to affect.
 */
#pragma once
// A device that forwards every call to a real one, for the return codes that the real device
// cannot be made to give here (Wine's windowed devices are hardly ever lost): Present,
// TestCooperativeLevel and Reset answer with queued codes while any are queued. It also counts
// EvictManagedResources, keeps the parameters of the last Reset as they were passed (the real
// Reset writes its own back), and can hand out a surface of the test's as back buffer 0.
// Everything else, resources included, belongs to the real device.
//
// The wrapper takes over one reference of the real device. When its own last reference goes it
// releases the real device and keeps what that Release returned (InnerReleaseResult), so a
// test can check that nothing else held the device. The wrapper object itself is the test's.
#include <windows.h>
#include <d3d9.h>

#include <deque>
#include <functional>

namespace harness {

// Nothing here deletes the object, so it can live on the stack or in a fixture, and its counters
// and InnerReleaseResult can still be read after the code under test has let go of it.
class ForwardingDevice : public IDirect3DDevice9 {
public:
    // Stores the pointer without AddRef: the caller's reference passes to the wrapper, and the
    // caller must not release it as well. The wrapper in turn starts with one reference, which its
    // creator gives back through Release.
    explicit ForwardingDevice(IDirect3DDevice9* inner) : m_inner(inner) {}
    // Releases nothing. The real device's reference goes back only through the Release that brings
    // m_refs to 0, so that call has to come before the wrapper is destroyed.
    virtual ~ForwardingDevice() = default;
    // A copy would hold the same single reference to the real device, and both objects would
    // release it.
    ForwardingDevice(const ForwardingDevice&) = delete;
    ForwardingDevice& operator=(const ForwardingDevice&) = delete;

    // A borrowed pointer with no reference added; null once the wrapper's last reference has gone.
    IDirect3DDevice9* Inner() const { return m_inner; }
    // The next calls answer with these codes, in order, without reaching the real device.
    void QueuePresentResult(HRESULT hr) { m_present.push_back(hr); }
    // Each code serves one call. With D3DERR_DEVICELOST and then D3DERR_DEVICENOTRESET queued, the
    // first two calls return these and the third asks the real device.
    void QueueCooperativeLevel(HRESULT hr) { m_cooperative.push_back(hr); }
    // A queued code replaces the real Reset altogether. Even with D3D_OK queued, the real device
    // keeps its old back buffer size and its states.
    void QueueResetResult(HRESULT hr) { m_reset.push_back(hr); }
    // Answers CreateAdditionalSwapChain while set (to fail it, or to wrap the real chain).
    using SwapChainHook = std::function<HRESULT(D3DPRESENT_PARAMETERS*, IDirect3DSwapChain9**)>;
    // The hook stays for all later calls until another is set; an empty function brings back plain
    // forwarding. What the hook captures must live as long as it can be called.
    void SetSwapChainHook(SwapChainHook hook) { m_swapChainHook = std::move(hook); }
    // Counts calls answered from the queue as well as forwarded ones. Nothing sets the counters
    // back, so a test of one step compares the values before and after it.
    int PresentCalls() const { return m_presentCalls; }
    int CooperativeLevelCalls() const { return m_cooperativeCalls; }
    int ResetCalls() const { return m_resetCalls; }
    int EvictCalls() const { return m_evictCalls; }
    // The parameters the last Reset was called with, before the device saw them.
    const D3DPRESENT_PARAMETERS& LastResetParameters() const { return m_lastReset; }
    // GetBackBuffer(0, 0) answers with this surface (a reference is added) while it is set;
    // the test keeps its own reference and clears it before releasing the surface.
    void SetBackBufferOverride(IDirect3DSurface9* surface) { m_backBuffer = surface; }
    // The wrapper's own count, 1 just after construction. References taken on the real device
    // directly do not show here.
    ULONG RefCount() const { return m_refs; }
    // What the real device's Release gave when the wrapper's last reference went; -1 before.
    long InnerReleaseResult() const { return m_innerReleaseResult; }

    // --- IUnknown -----------------------------------------------------------------------------
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        // Must come before the comparison below, which writes through the pointer.
        if (!object)
            return E_POINTER;
        // Both ids give the wrapper itself, so code that queries for the device keeps going
        // through the queues and counters instead of getting hold of the real one.
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, __uuidof(IDirect3DDevice9))) {
            *object = static_cast<IDirect3DDevice9*>(this);
            // The pointer handed out carries its own reference, which the caller releases like any
            // other.
            AddRef();
            return S_OK;
        }
        // Other interface ids are left to the real device. An interface obtained this way does not
        // lead back through the wrapper, and its reference is not counted in m_refs.
        return m_inner->QueryInterface(riid, object);
    }
    // A plain increment, not an interlocked one, so references have to be taken and dropped on one
    // thread. The real device's count stays as it is.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // A Release too many answers 0; without this test the unsigned count would wrap round to
        // its largest value.
        if (m_refs == 0)
            return 0;
        // Only the step from 1 to 0 reaches the real device. After one AddRef the count is 2; the
        // first Release returns 1 and touches nothing else, the second returns 0 and releases
        // m_inner. The null test covers a wrapper whose device has already gone.
        if (--m_refs == 0 && m_inner) {
            // 0 means that this was the last reference to the real device; 2 would mean that two
            // others are still held somewhere.
            m_innerReleaseResult = static_cast<long>(m_inner->Release());
            // Cleared so that an AddRef and Release after this point cannot give the same
            // reference back twice.
            m_inner = nullptr;
        }
        return m_refs;
    }

    // --- the injected calls -------------------------------------------------------------------
    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override
    {
        // Raised before the queue is looked at, so scripted answers are counted too.
        ++m_cooperativeCalls;
        // The lambda runs only when nothing is queued. A queued code changes the answer, not the
        // real device: drawing and resource calls still reach it and work as before.
        return Next(m_cooperative, [this] { return m_inner->TestCooperativeLevel(); });
    }
    HRESULT STDMETHODCALLTYPE Present(const RECT* a0, const RECT* a1, HWND a2,
                                      const RGNDATA* a3) override
    {
        ++m_presentCalls;
        // Capturing by reference is fine here because Next runs the lambda before it returns. With
        // a code queued, nothing is presented to the window.
        return Next(m_present, [&] { return m_inner->Present(a0, a1, a2, a3); });
    }
    HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* a0) override
    {
        ++m_resetCalls;
        // Copied before the forwarded call, since the real Reset may fill in fields such as a zero
        // back buffer size. The copy is made for queued answers too; a null argument leaves the
        // previous copy in place.
        if (a0)
            m_lastReset = *a0;
        return Next(m_reset, [&] { return m_inner->Reset(a0); });
    }

    // --- forwarded as they are ----------------------------------------------------------------
    UINT STDMETHODCALLTYPE GetAvailableTextureMem() override
        { return m_inner->GetAvailableTextureMem(); }
    // Counted but not scripted: the real device does the eviction each time and its result is
    // returned.
    HRESULT STDMETHODCALLTYPE EvictManagedResources() override
        { ++m_evictCalls; return m_inner->EvictManagedResources(); }
    // Gives the real Direct3D object. A device created through it is not wrapped.
    HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D9** a0) override
        { return m_inner->GetDirect3D(a0); }
    HRESULT STDMETHODCALLTYPE GetDeviceCaps(D3DCAPS9* a0) override
        { return m_inner->GetDeviceCaps(a0); }
    HRESULT STDMETHODCALLTYPE GetDisplayMode(UINT a0, D3DDISPLAYMODE* a1) override
        { return m_inner->GetDisplayMode(a0, a1); }
    HRESULT STDMETHODCALLTYPE GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS * a0) override
        { return m_inner->GetCreationParameters(a0); }
    HRESULT STDMETHODCALLTYPE SetCursorProperties(UINT a0, UINT a1, IDirect3DSurface9* a2) override
        { return m_inner->SetCursorProperties(a0, a1, a2); }
    void STDMETHODCALLTYPE SetCursorPosition(int a0, int a1, DWORD a2) override
        { m_inner->SetCursorPosition(a0, a1, a2); }
    WINBOOL STDMETHODCALLTYPE ShowCursor(WINBOOL a0) override
        { return m_inner->ShowCursor(a0); }
    // With a hook set, its result is returned as it is and the real device is not asked. A hook
    // that wants the real chain has to call Inner() itself; calling the wrapper again would lead
    // back into the hook.
    HRESULT STDMETHODCALLTYPE CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* a0, IDirect3DSwapChain9** a1) override
        { return m_swapChainHook ? m_swapChainHook(a0, a1) : m_inner->CreateAdditionalSwapChain(a0, a1); }
    // The chain handed out is the real one. Calls made on it, its Present and GetBackBuffer among
    // them, do not pass through the wrapper, so neither the queues and counters nor the back
    // buffer override apply to them.
    HRESULT STDMETHODCALLTYPE GetSwapChain(UINT a0, IDirect3DSwapChain9** a1) override
        { return m_inner->GetSwapChain(a0, a1); }
    UINT STDMETHODCALLTYPE GetNumberOfSwapChains() override
        { return m_inner->GetNumberOfSwapChains(); }
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT a0, UINT a1, D3DBACKBUFFER_TYPE a2, IDirect3DSurface9** a3) override
    {
        // Only buffer 0 of chain 0 is replaced, whatever type a2 names. Other indices, and a null
        // out pointer, are left to the real device to answer.
        if (m_backBuffer && a0 == 0 && a1 == 0 && a3) {
            // GetBackBuffer hands its caller a reference to release. Without this AddRef the
            // caller's Release would use up the reference the test holds.
            m_backBuffer->AddRef();
            *a3 = m_backBuffer;
            return D3D_OK;
        }
        return m_inner->GetBackBuffer(a0, a1, a2, a3);
    }
    HRESULT STDMETHODCALLTYPE GetRasterStatus(UINT a0, D3DRASTER_STATUS* a1) override
        { return m_inner->GetRasterStatus(a0, a1); }
    HRESULT STDMETHODCALLTYPE SetDialogBoxMode(WINBOOL a0) override
        { return m_inner->SetDialogBoxMode(a0); }
    void STDMETHODCALLTYPE SetGammaRamp(UINT a0, DWORD a1, const D3DGAMMARAMP * a2) override
        { m_inner->SetGammaRamp(a0, a1, a2); }
    void STDMETHODCALLTYPE GetGammaRamp(UINT a0, D3DGAMMARAMP* a1) override
        { m_inner->GetGammaRamp(a0, a1); }
    // Resources made by this and the other Create calls are objects of the real device. They take
    // no reference on the wrapper, so RefCount() does not change while they live.
    HRESULT STDMETHODCALLTYPE CreateTexture(UINT a0, UINT a1, UINT a2, DWORD a3, D3DFORMAT a4, D3DPOOL a5, IDirect3DTexture9** a6, HANDLE* a7) override
        { return m_inner->CreateTexture(a0, a1, a2, a3, a4, a5, a6, a7); }
    HRESULT STDMETHODCALLTYPE CreateVolumeTexture(UINT a0, UINT a1, UINT a2, UINT a3, DWORD a4, D3DFORMAT a5, D3DPOOL a6, IDirect3DVolumeTexture9** a7, HANDLE* a8) override
        { return m_inner->CreateVolumeTexture(a0, a1, a2, a3, a4, a5, a6, a7, a8); }
    HRESULT STDMETHODCALLTYPE CreateCubeTexture(UINT a0, UINT a1, DWORD a2, D3DFORMAT a3, D3DPOOL a4, IDirect3DCubeTexture9** a5, HANDLE* a6) override
        { return m_inner->CreateCubeTexture(a0, a1, a2, a3, a4, a5, a6); }
    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT a0, DWORD a1, DWORD a2, D3DPOOL a3, IDirect3DVertexBuffer9** a4, HANDLE* a5) override
        { return m_inner->CreateVertexBuffer(a0, a1, a2, a3, a4, a5); }
    HRESULT STDMETHODCALLTYPE CreateIndexBuffer(UINT a0, DWORD a1, D3DFORMAT a2, D3DPOOL a3, IDirect3DIndexBuffer9** a4, HANDLE* a5) override
        { return m_inner->CreateIndexBuffer(a0, a1, a2, a3, a4, a5); }
    HRESULT STDMETHODCALLTYPE CreateRenderTarget(UINT a0, UINT a1, D3DFORMAT a2, D3DMULTISAMPLE_TYPE a3, DWORD a4, WINBOOL a5, IDirect3DSurface9** a6, HANDLE* a7) override
        { return m_inner->CreateRenderTarget(a0, a1, a2, a3, a4, a5, a6, a7); }
    HRESULT STDMETHODCALLTYPE CreateDepthStencilSurface(UINT a0, UINT a1, D3DFORMAT a2, D3DMULTISAMPLE_TYPE a3, DWORD a4, WINBOOL a5, IDirect3DSurface9** a6, HANDLE* a7) override
        { return m_inner->CreateDepthStencilSurface(a0, a1, a2, a3, a4, a5, a6, a7); }
    // Surfaces and textures are passed on untouched here and in the calls below, so they have to
    // be objects of the real device.
    HRESULT STDMETHODCALLTYPE UpdateSurface(IDirect3DSurface9 * a0, const RECT * a1, IDirect3DSurface9 * a2, const POINT * a3) override
        { return m_inner->UpdateSurface(a0, a1, a2, a3); }
    HRESULT STDMETHODCALLTYPE UpdateTexture(IDirect3DBaseTexture9* a0, IDirect3DBaseTexture9* a1) override
        { return m_inner->UpdateTexture(a0, a1); }
    HRESULT STDMETHODCALLTYPE GetRenderTargetData(IDirect3DSurface9* a0, IDirect3DSurface9* a1) override
        { return m_inner->GetRenderTargetData(a0, a1); }
    // Reads what the real device shows; a frame whose Present was answered from the queue never
    // got there.
    HRESULT STDMETHODCALLTYPE GetFrontBufferData(UINT a0, IDirect3DSurface9* a1) override
        { return m_inner->GetFrontBufferData(a0, a1); }
    HRESULT STDMETHODCALLTYPE StretchRect(IDirect3DSurface9 * a0, const RECT * a1, IDirect3DSurface9 * a2, const RECT * a3, D3DTEXTUREFILTERTYPE a4) override
        { return m_inner->StretchRect(a0, a1, a2, a3, a4); }
    HRESULT STDMETHODCALLTYPE ColorFill(IDirect3DSurface9 * a0, const RECT * a1, D3DCOLOR a2) override
        { return m_inner->ColorFill(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE CreateOffscreenPlainSurface(UINT a0, UINT a1, D3DFORMAT a2, D3DPOOL a3, IDirect3DSurface9** a4, HANDLE* a5) override
        { return m_inner->CreateOffscreenPlainSurface(a0, a1, a2, a3, a4, a5); }
    HRESULT STDMETHODCALLTYPE SetRenderTarget(DWORD a0, IDirect3DSurface9* a1) override
        { return m_inner->SetRenderTarget(a0, a1); }
    // Does not look at the back buffer override. While one is set, the render target reported here
    // and the surface from GetBackBuffer(0, 0) can be different objects.
    HRESULT STDMETHODCALLTYPE GetRenderTarget(DWORD a0, IDirect3DSurface9** a1) override
        { return m_inner->GetRenderTarget(a0, a1); }
    HRESULT STDMETHODCALLTYPE SetDepthStencilSurface(IDirect3DSurface9* a0) override
        { return m_inner->SetDepthStencilSurface(a0); }
    HRESULT STDMETHODCALLTYPE GetDepthStencilSurface(IDirect3DSurface9** a0) override
        { return m_inner->GetDepthStencilSurface(a0); }
    // The real device keeps track of the scene, so BeginScene and EndScene have to pair up as
    // usual, also around a Present that is answered from the queue.
    HRESULT STDMETHODCALLTYPE BeginScene() override
        { return m_inner->BeginScene(); }
    HRESULT STDMETHODCALLTYPE EndScene() override
        { return m_inner->EndScene(); }
    HRESULT STDMETHODCALLTYPE Clear(DWORD a0, const D3DRECT * a1, DWORD a2, D3DCOLOR a3, float a4, DWORD a5) override
        { return m_inner->Clear(a0, a1, a2, a3, a4, a5); }
    HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE a0, const D3DMATRIX * a1) override
        { return m_inner->SetTransform(a0, a1); }
    HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE a0, D3DMATRIX* a1) override
        { return m_inner->GetTransform(a0, a1); }
    HRESULT STDMETHODCALLTYPE MultiplyTransform(D3DTRANSFORMSTATETYPE a0, const D3DMATRIX * a1) override
        { return m_inner->MultiplyTransform(a0, a1); }
    HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9 * a0) override
        { return m_inner->SetViewport(a0); }
    HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* a0) override
        { return m_inner->GetViewport(a0); }
    HRESULT STDMETHODCALLTYPE SetMaterial(const D3DMATERIAL9 * a0) override
        { return m_inner->SetMaterial(a0); }
    HRESULT STDMETHODCALLTYPE GetMaterial(D3DMATERIAL9* a0) override
        { return m_inner->GetMaterial(a0); }
    HRESULT STDMETHODCALLTYPE SetLight(DWORD a0, const D3DLIGHT9 * a1) override
        { return m_inner->SetLight(a0, a1); }
    HRESULT STDMETHODCALLTYPE GetLight(DWORD a0, D3DLIGHT9* a1) override
        { return m_inner->GetLight(a0, a1); }
    HRESULT STDMETHODCALLTYPE LightEnable(DWORD a0, WINBOOL a1) override
        { return m_inner->LightEnable(a0, a1); }
    HRESULT STDMETHODCALLTYPE GetLightEnable(DWORD a0, WINBOOL* a1) override
        { return m_inner->GetLightEnable(a0, a1); }
    HRESULT STDMETHODCALLTYPE SetClipPlane(DWORD a0, const float * a1) override
        { return m_inner->SetClipPlane(a0, a1); }
    HRESULT STDMETHODCALLTYPE GetClipPlane(DWORD a0, float* a1) override
        { return m_inner->GetClipPlane(a0, a1); }
    // No state is kept in the wrapper: Set calls write to the real device and Get calls read from
    // it. A real Reset puts render states back to their defaults, while one answered from the
    // queue leaves them all as they were.
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE a0, DWORD a1) override
        { return m_inner->SetRenderState(a0, a1); }
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE a0, DWORD* a1) override
        { return m_inner->GetRenderState(a0, a1); }
    // The block belongs to the real device, and applying it changes states there without a call to
    // the wrapper.
    HRESULT STDMETHODCALLTYPE CreateStateBlock(D3DSTATEBLOCKTYPE a0, IDirect3DStateBlock9** a1) override
        { return m_inner->CreateStateBlock(a0, a1); }
    // Recording happens in the real device as well; the Set calls forwarded between this and
    // EndStateBlock go into the block.
    HRESULT STDMETHODCALLTYPE BeginStateBlock() override
        { return m_inner->BeginStateBlock(); }
    HRESULT STDMETHODCALLTYPE EndStateBlock(IDirect3DStateBlock9** a0) override
        { return m_inner->EndStateBlock(a0); }
    HRESULT STDMETHODCALLTYPE SetClipStatus(const D3DCLIPSTATUS9 * a0) override
        { return m_inner->SetClipStatus(a0); }
    HRESULT STDMETHODCALLTYPE GetClipStatus(D3DCLIPSTATUS9* a0) override
        { return m_inner->GetClipStatus(a0); }
    // The texture comes back with a reference added by the real device, for the caller to release;
    // the wrapper adds none of its own.
    HRESULT STDMETHODCALLTYPE GetTexture(DWORD a0, IDirect3DBaseTexture9** a1) override
        { return m_inner->GetTexture(a0, a1); }
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD a0, IDirect3DBaseTexture9* a1) override
        { return m_inner->SetTexture(a0, a1); }
    HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD a0, D3DTEXTURESTAGESTATETYPE a1, DWORD* a2) override
        { return m_inner->GetTextureStageState(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD a0, D3DTEXTURESTAGESTATETYPE a1, DWORD a2) override
        { return m_inner->SetTextureStageState(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE GetSamplerState(DWORD a0, D3DSAMPLERSTATETYPE a1, DWORD* a2) override
        { return m_inner->GetSamplerState(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD a0, D3DSAMPLERSTATETYPE a1, DWORD a2) override
        { return m_inner->SetSamplerState(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE ValidateDevice(DWORD* a0) override
        { return m_inner->ValidateDevice(a0); }
    HRESULT STDMETHODCALLTYPE SetPaletteEntries(UINT a0, const PALETTEENTRY * a1) override
        { return m_inner->SetPaletteEntries(a0, a1); }
    HRESULT STDMETHODCALLTYPE GetPaletteEntries(UINT a0, PALETTEENTRY* a1) override
        { return m_inner->GetPaletteEntries(a0, a1); }
    HRESULT STDMETHODCALLTYPE SetCurrentTexturePalette(UINT a0) override
        { return m_inner->SetCurrentTexturePalette(a0); }
    HRESULT STDMETHODCALLTYPE GetCurrentTexturePalette(UINT * a0) override
        { return m_inner->GetCurrentTexturePalette(a0); }
    HRESULT STDMETHODCALLTYPE SetScissorRect(const RECT * a0) override
        { return m_inner->SetScissorRect(a0); }
    HRESULT STDMETHODCALLTYPE GetScissorRect(RECT* a0) override
        { return m_inner->GetScissorRect(a0); }
    HRESULT STDMETHODCALLTYPE SetSoftwareVertexProcessing(WINBOOL a0) override
        { return m_inner->SetSoftwareVertexProcessing(a0); }
    WINBOOL STDMETHODCALLTYPE GetSoftwareVertexProcessing() override
        { return m_inner->GetSoftwareVertexProcessing(); }
    HRESULT STDMETHODCALLTYPE SetNPatchMode(float a0) override
        { return m_inner->SetNPatchMode(a0); }
    float STDMETHODCALLTYPE GetNPatchMode() override
        { return m_inner->GetNPatchMode(); }
    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE a0, UINT a1, UINT a2) override
        { return m_inner->DrawPrimitive(a0, a1, a2); }
    // a1 is signed, unlike the counts after it, because the base vertex index may be negative. The
    // types must match the interface exactly, or override stops the build.
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitive(D3DPRIMITIVETYPE a0, INT a1, UINT a2, UINT a3, UINT a4, UINT a5) override
        { return m_inner->DrawIndexedPrimitive(a0, a1, a2, a3, a4, a5); }
    // The vertex pointer is handed on without a copy, so the data must stay valid until the call
    // returns.
    HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE a0, UINT a1, const void * a2, UINT a3) override
        { return m_inner->DrawPrimitiveUP(a0, a1, a2, a3); }
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE a0, UINT a1, UINT a2, UINT a3, const void * a4, D3DFORMAT a5, const void * a6, UINT a7) override
        { return m_inner->DrawIndexedPrimitiveUP(a0, a1, a2, a3, a4, a5, a6, a7); }
    HRESULT STDMETHODCALLTYPE ProcessVertices(UINT a0, UINT a1, UINT a2, IDirect3DVertexBuffer9* a3, IDirect3DVertexDeclaration9* a4, DWORD a5) override
        { return m_inner->ProcessVertices(a0, a1, a2, a3, a4, a5); }
    HRESULT STDMETHODCALLTYPE CreateVertexDeclaration(const D3DVERTEXELEMENT9 * a0, IDirect3DVertexDeclaration9 ** a1) override
        { return m_inner->CreateVertexDeclaration(a0, a1); }
    HRESULT STDMETHODCALLTYPE SetVertexDeclaration(IDirect3DVertexDeclaration9* a0) override
        { return m_inner->SetVertexDeclaration(a0); }
    HRESULT STDMETHODCALLTYPE GetVertexDeclaration(IDirect3DVertexDeclaration9** a0) override
        { return m_inner->GetVertexDeclaration(a0); }
    HRESULT STDMETHODCALLTYPE SetFVF(DWORD a0) override
        { return m_inner->SetFVF(a0); }
    HRESULT STDMETHODCALLTYPE GetFVF(DWORD* a0) override
        { return m_inner->GetFVF(a0); }
    HRESULT STDMETHODCALLTYPE CreateVertexShader(const DWORD * a0, IDirect3DVertexShader9 ** a1) override
        { return m_inner->CreateVertexShader(a0, a1); }
    HRESULT STDMETHODCALLTYPE SetVertexShader(IDirect3DVertexShader9* a0) override
        { return m_inner->SetVertexShader(a0); }
    HRESULT STDMETHODCALLTYPE GetVertexShader(IDirect3DVertexShader9** a0) override
        { return m_inner->GetVertexShader(a0); }
    // a2 counts registers of four floats, not floats: with a2 = 2, eight values are read from a1.
    HRESULT STDMETHODCALLTYPE SetVertexShaderConstantF(UINT a0, const float * a1, UINT a2) override
        { return m_inner->SetVertexShaderConstantF(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE GetVertexShaderConstantF(UINT a0, float* a1, UINT a2) override
        { return m_inner->GetVertexShaderConstantF(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE SetVertexShaderConstantI(UINT a0, const int * a1, UINT a2) override
        { return m_inner->SetVertexShaderConstantI(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE GetVertexShaderConstantI(UINT a0, int* a1, UINT a2) override
        { return m_inner->GetVertexShaderConstantI(a0, a1, a2); }
    // Here a register is a single WINBOOL, so a2 = 2 reads two values, not eight.
    HRESULT STDMETHODCALLTYPE SetVertexShaderConstantB(UINT a0, const WINBOOL * a1, UINT a2) override
        { return m_inner->SetVertexShaderConstantB(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE GetVertexShaderConstantB(UINT a0, WINBOOL* a1, UINT a2) override
        { return m_inner->GetVertexShaderConstantB(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE SetStreamSource(UINT a0, IDirect3DVertexBuffer9* a1, UINT a2, UINT a3) override
        { return m_inner->SetStreamSource(a0, a1, a2, a3); }
    HRESULT STDMETHODCALLTYPE GetStreamSource(UINT a0, IDirect3DVertexBuffer9** a1, UINT* a2, UINT* a3) override
        { return m_inner->GetStreamSource(a0, a1, a2, a3); }
    HRESULT STDMETHODCALLTYPE SetStreamSourceFreq(UINT a0, UINT a1) override
        { return m_inner->SetStreamSourceFreq(a0, a1); }
    HRESULT STDMETHODCALLTYPE GetStreamSourceFreq(UINT a0, UINT* a1) override
        { return m_inner->GetStreamSourceFreq(a0, a1); }
    HRESULT STDMETHODCALLTYPE SetIndices(IDirect3DIndexBuffer9* a0) override
        { return m_inner->SetIndices(a0); }
    HRESULT STDMETHODCALLTYPE GetIndices(IDirect3DIndexBuffer9** a0) override
        { return m_inner->GetIndices(a0); }
    HRESULT STDMETHODCALLTYPE CreatePixelShader(const DWORD * a0, IDirect3DPixelShader9 ** a1) override
        { return m_inner->CreatePixelShader(a0, a1); }
    HRESULT STDMETHODCALLTYPE SetPixelShader(IDirect3DPixelShader9* a0) override
        { return m_inner->SetPixelShader(a0); }
    HRESULT STDMETHODCALLTYPE GetPixelShader(IDirect3DPixelShader9** a0) override
        { return m_inner->GetPixelShader(a0); }
    HRESULT STDMETHODCALLTYPE SetPixelShaderConstantF(UINT a0, const float * a1, UINT a2) override
        { return m_inner->SetPixelShaderConstantF(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE GetPixelShaderConstantF(UINT a0, float* a1, UINT a2) override
        { return m_inner->GetPixelShaderConstantF(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE SetPixelShaderConstantI(UINT a0, const int * a1, UINT a2) override
        { return m_inner->SetPixelShaderConstantI(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE GetPixelShaderConstantI(UINT a0, int* a1, UINT a2) override
        { return m_inner->GetPixelShaderConstantI(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE SetPixelShaderConstantB(UINT a0, const WINBOOL * a1, UINT a2) override
        { return m_inner->SetPixelShaderConstantB(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE GetPixelShaderConstantB(UINT a0, WINBOOL* a1, UINT a2) override
        { return m_inner->GetPixelShaderConstantB(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE DrawRectPatch(UINT a0, const float * a1, const D3DRECTPATCH_INFO * a2) override
        { return m_inner->DrawRectPatch(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE DrawTriPatch(UINT a0, const float * a1, const D3DTRIPATCH_INFO * a2) override
        { return m_inner->DrawTriPatch(a0, a1, a2); }
    HRESULT STDMETHODCALLTYPE DeletePatch(UINT a0) override
        { return m_inner->DeletePatch(a0); }
    // A null a1 is passed on too; Direct3D 9 takes it as the question whether the query type is
    // supported.
    HRESULT STDMETHODCALLTYPE CreateQuery(D3DQUERYTYPE a0, IDirect3DQuery9** a1) override
        { return m_inner->CreateQuery(a0, a1); }

private:
    // Shared by the three scripted methods. It works on the queue it is given and nothing else,
    // and call must return an HRESULT. The real device is touched only inside call, so a queued
    // answer never reaches it.
    template <typename Call>
    static HRESULT Next(std::deque<HRESULT>& queue, Call call)
    {
        if (queue.empty())
            return call();
        // Copied out before pop_front destroys the element. Codes leave from the front and arrive
        // at the back, which keeps them in the order they were queued.
        HRESULT hr = queue.front();
        queue.pop_front();
        return hr;
    }

    // Holds the one reference taken over in the constructor; null after the last Release. The
    // forwarding methods use it without a check.
    IDirect3DDevice9* m_inner;
    // Starts at 1 for the creator, as a COM object fresh from a Create call does.
    ULONG m_refs = 1;
    // Signed so that -1 can stand for "not released yet", apart from a real result of 0.
    long m_innerReleaseResult = -1;
    // One queue for each method, so a code meant for Present cannot be used up by a
    // TestCooperativeLevel call in between.
    std::deque<HRESULT> m_present;
    std::deque<HRESULT> m_cooperative;
    std::deque<HRESULT> m_reset;
    // Empty means that CreateAdditionalSwapChain is forwarded.
    SwapChainHook m_swapChainHook;
    int m_presentCalls = 0;
    int m_cooperativeCalls = 0;
    int m_resetCalls = 0;
    int m_evictCalls = 0;
    // All zero until the first Reset with a non-null argument; check ResetCalls() before reading
    // anything into a zero field.
    D3DPRESENT_PARAMETERS m_lastReset = {};
    // Borrowed: neither setting it nor the wrapper's last Release changes the surface's count. It
    // should come from the real device, because code that gets it from GetBackBuffer may pass it
    // on to calls such as StretchRect.
    IDirect3DSurface9* m_backBuffer = nullptr;
};

} // namespace harness
