// Device creation, reset and loss, recovery, the default states, the viewport and destruction.
#include "display/DisplayD3D9.h"

#include <d3dx9.h>

#include <algorithm>

#include "ColorDepth.h"
#include "ComRelease.h"
#include "display/text/GlyphCache.h"
#include "display/textures/D3DTextureManager.h"

// Creates the Direct3D 9 device, brings it back after a loss, and tears it down. Creation and
// recovery both end in ResetDevice, which releases what would block a reset, calls Reset, then
// puts states, surfaces and viewport back. CheckDevice is the way in for recovery and acts only
// once a flag says that the device was lost or a reset failed. The interface and device pointers
// are static, so destroying through one object ends the device for every object of the class.
IDirect3D9* CDisplayD3D9::s_pD3D = nullptr;
IDirect3DDevice9* CDisplayD3D9::s_pDevice = nullptr;
bool CDisplayD3D9::s_bSwapChainActive = false;
unsigned CDisplayD3D9::s_nSwapChainMaxWidth = 0;
unsigned CDisplayD3D9::s_nSwapChainMaxHeight = 0;
RECT CDisplayD3D9::s_SavedWindowRect = {0, 0, 0, 0};
uint32_t CDisplayD3D9::s_dwSavedWindowStyle = 0;

namespace {

// The two masks share no bit, so either capability can be recorded without disturbing the other.
constexpr DWORD kCapsDotProduct = 0x01;
constexpr DWORD kCapsDepthStencil = 0xEE;

} // namespace

CDisplayD3D9::CDisplayD3D9() : m_pSpriteRender(std::make_unique<SpriteRender>())
{
    std::fill(std::begin(m_TextColors), std::end(m_TextColors), 0xFFFFFFFFu);
    std::fill(s_bFormatSupported, s_bFormatSupported + 6, false);
}

CDisplayD3D9::~CDisplayD3D9()
{
    Destroy();
}

HRESULT CDisplayD3D9::CreateWindowed(HWND window, int width, int height)
{
    return Create(window, width, height, ChooseColorDepth(QueryVideoMemoryMB()), true);
}

HRESULT CDisplayD3D9::CreateFullscreen(HWND window, int width, int height)
{
    return Create(window, width, height, ChooseColorDepth(QueryVideoMemoryMB()), false);
}

// Asks two things: whether the format exists as a depth surface in this display mode, and whether
// it may be paired with the given back buffer format. Needs a live s_pD3D.
bool CDisplayD3D9::SupportsD24S8(D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat) const
{
    return SUCCEEDED(s_pD3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, adapterFormat,
                                               D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                               D3DFMT_D24S8)) &&
           SUCCEEDED(s_pD3D->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                                    adapterFormat, backBufferFormat,
                                                    D3DFMT_D24S8));
}

// A failure returns at once without cleaning up. What was made so far stays in the members until
// the next Destroy, which the next Create or the destructor runs.
HRESULT CDisplayD3D9::Create(HWND window, int width, int height, int colorDepth, bool windowed)
{
    // Comes before the argument check, so a call with bad arguments also ends the previous device.
    // Without it the static pointers would be overwritten while still holding references.
    Destroy();
    if (!window || width < 1 || height < 1)
        return E_INVALIDARG;

    // What the bits say is this device's: nothing of an earlier one carries over.
    m_dwCapsBits = 0;
    m_ClipViewport = {0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0.0f, 1.0f};
    ClipViewportChanged();
    m_nWidth = m_nRequestedWidth = width;
    m_nHeight = m_nRequestedHeight = height;
    m_nColorDepth = colorDepth;
    m_hWnd = window;
    m_bWindowed = windowed;

    s_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!s_pD3D)
        return E_FAIL;
    D3DDISPLAYMODE desktop = {};
    HRESULT hr = s_pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop);
    if (FAILED(hr))
        return hr;

    m_PresentParams = {};
    m_PresentParams.BackBufferWidth = static_cast<UINT>(width);
    m_PresentParams.BackBufferHeight = static_cast<UINT>(height);
    // A window takes the desktop's format whatever colorDepth says. Full screen, 16 gives R5G6B5
    // and any other depth gives A8R8G8B8.
    m_PresentParams.BackBufferFormat =
        windowed ? desktop.Format : (colorDepth == 16 ? D3DFMT_R5G6B5 : D3DFMT_A8R8G8B8);
    m_PresentParams.BackBufferCount = 2;
    m_PresentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
    m_PresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_PresentParams.hDeviceWindow = window;
    m_PresentParams.Windowed = windowed;
    m_PresentParams.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    m_PresentParams.FullScreen_RefreshRateInHz = 0;
    m_PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    m_PresentParams.EnableAutoDepthStencil = FALSE;

    // The adapter format of the checks is the display mode's, also for a full-screen device
    // whose back buffer has another format.
    if (SupportsD24S8(desktop.Format, m_PresentParams.BackBufferFormat)) {
        m_PresentParams.EnableAutoDepthStencil = TRUE;
        m_PresentParams.AutoDepthStencilFormat = D3DFMT_D24S8;
        m_dwCapsBits |= kCapsDepthStencil;
    }

    // Hardware vertex processing is tried first; an adapter that refuses it gets a second attempt
    // with software processing.
    hr = s_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                              D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_PresentParams, &s_pDevice);
    if (FAILED(hr))
        hr = s_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                  D3DCREATE_SOFTWARE_VERTEXPROCESSING, &m_PresentParams,
                                  &s_pDevice);
    if (FAILED(hr))
        return hr;

    // Must precede ResetDevice, which already calls the batcher to release and create its buffers.
    m_pSpriteRender->Init(s_pDevice, this);
    // System-memory resources survive a Reset, so this texture is made once here and takes no part
    // in the lost and reset steps.
    s_pDevice->CreateTexture(32, 32, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                             &m_pReadBackTexture, nullptr);
    AcquireDefaultSurfaces();

    D3DCAPS9 caps = {};
    if (SUCCEEDED(SpriteRender::ReadDeviceCaps(s_pDevice, &caps)) &&
        (caps.TextureOpCaps & D3DTEXOPCAPS_DOTPRODUCT3) && caps.MaxAnisotropy >= 3)
        m_dwCapsBits |= kCapsDotProduct;

    // The new device goes through the same path as a recovered one, so states, buffers and
    // viewport are set up in one place. The surfaces acquired above are released and fetched again
    // on the way.
    hr = ResetDevice();
    if (FAILED(hr))
        return hr;
    CheckFormatSupport(desktop.Format);
    CreateFonts();
    return S_OK;
}

