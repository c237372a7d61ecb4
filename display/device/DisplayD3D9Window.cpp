// Window modes (framed, or a borderless window covering the screen), back-buffer resizing to
// the client area, and cursor positions between screen and client coordinates.
#include "display/DisplayD3D9.h"

#include <algorithm>

#include "display/textures/D3DTextureManager.h"

namespace {

// No caption or frame bits are set, so the client area is the whole window and matches a back
// buffer of the screen's size.
constexpr LONG kBorderlessStyle = static_cast<LONG>(0x96000000);  // popup, visible, clipping

// Hover and leave have numbers outside the contiguous run from WM_MOUSEMOVE to WM_MOUSEWHEEL, so
// they are tested by name.
bool IsMouseMessage(UINT message)
{
    return (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) || message == WM_MOUSEHOVER ||
           message == WM_MOUSELEAVE;
}

} // namespace

// Returns 1 only when mode and size are already as asked. Both a refused size and a completed
// switch return 0.
int CDisplayD3D9::SetDisplayMode(bool windowed, int width, int height)
{
    if (windowed == m_bWindowed && width == m_nRequestedWidth && height == m_nRequestedHeight)
        return 1;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Sizes are checked before any member changes, so a refused call leaves the current mode
    // intact. The limit is the primary screen, which is what these metrics describe.
    if (width > screenWidth || height > screenHeight || width < 0 || height < 0)
        return 0;

    // Must be read before m_bWindowed is overwritten below.
    const bool wasBorderless = !m_bWindowed;
    // Saved only while framed: taken from a borderless window, the rectangle and style would later
    // bring back the screen-covering window instead of the framed one.
    if (m_bWindowed) {
        GetWindowRect(m_hWnd, &s_SavedWindowRect);
        s_dwSavedWindowStyle = static_cast<uint32_t>(GetWindowLongW(m_hWnd, GWL_STYLE));
    }
    // The mode and requested size are stored before the window is touched, because SetWindowPos
    // delivers its messages before it returns and ResizeBackBuffer reads these members.
    m_bWindowed = windowed;
    m_PresentParams.Windowed = windowed;
    m_nRequestedWidth = width;
    m_nRequestedHeight = height;

    if (!windowed) {
        SetWindowLongW(m_hWnd, GWL_STYLE, kBorderlessStyle);
        m_PresentParams.BackBufferWidth = static_cast<UINT>(screenWidth);
        m_PresentParams.BackBufferHeight = static_cast<UINT>(screenHeight);
        m_nWidth = screenWidth;
        m_nHeight = screenHeight;
        // Still a windowed device: only the window covers the screen.
        m_PresentParams.Windowed = TRUE;
        m_PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, screenWidth, screenHeight, SWP_SHOWWINDOW);
        // A window that already covers the screen does not change size above, so the new requested
        // size is carried into the clip viewport by an explicit resize.
        if (wasBorderless)
            ResizeBackBuffer(m_PresentParams.hDeviceWindow, false);
        return 0;
    }

    m_PresentParams.Windowed = TRUE;
    m_PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    m_PresentParams.BackBufferWidth = static_cast<UINT>(width);
    m_PresentParams.BackBufferHeight = static_cast<UINT>(height);
    SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(s_dwSavedWindowStyle));
    // The requested size is that of the client area, so frame and caption are added on top. With
    // frames of 4 pixels and a caption of 23, 800x600 asks for an outer window of 808x631.
    SetWindowPos(m_hWnd, HWND_NOTOPMOST, s_SavedWindowRect.left, s_SavedWindowRect.top,
                 width + 2 * GetSystemMetrics(SM_CXFRAME),
                 height + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION),
                 SWP_SHOWWINDOW);
    return 0;
}

int CDisplayD3D9::GetRequestedSize(int* width, int* height)
{
    if (width)
        *width = m_nRequestedWidth;
    if (height)
        *height = m_nRequestedHeight;
    return 1;
}

