// Window modes, back-buffer resizing and the cursor operations.
#include <gtest/gtest.h>

#include "tests/display/DisplayFixture.h"

using displaytest::DisplayTest;
using displaytest::RecordingListener;
using Strings = std::vector<std::string>;

namespace {

// Width and height of the primary screen in pixels. The tests use it both as the largest size a
// mode may ask for and as the size the back buffer must take in borderless mode.
SIZE ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

} // namespace

// SetDisplayMode gives 1 when the mode is already set and 0 otherwise, for a refused size as well
// as for an accepted change (see the borderless test). The result alone can't show a refusal, so
// the test also checks the requested size, the window rectangle, the mode and the listener log.
TEST_F(DisplayTest, SetDisplayModeWithTheCurrentModeChangesNothing)
{
    std::vector<std::string> log;
    RecordingListener listener(&log, "");
    display->AddEventListener(&listener);
    RECT before = {};
    GetWindowRect(window->Handle(), &before);
    EXPECT_EQ(1, display->SetDisplayMode(true, kWidth, kHeight));
    const SIZE screen = ScreenSize();
    // Each call breaks one limit only: one pixel wider or higher than the screen, or a negative
    // side. Both modes are tried, so the limits can't depend on the framed flag.
    EXPECT_EQ(0, display->SetDisplayMode(true, screen.cx + 1, 100));
    EXPECT_EQ(0, display->SetDisplayMode(false, 100, screen.cy + 1));
    EXPECT_EQ(0, display->SetDisplayMode(false, -1, 100));
    EXPECT_EQ(0, display->SetDisplayMode(false, 100, -1));
    EXPECT_EQ(0, display->SetDisplayMode(true, 100, -1));
    int w = 0, h = 0;
    display->GetRequestedSize(&w, &h);
    EXPECT_EQ(kWidth, w) << "a refused mode stores nothing";
    EXPECT_EQ(kHeight, h);
    RECT after = {};
    GetWindowRect(window->Handle(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_TRUE(display->IsWindowed());
    EXPECT_TRUE(log.empty());
    // The display was given the address of a local listener, so it must be taken off before the
    // listener and its log go out of scope.
    display->RemoveEventListener(&listener);
}

// Walks through one full cycle: framed to borderless without a reset, a resize that resets, a
// second borderless request that resets at once, then back to framed with the saved style and
// position.
TEST_F(DisplayTest, BorderlessModeCoversTheScreenAndFramedModeComesBack)
{
    std::vector<std::string> log;
    RecordingListener listener(&log, "");
    display->AddEventListener(&listener);
    const SIZE screen = ScreenSize();
    // Style and rectangle are taken before framed mode is left, because they are what the return
    // to framed mode is compared with.
    const LONG framedStyle = GetWindowLongW(window->Handle(), GWL_STYLE);
    RECT framedRect = {};
    GetWindowRect(window->Handle(), &framedRect);

    EXPECT_EQ(0, display->SetDisplayMode(false, 320, 240));
    EXPECT_FALSE(display->IsWindowed());
    EXPECT_EQ(static_cast<LONG>(0x96000000), GetWindowLongW(window->Handle(), GWL_STYLE));
    // The 320 by 240 request does not shrink the window: width and height already report the whole
    // screen, although the log below shows that no reset has run yet.
    EXPECT_EQ(screen.cx, display->GetWidth());
    EXPECT_EQ(screen.cy, display->GetHeight());
    EXPECT_TRUE(display->GetPresentParams().Windowed) << "still a windowed device";
    EXPECT_EQ(D3DPRESENT_INTERVAL_ONE, display->GetPresentParams().PresentationInterval);
    EXPECT_TRUE(log.empty()) << "framed to borderless waits for the next resize";

    // The back buffer follows the window at the next resize; the requested size stays.
    EXPECT_EQ(S_OK, display->OnWindowResized());
    // The order matters: listeners hear of the loss before the device is reset and of the reset
    // after it, so they can release and then recreate what they hold.
    EXPECT_EQ((Strings{"Lost", "Reset"}), log);
    EXPECT_EQ(screen.cx, display->GetWidth());
    int w = 0, h = 0;
    display->GetRequestedSize(&w, &h);
    EXPECT_EQ(320, w);
    EXPECT_EQ(240, h);
    EXPECT_EQ(320u, display->GetClipViewport().Width) << "the clip takes the requested size";
    EXPECT_EQ(240u, display->GetClipViewport().Height);

    // A second borderless request resizes at once.
    log.clear();
    EXPECT_EQ(0, display->SetDisplayMode(false, 400, 300));
    EXPECT_EQ((Strings{"Lost", "Reset"}), log);

    // Framed again: the style and place saved when framed mode was left.
    EXPECT_EQ(0, display->SetDisplayMode(true, 200, 100));
    EXPECT_TRUE(display->IsWindowed());
    // WS_VISIBLE is set on both sides, so the comparison covers every style bit except visibility.
    EXPECT_EQ(framedStyle | WS_VISIBLE, GetWindowLongW(window->Handle(), GWL_STYLE) | WS_VISIBLE);
    RECT rect = {};
    GetWindowRect(window->Handle(), &rect);
    // Only the corner comes from the saved rectangle. The size comes from the new request, as the
    // next checks show.
    EXPECT_EQ(framedRect.left, rect.left);
    EXPECT_EQ(framedRect.top, rect.top);
    // The window takes the client size plus its frame and caption.
    EXPECT_EQ(200 + 2 * GetSystemMetrics(SM_CXFRAME), rect.right - rect.left);
    // The caption adds to the height only. With a 4-pixel frame and a 19-pixel caption, a client
    // height of 100 would give 100 + 8 + 19 = 127.
    EXPECT_EQ(100 + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION),
              rect.bottom - rect.top);
    // The back buffer matches the client area, so frame and caption are not counted in it.
    EXPECT_EQ(static_cast<UINT>(200), display->GetPresentParams().BackBufferWidth);
    display->RemoveEventListener(&listener);
}

// In framed mode a resize overwrites the requested size with the client size, while in borderless
// mode the requested size survives it.
TEST_F(DisplayTest, FramedResizeTakesTheClientSizeAsRequestedSize)
{
    window->SetClientSize(300, 200);
    ASSERT_EQ(S_OK, display->OnWindowResized());
    int w = 0, h = 0;
    display->GetRequestedSize(&w, &h);
    EXPECT_EQ(300, w);
    EXPECT_EQ(200, h);
    EXPECT_EQ(300u, display->GetClipViewport().Width);
    EXPECT_EQ(0u, display->GetClipViewport().X);
    // Reading the surface back checks the size the device really has, not just the numbers the
    // display stores.
    harness::CpuImage image = BackBuffer();
    EXPECT_EQ(300, image.width);
    EXPECT_EQ(200, image.height);
}

// Each side is raised on its own: the width becomes max(120, 300) = 300 and the height max(90, 60)
// = 90.
TEST_F(DisplayTest, ResizeForSwapChainsGrowsToTheLargestChain)
{
    // The maxima are static and outlive this test's display. A destructor puts them back to zero
    // even when an ASSERT leaves the test early; otherwise later tests would get enlarged back
    // buffers.
    struct Restore {
        ~Restore()
        {
            CDisplayD3D9::s_nSwapChainMaxWidth = 0;
            CDisplayD3D9::s_nSwapChainMaxHeight = 0;
        }
    } restore;
    window->SetClientSize(120, 90);
    CDisplayD3D9::s_nSwapChainMaxWidth = 300;
    CDisplayD3D9::s_nSwapChainMaxHeight = 60;
    ASSERT_EQ(S_OK, display->ResizeBackBuffer(window->Handle(), true));
    EXPECT_EQ(300, display->GetWidth()) << "raised to the widest chain";
    EXPECT_EQ(90, display->GetHeight()) << "the client is higher than every chain";
    EXPECT_EQ(300, BackBuffer().width);

    // The maxima still hold 300 and 60 here, so the flag alone makes the difference, and the back
    // buffer must shrink again.
    ASSERT_EQ(S_OK, display->ResizeBackBuffer(window->Handle(), false));
    EXPECT_EQ(120, display->GetWidth()) << "the chains count only when asked";
    EXPECT_EQ(90, display->GetHeight());
}

TEST_F(DisplayTest, EmptyClientAreaGivesAOnePixelBackBuffer)
{
    // A captioned window can't be made this small, but a bare popup can. SWP_FRAMECHANGED below
    // makes the new style count when the client area is worked out.
    SetWindowLongW(window->Handle(), GWL_STYLE, WS_POPUP);
    SetWindowPos(window->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ASSERT_EQ(0, window->ClientSize().cx);
    ASSERT_EQ(S_OK, display->OnWindowResized());
    EXPECT_EQ(1, display->GetWidth());
    EXPECT_EQ(1, display->GetHeight());
    EXPECT_EQ(1u, display->GetPresentParams().BackBufferWidth);
}

TEST_F(DisplayTest, CursorPositionsAreClientCoordinates)
{
    POINT origin = {0, 0};
    ClientToScreen(window->Handle(), &origin);
    // A session without a usable cursor makes the test meaningless, so it is skipped, not failed.
    if (!display->SetCursorClientPos(12, 34))
        GTEST_SKIP() << "this desktop does not move the cursor";
    POINT screen = {};
    GetCursorPos(&screen);
    EXPECT_EQ(origin.x + 12, screen.x);
    EXPECT_EQ(origin.y + 34, screen.y);
    POINT client = {};
    display->GetCursorClientPos(&client);
    EXPECT_EQ(12, client.x);
    EXPECT_EQ(34, client.y);
    // A null pointer must be accepted. There is no result to check; the call only has to return.
    display->GetCursorClientPos(nullptr);
}

TEST_F(DisplayTest, MouseMessagesPassUnchangedInFramedMode)
{
    LPARAM lParam = MAKELPARAM(10, 20);
    EXPECT_EQ(0, display->TranslateMouseMessage(WM_MOUSEMOVE, 0, &lParam));
    EXPECT_EQ(MAKELPARAM(10, 20), lParam);
    int x = 5, y = 6;
    display->TransformPoint(&x, &y);
    EXPECT_EQ(5, x);
    EXPECT_EQ(6, y);
}

// Here the return value and the coordinates part ways: mouse messages are reported as translated,
// yet lParam keeps its value because the client area and the back buffer have the same size.
TEST_F(DisplayTest, BorderlessTextureTargetTranslatesMouseMessages)
{
    TextureHandle target = display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, true, 0);
    display->SetDisplayMode(false, 320, 240);
    ASSERT_EQ(S_OK, display->BeginScene());
    display->SetRenderTarget(target);
    // The bare numbers are neighbours of translated messages: 0x1FF is one below WM_MOUSEMOVE,
    // 0x20B one above WM_MOUSEWHEEL, and 0x2A2 lies between WM_MOUSEHOVER and WM_MOUSELEAVE. They
    // show where the ranges end.
    const struct {
        UINT message;
        int translated;
    } messages[] = {
        {WM_MOUSEMOVE, 1},  {WM_LBUTTONDOWN, 1}, {WM_MBUTTONDBLCLK, 1}, {WM_MOUSEWHEEL, 1},
        {0x20B, 0},         {0x1FF, 0},          {WM_MOUSEHOVER, 1},    {0x2A2, 0},
        {WM_MOUSELEAVE, 1}, {WM_KEYDOWN, 0},
    };
    for (const auto& m : messages) {
        // The y of -20 is packed as the word 0xFFEC. Code that read it unsigned would take it for
        // 65516.
        LPARAM lParam = MAKELPARAM(10, -20);
        EXPECT_EQ(m.translated, display->TranslateMouseMessage(m.message, 0, &lParam))
            << "message 0x" << std::hex << m.message;
        EXPECT_EQ(MAKELPARAM(10, -20), lParam);
    }
    RECT clip = {10, 20, 50, 60};
    display->ClipCursorRect(&clip);
    EXPECT_EQ(10, clip.left) << "client and back-buffer coordinates agree";
    EXPECT_EQ(60, clip.bottom);
    // Cursor confinement belongs to the desktop, not the window, so it is lifted here and can't
    // outlast the test.
    ClipCursor(nullptr);
    display->SetRenderTarget(0);
    display->EndScene(false);
}

// --- a reset that fails inside a resize ---------------------------------------------------------

namespace {

// Draws a full-screen fill through the batcher and tells whether it reached the back buffer.
::testing::AssertionResult FrameReachesThePixels(CDisplayD3D9& display, D3DCOLOR color)
{
    // BeginScene is also where a pending reset is made, so calling this helper is what drives the
    // recovery in the tests below.
    HRESULT hr = display.BeginScene();
    if (FAILED(hr))
        return ::testing::AssertionFailure() << "BeginScene gave 0x" << std::hex << hr;
    // Black first, so a fill that gets lost can't be hidden by pixels of the same colour from an
    // earlier frame.
    display.Clear(0xFF000000, D3DCLEAR_TARGET);
    display.FillRect(0, 0, display.GetWidth(), display.GetHeight(), color);
    display.EndScene(false);
    harness::CpuImage image;
    if (!harness::ReadBackBackBuffer(CDisplayD3D9::s_pDevice, &image))
        return ::testing::AssertionFailure() << "no back buffer";
    return harness::PixelNear(image, image.width / 2, image.height / 2, color, 0, true);
}

} // namespace

TEST_F(DisplayTest, FailedResetInAResizeIsReportedAndTheNextSceneRecovers)
{
    // Only a lost device is reported under another code, E_FAIL. The other failures reach the
    // caller as Reset gave them.
    const struct {
        HRESULT reset;
        HRESULT reported;
    } cases[] = {
        {D3DERR_DEVICELOST, E_FAIL},
        {D3DERR_INVALIDCALL, D3DERR_INVALIDCALL},
        {E_OUTOFMEMORY, E_OUTOFMEMORY},
        {D3DERR_DRIVERINTERNALERROR, D3DERR_DRIVERINTERNALERROR},
    };
    int size = 160;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Reset gives 0x" << std::hex << c.reset);
        std::vector<std::string> log;
        RecordingListener listener(&log, "");
        display->AddEventListener(&listener);
        // Every case uses a new size, 160 by 80, then 176 by 88 and so on, so the size checks
        // after recovery can't pass on the previous case's back buffer.
        window->SetClientSize(size, size / 2);
        wrapper->QueueResetResult(c.reset);
        EXPECT_EQ(c.reported, display->OnWindowResized());
        EXPECT_TRUE(display->IsResetPending());
        EXPECT_FALSE(display->GetSpriteRender()->HasBuffers()) << "released by the lost side";
        EXPECT_EQ(Strings{"Lost"}, log);

        // The real device answers D3D_OK when tested: the pending reset is made all the same.
        ASSERT_TRUE(FrameReachesThePixels(*display, 0xFF00FF00));
        EXPECT_FALSE(display->IsResetPending());
        // Listeners must cope with two losses in a row: the failed resize sent the first without a
        // matching reset.
        EXPECT_EQ((Strings{"Lost", "Lost", "Reset", "EndScene"}), log)
            << "the second reset runs its whole cycle";
        EXPECT_EQ(size, display->GetWidth());
        harness::CpuImage image = BackBuffer();
        EXPECT_EQ(size, image.width);
        EXPECT_EQ(size / 2, image.height);
        display->RemoveEventListener(&listener);
        size += 16;
    }
}

// A default-pool texture that the display does not know keeps the real Reset from succeeding:
// the resize reports it, every scene tries again, and the first after its release recovers.
TEST_F(DisplayTest, RealResetFailureIsRetriedUntilItSucceeds)
{
    IDirect3DTexture9* foreign = nullptr;
    ASSERT_EQ(S_OK, Device()->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                            D3DPOOL_DEFAULT, &foreign, nullptr));
    window->SetClientSize(200, 150);
    EXPECT_EQ(D3DERR_INVALIDCALL, display->OnWindowResized());
    EXPECT_TRUE(display->IsResetPending());
    const int resets = wrapper->ResetCalls();
    // The scene is not opened when the retry fails; the caller gets the error of the reset itself.
    EXPECT_EQ(D3DERR_INVALIDCALL, display->BeginScene());
    EXPECT_EQ(resets + 1, wrapper->ResetCalls()) << "each scene tries again";
    EXPECT_TRUE(display->IsResetPending());

    foreign->Release();
    EXPECT_TRUE(FrameReachesThePixels(*display, 0xFF0000FF));
    EXPECT_FALSE(display->IsResetPending());
    EXPECT_EQ(200, display->GetWidth());
}