void CDisplayD3D9::CheckFormatSupport(D3DFORMAT adapterFormat)
{
    // The PixelFormat value is the index into s_bFormatSupported, whose first six entries the
    // constructor clears.
    static const struct {
        D3DFORMAT format;
        PixelFormat entry;
    } kChecks[] = {
        {D3DFMT_A4R4G4B4, PIXEL_FORMAT_A4R4G4B4}, {D3DFMT_A1R5G5B5, PIXEL_FORMAT_A1R5G5B5},
        {D3DFMT_A8R8G8B8, PIXEL_FORMAT_A8R8G8B8}, {D3DFMT_DXT1, PIXEL_FORMAT_DXT1},
        {D3DFMT_DXT3, PIXEL_FORMAT_DXT3},         {D3DFMT_DXT5, PIXEL_FORMAT_DXT5},
    };
    for (const auto& check : kChecks)
        if (SUCCEEDED(s_pD3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, adapterFormat,
                                                0, D3DRTYPE_TEXTURE, check.format)))
            s_bFormatSupported[check.entry] = true;
}

// Both getters add a reference, so a pointer already held is left alone rather than overwritten
// and leaked. Target 0 is whatever is bound at the time, so call this only while the back buffer
// is bound, as it is after creation or a reset.
void CDisplayD3D9::AcquireDefaultSurfaces()
{
    if (!m_pBackBuffer)
        s_pDevice->GetRenderTarget(0, &m_pBackBuffer);
    if (!m_pDepthStencil)
        s_pDevice->GetDepthStencilSurface(&m_pDepthStencil);
}

void CDisplayD3D9::ReleaseDefaultSurfaces()
{
    ReleaseCom(m_pBackBuffer);
    ReleaseCom(m_pDepthStencil);
}

// Can run several times before it succeeds, and each attempt repeats OnLostDevice. Listeners may
// therefore hear OnDeviceLost more than once before one OnDeviceReset, and once during creation,
// so their release code must bear repetition.
HRESULT CDisplayD3D9::ResetDevice()
{
    if (!s_pDevice)
        return E_FAIL;
    // Reset fails while any default-pool resource or reference to the implicit surfaces is still
    // held.
    OnLostDevice();
    HRESULT hr = s_pDevice->Reset(&m_PresentParams);
    if (FAILED(hr)) {
        // What the lost side released comes back only through a reset: BeginScene tries again.
        m_bResetPending = true;
        return hr;
    }
    m_bResetPending = false;
    // Reset puts every device state back to Direct3D's defaults, so these are set again before
    // listeners run.
    ApplyDefaultStates();
    OnResetDevice();
    D3DVIEWPORT9 whole = {0, 0, static_cast<DWORD>(m_nWidth), static_cast<DWORD>(m_nHeight),
                          0.0f, 1.0f};
    // Comes after OnResetDevice because ApplyViewport recognises the back buffer by comparing with
    // m_pBackBuffer, which is fetched there.
    ApplyViewport(&whole);
    m_bDeviceLost = false;
    return S_OK;
}