// Takes the back-buffer size from the window's client area, updates the members that follow from
// it and then resets the device, which needs the new present parameters in place.
HRESULT CDisplayD3D9::ResizeBackBuffer(HWND window, bool growToSwapChains)
{
    if (!s_pDevice)
        return E_FAIL;
    if (!m_PresentParams.Windowed)
        return S_OK;   // an exclusive full-screen device keeps its mode

    // Zeroed first, so if the query fails the size is 0x0 and is raised to 1x1 below.
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    long long width = client.right - client.left;
    long long height = client.bottom - client.top;
    // Each dimension grows on its own: a client area of 640x480 with maxima of 800 and 400 gives
    // 800x480.
    if (growToSwapChains) {
        width = std::max<long long>(width, s_nSwapChainMaxWidth);
        height = std::max<long long>(height, s_nSwapChainMaxHeight);
    }
    // A minimised window has an empty client area, and Direct3D reads a zero dimension as a
    // request to choose the size itself; 1 keeps it explicit.
    width = std::max<long long>(width, 1);
    height = std::max<long long>(height, 1);

    m_PresentParams.BackBufferWidth = static_cast<UINT>(width);
    m_PresentParams.BackBufferHeight = static_cast<UINT>(height);
    m_nWidth = static_cast<int>(width);
    m_nHeight = static_cast<int>(height);
    // A borderless window keeps the size that was asked for. With 1024x768 requested on a
    // 1920x1080 screen, the back buffer is 1920x1080 and the clip viewport below stays 1024x768.
    if (m_bWindowed) {
        m_nRequestedWidth = m_nWidth;
        m_nRequestedHeight = m_nHeight;
    }
    m_ClipViewport.X = 0;
    m_ClipViewport.Y = 0;
    m_ClipViewport.Width = static_cast<DWORD>(m_nRequestedWidth);
    m_ClipViewport.Height = static_cast<DWORD>(m_nRequestedHeight);
    ClipViewportChanged();

    // A failed reset is reported, and the next BeginScene resets again.
    const HRESULT hr = ResetDevice();
    // A lost device is reported as plain E_FAIL; other failures keep their own code, and every
    // success code becomes S_OK.
    if (hr == D3DERR_DEVICELOST)
        return E_FAIL;
    return FAILED(hr) ? hr : S_OK;
}

HRESULT CDisplayD3D9::OnWindowResized()
{
    return ResizeBackBuffer(m_PresentParams.hDeviceWindow, false);
}

void CDisplayD3D9::GetCursorClientPos(POINT* point)
{
    if (!point)
        return;
    GetCursorPos(point);
    ScreenToClient(m_hWnd, point);
}

BOOL CDisplayD3D9::SetCursorClientPos(int x, int y)
{
    POINT point = {x, y};
    ClientToScreen(m_hWnd, &point);
    return SetCursorPos(point.x, point.y);
}

void CDisplayD3D9::TransformPoint(int*, int*)
{
    // Client and back-buffer coordinates agree: the hook leaves both unchanged.
}

// Takes screen coordinates and may rewrite *rect. A null rect goes straight to ClipCursor, which
// then frees the cursor.
BOOL CDisplayD3D9::ClipCursorRect(RECT* rect)
{
    CD3DTexture* target = TextureManager().GetTexture(m_hRenderTarget);
    if (!m_bWindowed && target && target->GetSurface() && rect) {
        POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
        // Each corner goes from screen to client, through the TransformPoint hook and back, since
        // the hook works in client coordinates.
        for (POINT& corner : corners) {
            ScreenToClient(m_hWnd, &corner);
            int x = corner.x;
            int y = corner.y;
            TransformPoint(&x, &y);
            corner = {x, y};
            ClientToScreen(m_hWnd, &corner);
        }
        *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    return ClipCursor(rect);
}

// Returns 1 when *lParam was repacked with the transformed position, and 0 when it was left alone.
int CDisplayD3D9::TranslateMouseMessage(UINT message, WPARAM, LPARAM* lParam)
{
    CD3DTexture* target = TextureManager().GetTexture(m_hRenderTarget);
    if (m_bWindowed || !target || !target->GetSurface() || !lParam || !IsMouseMessage(message))
        return 0;
    int x = static_cast<int>(static_cast<unsigned short>(*lParam & 0xFFFF));
    // The cast to short restores the sign: 0xFFFB is -5, and the WORD cast below packs it as
    // 0xFFFB again.
    int y = static_cast<int>(static_cast<short>((*lParam >> 16) & 0xFFFF));
    TransformPoint(&x, &y);
    *lParam = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
    return 1;
}
