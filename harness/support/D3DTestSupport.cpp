/*
 * Gives Direct3D 9 tests a window, a bare device, pixel read-back, colour checks and a watcher
 * that closes message boxes. A test window's handle can go to the device, whose render target or
 * back buffer is then copied into a CPU image and compared with expected colours. The read-back
 * functions all end in one surface copy, and the pixel check builds on the colour check, saving an
 * image when it fails. The watcher works on its own thread and shares its lists of seen and closed
 * boxes with callers under a mutex.
 */
#include "D3DTestSupport.h"

#include "FailureImages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace harness {

namespace {

const wchar_t kWindowClass[] = L"VelumbraTestWindow";

// Posts no quit message, so destroying a test window does not end a message loop on its thread.
LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The flag is set only when registration succeeds, so after a failure the next window tries again.
void RegisterTestWindowClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    registered = RegisterClassW(&wc) != 0;
}

// Carries the wanted process id into the enumeration callback and the matching windows back out.
struct DialogSearch {
    DWORD process;
    std::vector<HWND> found;
};

// EnumWindows walks the top-level windows of other programs too, hence the process check. #32770
// is the system's dialog class; a name cut to the 15 characters that fit cannot equal it. Hidden
// dialogs are passed over and can be found by a later scan once they show.
BOOL CALLBACK CollectDialog(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<DialogSearch*>(param);
    wchar_t className[16] = {};
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == search->process && GetClassNameW(hwnd, className, 16) &&
        std::wcscmp(className, L"#32770") == 0 && IsWindowVisible(hwnd))
        search->found.push_back(hwnd);
    // TRUE keeps the enumeration going, so several open boxes are found in one pass.
    return TRUE;
}

// Returns a signed int so that two channels can be subtracted. For 0x80FF4020 and shift 16 the
// result is 0xFF.
int Channel(uint32_t color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

} // namespace

// --- TestWindow -------------------------------------------------------------------------------

TestWindow::TestWindow(int width, int height, bool visible)
{
    RegisterTestWindowClass();
    // AdjustWindowRect moves left and top below zero, so the outer size is the difference of the
    // edges, not right and bottom alone.
    RECT rect = {0, 0, width, height};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    m_hwnd = CreateWindowW(kWindowClass, L"velumbra test", WS_OVERLAPPEDWINDOW, 0, 0,
                           rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    if (m_hwnd && visible)
        ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
    // Corrects the size against the real frame, since AdjustWindowRect only predicts it.
    SetClientSize(width, height);
}

TestWindow::~TestWindow()
{
    if (m_hwnd)
        DestroyWindow(m_hwnd);
}

void TestWindow::SetClientSize(int width, int height)
{
    if (!m_hwnd)
        return;
    // Measure the frame that the window really has: styles change under some tests.
    RECT window = {}, client = {};
    GetWindowRect(m_hwnd, &window);
    GetClientRect(m_hwnd, &client);
    // Example: an 816x639 window with an 800x600 client area has a frame of 16x39, so a request
    // for 320x240 sets the window to 336x279.
    const int frameWidth = (window.right - window.left) - (client.right - client.left);
    const int frameHeight = (window.bottom - window.top) - (client.bottom - client.top);
    SetWindowPos(m_hwnd, nullptr, 0, 0, std::max(0, width + frameWidth),
                 std::max(0, height + frameHeight), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE TestWindow::ClientSize() const
{
    RECT client = {};
    GetClientRect(m_hwnd, &client);
    return {client.right - client.left, client.bottom - client.top};
}

// --- BareDevice -------------------------------------------------------------------------------

BareDevice::BareDevice(HWND window, int width, int height)
{
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!m_d3d)
        return;
    D3DDISPLAYMODE mode = {};
    m_d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    D3DPRESENT_PARAMETERS pp = {};
    pp.BackBufferWidth = static_cast<UINT>(width);
    pp.BackBufferHeight = static_cast<UINT>(height);
    // The back buffer takes the desktop's format; read-back works only if that is a 32-bit 8-8-8-8
    // one.
    pp.BackBufferFormat = mode.Format;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // Without D3DCREATE_FPU_PRESERVE, Direct3D 9 may switch the calling thread's FPU to single
    // precision and change the results of other arithmetic there.
    if (FAILED(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                   D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE,
                                   &pp, &m_device)))
        m_device = nullptr;
}

BareDevice::~BareDevice()
{
    Release();
}

// Returns the device's remaining reference count; above zero means something still holds it.
// Clearing both pointers makes a second call, such as the destructor's, do nothing and return 0.
ULONG BareDevice::Release()
{
    ULONG left = 0;
    if (m_device) {
        left = m_device->Release();
        m_device = nullptr;
    }
    if (m_d3d) {
        m_d3d->Release();
        m_d3d = nullptr;
    }
    return left;
}

// --- read-back --------------------------------------------------------------------------------

bool ReadBackSurface(IDirect3DDevice9* device, IDirect3DSurface9* surface, CpuImage* out)
{
    if (!device || !surface || !out)
        return false;
    D3DSURFACE_DESC desc = {};
    if (FAILED(surface->GetDesc(&desc)) ||
        (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8))
        return false;
    // GetRenderTargetData needs a system-memory surface of the same size and format, and the CPU
    // then locks this copy instead of the render target.
    IDirect3DSurface9* copy = nullptr;
    if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                   D3DPOOL_SYSTEMMEM, &copy, nullptr)))
        return false;
    bool ok = false;
    D3DLOCKED_RECT locked = {};
    if (SUCCEEDED(device->GetRenderTargetData(surface, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        out->width = static_cast<int>(desc.Width);
        out->height = static_cast<int>(desc.Height);
        out->pixels.resize(static_cast<size_t>(out->width) * out->height);
        // Rows are copied one by one because Pitch may exceed the 4 bytes per pixel: a row 100
        // pixels wide fills 400 bytes, but the next may start further on.
        for (int y = 0; y < out->height; ++y)
            std::memcpy(&out->pixels[static_cast<size_t>(y) * out->width],
                        static_cast<const char*>(locked.pBits) + y * locked.Pitch,
                        static_cast<size_t>(out->width) * 4);
        copy->UnlockRect();
        ok = true;
    }
    copy->Release();
    return ok;
}

bool ReadBackRenderTarget(IDirect3DDevice9* device, CpuImage* out)
{
    // GetRenderTarget adds a reference, which must be released whether or not the copy succeeds.
    IDirect3DSurface9* target = nullptr;
    if (!device || FAILED(device->GetRenderTarget(0, &target)))
        return false;
    bool ok = ReadBackSurface(device, target, out);
    target->Release();
    return ok;
}

bool ReadBackBackBuffer(IDirect3DDevice9* device, CpuImage* out)
{
    IDirect3DSurface9* back = nullptr;
    if (!device || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)))
        return false;
    bool ok = ReadBackSurface(device, back, out);
    back->Release();
    return ok;
}