void CDisplayD3D9::ApplyDefaultStates()
{
    // Read from the member, so a choice made through SetLinearFilter outlives a reset.
    const DWORD filter = m_bLinearFilter ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    for (DWORD sampler = 0; sampler < 3; ++sampler) {
        s_pDevice->SetSamplerState(sampler, D3DSAMP_MINFILTER, filter);
        s_pDevice->SetSamplerState(sampler, D3DSAMP_MAGFILTER, filter);
    }
    for (DWORD sampler = 0; sampler < 3; ++sampler) {
        s_pDevice->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
        s_pDevice->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    }

    // With depth testing off, draw order alone decides what covers what. The alpha test drops only
    // fully transparent pixels: alpha 0 fails against the reference 1, alpha 1 passes.
    static const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } kRenderStates[] = {
        {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_ZENABLE, FALSE},
        {D3DRS_ZFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILENABLE, FALSE},
        {D3DRS_ZWRITEENABLE, FALSE},
        {D3DRS_SHADEMODE, D3DSHADE_FLAT},
        {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_ALPHATESTENABLE, TRUE},
        {D3DRS_ALPHAREF, 1},
        {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
    };
    for (const auto& rs : kRenderStates)
        s_pDevice->SetRenderState(rs.state, rs.value);

    // Texture times vertex colour, for colour and alpha alike: opaque white shows the texture
    // unchanged, and a diffuse alpha of 128 about halves its opacity.
    s_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    s_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    s_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    s_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    s_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    s_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    for (DWORD stage = 0; stage < 3; ++stage)
        s_pDevice->SetTexture(stage, nullptr);
}

void CDisplayD3D9::OnLostDevice()
{
    ReleaseSwapChainObjects();
    m_pSpriteRender->ReleaseBuffers();
    ReleaseDefaultSurfaces();
    TextureManager().ReleaseDefaultPoolTextures();
    m_Listeners.ForEach(&IDisplayEventListener::OnDeviceLost);
}

// Surfaces are fetched before the listeners run, so they find the back buffer in place. The
// batcher's buffers come last and are still released while listeners are called.
void CDisplayD3D9::OnResetDevice()
{
    RestoreSwapChains();
    AcquireDefaultSurfaces();
    m_Listeners.ForEach(&IDisplayEventListener::OnDeviceReset);
    m_pSpriteRender->CreateBuffers();
}

void CDisplayD3D9::RebuildWindowedPresentParams(const D3DDISPLAYMODE& desktop)
{
    const D3DFORMAT previousFormat = m_PresentParams.BackBufferFormat;
    // Zeroing also gives no multisampling and a refresh rate of 0, the only rate a windowed device
    // accepts.
    m_PresentParams = {};
    m_PresentParams.BackBufferWidth = static_cast<UINT>(m_nWidth);
    m_PresentParams.BackBufferHeight = static_cast<UINT>(m_nHeight);
    m_PresentParams.BackBufferFormat = desktop.Format;
    m_PresentParams.BackBufferCount = 2;
    m_PresentParams.SwapEffect = D3DSWAPEFFECT_FLIP;
    m_PresentParams.hDeviceWindow = m_hWnd;
    m_PresentParams.Windowed = TRUE;
    if (SupportsD24S8(desktop.Format, previousFormat)) {
        m_PresentParams.EnableAutoDepthStencil = TRUE;
        m_PresentParams.AutoDepthStencilFormat = D3DFMT_D24S8;
    }
    // The back buffer stays lockable, or every capture after a recovery would fail.
    m_PresentParams.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    m_PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
}

// S_OK means that drawing may go on; any failure means skip the frame and ask again later. The
// device is not polled while both flags are clear, so whoever sees a loss has to set
// m_bDeviceLost.
HRESULT CDisplayD3D9::CheckDevice()
{
    // Keeps a loop that waits for a lost device to about 20 tries a second.
    if (m_bDeviceLost)
        Sleep(50);
    if (!s_pDevice)
        return E_FAIL;
    if (!m_bDeviceLost && !m_bResetPending)
        return S_OK;

    HRESULT hr = s_pDevice->TestCooperativeLevel();
    if (SUCCEEDED(hr)) {
        // Usable again: a device that was only reported lost goes on as it is; one whose last
        // reset failed lacks everything the lost side released and is reset first.
        if (!m_bResetPending) {
            m_bDeviceLost = false;
            return S_OK;
        }
        return ResetDevice();
    }
    // Typically D3DERR_DEVICELOST: the device cannot be reset yet, so the flags stay set and the
    // next call tests again.
    if (hr != D3DERR_DEVICENOTRESET)
        return hr;

    // The desktop mode may have changed meanwhile, and a window's back buffer follows its format.
    // Full screen keeps the parameters it was created with.
    if (m_bWindowed) {
        D3DDISPLAYMODE desktop = {};
        hr = s_pD3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop);
        if (FAILED(hr))
            return hr;
        RebuildWindowedPresentParams(desktop);
    }
    return ResetDevice();
}

// True only when target 0 is neither the back buffer nor the swap chain's. Use the sizes only
// then: they are zero or unwritten otherwise.
bool CDisplayD3D9::GetBoundTextureTargetSize(UINT* width, UINT* height) const
{
    IDirect3DSurface9* target = nullptr;
    if (!s_pDevice || FAILED(s_pDevice->GetRenderTarget(0, &target)) || !target)
        return false;
    D3DSURFACE_DESC desc = {};
    const bool texture = target != m_pBackBuffer && target != m_pChainBackBuffer &&
                         SUCCEEDED(target->GetDesc(&desc));
    // GetRenderTarget added a reference; keeping it would make the next Reset fail.
    target->Release();
    *width = desc.Width;
    *height = desc.Height;
    return texture;
}

void CDisplayD3D9::ApplyViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport || !s_pDevice || (viewport->Width == 0 && viewport->Height == 0))
        return;

    // Direct3D 9 refuses a viewport that reaches past a texture target and keeps the one it
    // has, the whole target after a switch, while the projection follows the rectangle: what
    // is laid out for the back buffer then covers a smaller target whole, as the post-effect
    // passes expect. Some runtimes take the larger viewport and clip it, which would show
    // only its top-left part, so the rule is kept here.
    D3DVIEWPORT9 onDevice = *viewport;
    UINT targetWidth = 0, targetHeight = 0;
    // Summed in 64 bits, since X 0xFFFFFFFF plus width 1 would wrap to 0 in 32 and seem to fit.
    // Example: an 800x600 viewport on a 256x256 target sets 256x256 on the device while the
    // projection still spans 800, so x 400 lands near column 128.
    if (GetBoundTextureTargetSize(&targetWidth, &targetHeight) &&
        (static_cast<unsigned long long>(viewport->X) + viewport->Width > targetWidth ||
         static_cast<unsigned long long>(viewport->Y) + viewport->Height > targetHeight)) {
        onDevice.X = 0;
        onDevice.Y = 0;
        onDevice.Width = targetWidth;
        onDevice.Height = targetHeight;
    }
    s_pDevice->SetViewport(&onDevice);

    const float left = static_cast<float>(viewport->X);
    const float top = static_cast<float>(viewport->Y);
    const float width = static_cast<float>(viewport->Width);
    const float height = static_cast<float>(viewport->Height);
    // Vertices come in pixels with y down. The flip turns y up, and the half-pixel shift lines
    // texels up with Direct3D 9's pixel centres. For 800x600 at the origin, (400, 300) becomes
    // (399.5, -299.5), half a pixel left of and above the middle. The factors apply left to right,
    // so their order matters.
    D3DXMATRIX flip, shift, ortho, flipShift, projection;
    D3DXMatrixScaling(&flip, 1.0f, -1.0f, 1.0f);
    D3DXMatrixTranslation(&shift, -0.5f, 0.5f, 0.0f);
    D3DXMatrixOrthoOffCenterLH(&ortho, left, left + width, -(top + height), -top, 0.0f, 200.0f);
    D3DXMatrixMultiply(&flipShift, &flip, &shift);
    D3DXMatrixMultiply(&projection, &flipShift, &ortho);

    // The projection goes both to the fixed-function stage and to vertex shader constants 0 to 3,
    // so the two kinds of draw agree. It is not transposed: each register holds one row.
    s_pDevice->SetTransform(D3DTS_PROJECTION, &projection);
    s_pDevice->SetVertexShaderConstantF(0, static_cast<const float*>(projection), 4);
}

// Drops everything that holds the device but not the device itself. Unlike OnLostDevice, it does
// not notify the listeners.
void CDisplayD3D9::ReleaseAll()
{
    DeleteSwapChains();
    TextureManager().ReleaseAll();
    m_pSpriteRender->ReleaseBuffers();
    // The batcher's programs and the read-back texture hold the device as well.
    m_pSpriteRender->ReleaseShaders();
    ReleaseDefaultSurfaces();
    ReleaseCom(m_pReadBackTexture);
}

// Resources go first, then the device, then the interface that made it. Create calls this even
// when nothing exists yet, so each step must cope with null pointers.
HRESULT CDisplayD3D9::Destroy()
{
    ReleaseFonts();
    // The glyph cache's textures go with the device; its cells would name freed handles.
    TheGlyphCache().Reset();
    ReleaseAll();
    ReleaseCom(s_pDevice);
    ReleaseCom(s_pD3D);
    return S_OK;
}