// --- colours ----------------------------------------------------------------------------------

bool ColorsClose(uint32_t actual, uint32_t expected, int tolerance, bool ignoreAlpha)
{
    // Shifts 0, 8 and 16 are blue, green and red; 24 is alpha. 0xFF102030 against 0xFF122030
    // differs by 2 in red, so it passes with tolerance 2 and fails with 1.
    for (int shift = 0; shift < (ignoreAlpha ? 24 : 32); shift += 8)
        if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
            return false;
    return true;
}

::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance,
                                     bool ignoreAlpha)
{
    if (ColorsClose(actual, expected, tolerance, ignoreAlpha))
        return ::testing::AssertionSuccess();
    char text[96];
    std::snprintf(text, sizeof text, "colour 0x%08X, expected 0x%08X (tolerance %d%s)",
                  static_cast<unsigned>(actual), static_cast<unsigned>(expected), tolerance,
                  ignoreAlpha ? ", alpha ignored" : "");
    return ::testing::AssertionFailure() << text;
}

::testing::AssertionResult PixelNear(const CpuImage& image, int x, int y, uint32_t expected,
                                     int tolerance, bool ignoreAlpha)
{
    // Checked before the image is indexed, so a bad coordinate gives a readable failure.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") outside " << image.width << "x"
               << image.height;
    auto result = ColorNear(image.At(x, y), expected, tolerance, ignoreAlpha);
    if (!result) {
        const std::string file = SaveFailureImage(image, "actual");
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << "): " << result.message()
               << (file.empty() ? "" : "; actual image: ") << file;
    }
    return result;
}

// Release returns the count after its decrement, so the pair leaves the count unchanged: at 3 it
// goes to 4, and Release returns 3.
ULONG RefCount(IUnknown* object)
{
    if (!object)
        return 0;
    object->AddRef();
    return object->Release();
}

// --- message boxes ----------------------------------------------------------------------------

MessageBoxWatcher::MessageBoxWatcher() : m_thread([this] { Run(); }) {}

MessageBoxWatcher::~MessageBoxWatcher()
{
    m_stop = true;
    m_thread.join();
}

std::vector<MessageBoxWatcher::Box> MessageBoxWatcher::Seen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

void MessageBoxWatcher::Run()
{
    while (!m_stop) {
        CloseBoxes();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last scan after the stop catches a box that opened during the final sleep.
    CloseBoxes();
}

void MessageBoxWatcher::CloseBoxes()
{
    DialogSearch search = {GetCurrentProcessId(), {}};
    EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
    {
        // Window handles are reused: forget the boxes that are gone.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed.erase(std::remove_if(m_closed.begin(), m_closed.end(),
                                      [](HWND h) { return !IsWindow(h); }),
                       m_closed.end());
    }

    for (HWND box : search.found) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A closed box can still be visible on the next scan until its own thread handles the
            // messages; skipping it keeps it from being recorded twice.
            if (std::find(m_closed.begin(), m_closed.end(), box) != m_closed.end())
                continue;
            Box seen;
            // One buffer serves caption and message. It is emptied in between so that a box
            // without the message control yields empty text, not its caption.
            wchar_t text[1024] = {};
            GetWindowTextW(box, text, 1024);
            seen.caption = text;
            // The message is the dialog's static control (id 0xFFFF).
            text[0] = 0;
            GetDlgItemTextW(box, 0xFFFF, text, 1024);
            seen.text = text;
            m_seen.push_back(seen);
            m_closed.push_back(box);
        }
        // Posted rather than sent, so the watcher does not wait for the box's thread, and done
        // after the lock is released.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        PostMessageW(box, WM_CLOSE, 0, 0);
    }
}

} // namespace harness
