// Clip rectangle and stack, render-target switching, read-back and back-buffer capture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "display/textures/D3DTextureManager.h"
#include "tests/display/DisplayFixture.h"

using displaytest::DisplayTest;

namespace {

// Asks the device itself rather than the display object, so a test can tell a clip that is merely
// stored from one that has been applied.
D3DVIEWPORT9 DeviceViewport(IDirect3DDevice9* device)
{
    // Zeroed because the result of GetViewport is not checked: if the call writes nothing, the
    // caller sees a 0 by 0 viewport instead of leftover stack contents.
    D3DVIEWPORT9 v = {};
    device->GetViewport(&v);
    return v;
}

::testing::AssertionResult ViewportIs(const D3DVIEWPORT9& v, DWORD x, DWORD y, DWORD w, DWORD h)
{
    if (v.X == x && v.Y == y && v.Width == w && v.Height == h)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "viewport (" << v.X << ", " << v.Y << ", " << v.Width << ", " << v.Height << ")";
}

// The display's own record of the clip. It can differ from DeviceViewport, because a rectangle may
// be stored without being in force on the device.
ClipState ClipOf(CDisplayD3D9& display)
{
    ClipState s;
    display.GetClipState(&s);
    return s;
}

::testing::AssertionResult ClipIs(const ClipState& s, int x, int y, int w, int h, bool enabled)
{
    if (s.x == x && s.y == y && s.width == w && s.height == h && s.enabled == enabled)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "clip (" << s.x << ", " << s.y << ", " << s.width
                                         << ", " << s.height << ", " << s.enabled << ")";
}

// Fills a rectangle of the current target without touching anything else.
void FillOnTarget(IDirect3DDevice9* device, LONG x1, LONG y1, LONG x2, LONG y2, D3DCOLOR color)
{
    // The right and bottom edges are exclusive: 8, 8, 24, 24 fills pixels 8 to 23 in both
    // directions.
    D3DRECT rect = {x1, y1, x2, y2};
    // A failed ASSERT returns from this helper alone; the calling test records the failure and
    // carries on.
    ASSERT_EQ(S_OK, device->Clear(1, &rect, D3DCLEAR_TARGET, color, 1.0f, 0));
}

// Uses EXPECT instead of ASSERT because ASSERT cannot be used in a function that returns a value.
// With an unknown handle the test is marked as failed and the caller gets an image that was not
// filled.
harness::CpuImage ReadTexture(IDirect3DDevice9* device, TextureHandle handle)
{
    harness::CpuImage image;
    CD3DTexture* texture = TextureManager().GetTexture(handle);
    EXPECT_NE(nullptr, texture);
    if (texture) {
        EXPECT_TRUE(harness::ReadBackSurface(device, texture->GetSurface(), &image));
    }
    return image;
}

} // namespace

// --- clip -------------------------------------------------------------------------------------

TEST_F(DisplayTest, SetClipWhileEnabledOnlyStoresTheRectangle)
{
    EXPECT_TRUE(display->IsClipEnabled());
    // The clip is already on, so passing true is no change of state and the device keeps its full
    // viewport. The rectangle waits until clipping is next switched on.
    display->SetClip(10, 20, 30, 40, true, 0, 1);
    EXPECT_TRUE(ViewportIs(DeviceViewport(Device()), 0, 0, kWidth, kHeight));
    EXPECT_TRUE(ClipIs(ClipOf(*display), 10, 20, 30, 40, true));

    display->EnableClip(false);
    EXPECT_TRUE(ViewportIs(DeviceViewport(Device()), 0, 0, kWidth, kHeight));
    // Going from off to on is what sends the stored rectangle to the device, which is why the test
    // has to switch the clip off first.
    display->EnableClip(true);
    EXPECT_TRUE(ViewportIs(DeviceViewport(Device()), 10, 20, 30, 40));
    display->EnableClip(false);
    EXPECT_TRUE(ViewportIs(DeviceViewport(Device()), 0, 0, kWidth, kHeight));
    EXPECT_FALSE(display->IsClipEnabled());
}

TEST_F(DisplayTest, ClipRectRoundTripsItsDepthRange)
{
    // The first four values all differ, so two swapped outputs of GetClipRect would show.
    display->SetClipRect(1, 2, 3, 4, 0, 1);
    int x, y, w, h, minZ, maxZ;
    display->GetClipRect(&x, &y, &w, &h, &minZ, &maxZ);
    EXPECT_EQ(1, x);
    EXPECT_EQ(2, y);
    EXPECT_EQ(3, w);
    EXPECT_EQ(4, h);
    EXPECT_EQ(0, minZ);
    EXPECT_EQ(1, maxZ);
    // The depth bounds go in and come back as integers, while the viewport holds them as floats. 0
    // and 1 convert exactly, so comparing for equality is sound.
    EXPECT_EQ(0.0f, display->GetClipViewport().MinZ);
    EXPECT_EQ(1.0f, display->GetClipViewport().MaxZ);
}

TEST_F(DisplayTest, PushClipIntersectNarrowsAndPopsRestore)
{
    // Each row gives a starting clip and what is left of it inside 0, 0, 100, 100. The first spans
    // 50 to 150, so 50 to 100 remains, a width of 50. The second starts at x = 100, where the
    // other rectangle ends, and gives all zeros rather than an empty box at x = 100.
    const struct {
        int x, y, w, h;
        int ex, ey, ew, eh;
    } cases[] = {
        {50, 50, 100, 100, 50, 50, 50, 50},   // overlap
        {100, 0, 50, 50, 0, 0, 0, 0},         // touching edge: nothing overlaps
        {10, 10, 20, 20, 10, 10, 20, 20},     // inside: kept whole
    };
    for (const auto& c : cases) {
        display->SetClip(c.x, c.y, c.w, c.h, false, 0, 1);
        display->PushClip();
        // The narrowed clip comes out enabled although the one it was made from was disabled; the
        // pop must bring back that flag as well as the rectangle.
        display->PushClipIntersect(0, 0, 100, 100, 0, 1);
        EXPECT_TRUE(ClipIs(ClipOf(*display), c.ex, c.ey, c.ew, c.eh, true)) << c.x << "," << c.y;
        display->PopClip();
        EXPECT_TRUE(ClipIs(ClipOf(*display), c.x, c.y, c.w, c.h, false));
        // Matches the plain PushClip above, which saved the same state. Without this second pop
        // each round would leave an entry on the stack for the next one.
        display->PopClip();
        EXPECT_TRUE(ClipIs(ClipOf(*display), c.x, c.y, c.w, c.h, false));
    }
}

TEST_F(DisplayTest, PopOnAnEmptyStackChangesNothing)
{
    display->SetClip(5, 6, 7, 8, true, 0, 1);
    display->PopClip();
    // A second pop checks that the first left nothing behind for a later one to restore.
    display->PopClip();
    EXPECT_TRUE(ClipIs(ClipOf(*display), 5, 6, 7, 8, true));
}

// --- render targets ---------------------------------------------------------------------------

TEST_F(DisplayTest, SwitchingTargetsClearsOncePerSwitch)
{
    TextureHandle target = display->CreateTexture(64, 64, PIXEL_FORMAT_A8R8G8B8, true, 0);
    ASSERT_NE(0, target);
    ASSERT_EQ(S_OK, display->BeginScene());

    // The switch reads this colour at the moment it clears, so it has to be set beforehand.
    display->m_dwClearColor = 0xFFFF0000;
    EXPECT_EQ(target, display->SetRenderTarget(target));
    EXPECT_EQ(target, display->GetRenderTarget());
    FillOnTarget(Device(), 8, 8, 24, 24, 0xFF00FF00);
    // A repeated switch to the same target clears nothing: the drawing survives.
    display->m_dwClearColor = 0xFF0000FF;
    // Had this switch cleared again, both pixels below would be blue. Instead 16, 16 lies in the
    // green block and 40, 40 still has the red of the first clear.
    EXPECT_EQ(target, display->SetRenderTarget(target));
    harness::CpuImage texture = ReadTexture(Device(), target);
    EXPECT_TRUE(harness::PixelNear(texture, 16, 16, 0xFF00FF00, 0));
    EXPECT_TRUE(harness::PixelNear(texture, 40, 40, 0xFFFF0000, 0));

    // Back to the back buffer: cleared with the colour of the moment, whole viewport.
    EXPECT_EQ(0, display->SetRenderTarget(0));
    EXPECT_TRUE(ViewportIs(DeviceViewport(Device()), 0, 0, kWidth, kHeight));
    ASSERT_EQ(S_OK, display->EndScene(false));
    harness::CpuImage back = BackBuffer();
    EXPECT_TRUE(harness::PixelNear(back, 10, 10, 0xFF0000FF, 0, true));
    // Checked together with the opposite corner, so a clear that reached just part of the back
    // buffer would show.
    EXPECT_TRUE(harness::PixelNear(back, kWidth - 10, kHeight - 10, 0xFF0000FF, 0, true));
}

TEST_F(DisplayTest, TextureTargetTakesTheWholeTextureAsViewport)
{
    // Width and height differ so that a mix-up of the two cannot pass.
    TextureHandle target = display->CreateTexture(64, 32, PIXEL_FORMAT_A8R8G8B8, true, 0);
    ASSERT_EQ(S_OK, display->BeginScene());
    display->SetRenderTarget(target);
    EXPECT_TRUE(ViewportIs(DeviceViewport(Device()), 0, 0, 64, 32));
    display->SetRenderTarget(0);
    display->EndScene(false);
}

TEST_F(DisplayTest, HandleThatNamesNoRenderTargetBindsAndClearsNothing)
{
    TextureHandle target = display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, true, 0);
    TextureHandle released = display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, true, 0);
    // The last two arguments choose the kind of texture: true, 0 gives a render target, false, 1 a
    // managed texture and false, 0 a plain one in the default pool. The last two kinds are valid
    // textures that still cannot be bound as targets.
    TextureHandle managed = display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, false, 1);
    TextureHandle plain = display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, false, 0);
    ASSERT_TRUE(target && released && managed && plain);
    // Released after the others have been created, so none of them can have been given its handle.
    ASSERT_EQ(0, display->ReleaseTexture(released));
    const struct {
        TextureHandle handle;
        const char* what;
    } cases[] = {{released, "released"}, {777, "never made"}, {-3, "negative"},
                 {managed, "managed texture"}, {plain, "default-pool texture"}};

    ASSERT_EQ(S_OK, display->BeginScene());
    display->m_dwClearColor = 0xFF00FF00;
    ASSERT_EQ(target, display->SetRenderTarget(target));
    IDirect3DSurface9* bound = nullptr;
    for (const auto& c : cases) {
        // Differs from the green that the target was cleared with, so a refused switch that
        // cleared anyway would be seen in the read-back.
        display->m_dwClearColor = 0xFF000080;
        // The return value is the target in force after the call, not the one asked for; a caller
        // detects a refusal by comparing the two.
        EXPECT_EQ(target, display->SetRenderTarget(c.handle)) << c.what << ": reports the current";
        EXPECT_EQ(target, display->GetRenderTarget()) << c.what;
        ASSERT_EQ(S_OK, Device()->GetRenderTarget(0, &bound));
        EXPECT_EQ(TextureManager().GetTexture(target)->GetSurface(), bound) << c.what;
        // The device's GetRenderTarget adds a reference to the surface, which has to be given back
        // in every round.
        bound->Release();
        harness::CpuImage texture = ReadTexture(Device(), target);
        EXPECT_TRUE(harness::PixelNear(texture, 16, 16, 0xFF00FF00, 0)) << c.what << ": cleared";
    }
    // Queued the same way: what follows still lands in the current target.
    display->QueueSetRenderTarget(777);
    display->FillRect(0, 0, kWidth / 2, kHeight / 2, 0xFFFF0000);   // its top-left quarter
    // The queued switch and rectangle have to be carried out before the target and its pixels are
    // checked. The red then covers pixels 0 to 15 of the 32, so 4, 4 is red and 24, 24 stays
    // green.
    display->Flush();
    EXPECT_EQ(target, display->GetRenderTarget());
    harness::CpuImage texture = ReadTexture(Device(), target);
    EXPECT_TRUE(harness::PixelNear(texture, 4, 4, 0xFFFF0000, 0));
    EXPECT_TRUE(harness::PixelNear(texture, 24, 24, 0xFF00FF00, 0));
    display->SetRenderTarget(0);
    display->EndScene(false);
}

TEST_F(DisplayTest, TargetLargerThanTheBackBufferIsClearedAndDrawn)
{
    // Exceeds the back buffer in both directions, and the width is odd.
    const int width = kWidth * 2 + 3, height = kHeight + 40;
    TextureHandle large = display->CreateTexture(width, height, PIXEL_FORMAT_A8R8G8B8, true, 0);
    ASSERT_NE(0, large);
    ASSERT_EQ(S_OK, display->BeginScene());
    display->m_dwClearColor = 0xFF203040;
    // Direct3D 9 needs a depth surface at least as large as the render target, so one sized for
    // the back buffer cannot stay bound while this texture is drawn to.
    display->SetRenderTarget(large);
    // Its whole area: a clip that reaches past the back buffer fits this target.
    display->SetClipRect(0, 0, width, height, 0, 1);
    display->FillRect(width - 20.0f, height - 20.0f, 20, 20, 0xFFFF0000);
    display->Flush();
    harness::CpuImage texture = ReadTexture(Device(), large);
    EXPECT_TRUE(harness::PixelNear(texture, 5, 5, 0xFF203040, 0)) << "cleared";
    EXPECT_TRUE(harness::PixelNear(texture, width - 5, height - 5, 0xFFFF0000, 0)) << "drawn";
    // Same row as the red pixel but 25 columns from the right edge, just outside the square of 20.
    EXPECT_TRUE(harness::PixelNear(texture, width - 25, height - 5, 0xFF203040, 0));
    // Direct3D 9 refuses a depth clear when no depth surface is bound, so passing the flag
    // straight on would fail the whole call, colour included.
    EXPECT_EQ(S_OK, display->Clear(0xFF0000FF, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER))
        << "a clear of the depth buffer is left out where none is bound";
    texture = ReadTexture(Device(), large);
    EXPECT_TRUE(harness::PixelNear(texture, 5, 5, 0xFF0000FF, 0));

    // The back buffer gets its depth surface back.
    display->SetRenderTarget(0);
    // Without an automatic depth buffer there is no surface to give back, and the query would
    // fail.
    if (display->GetPresentParams().EnableAutoDepthStencil) {
        IDirect3DSurface9* depth = nullptr;
        EXPECT_EQ(S_OK, Device()->GetDepthStencilSurface(&depth));
        ASSERT_NE(nullptr, depth);
        D3DSURFACE_DESC desc = {};
        depth->GetDesc(&desc);
        EXPECT_EQ(static_cast<UINT>(kWidth), desc.Width);
        depth->Release();
    }
    // The clip still has the size of the large texture, which does not fit the back buffer.
    display->SetClipRect(0, 0, kWidth, kHeight, 0, 1);
    display->EndScene(false);
}

// --- read-back --------------------------------------------------------------------------------

TEST_F(DisplayTest, ReadBackCopiesTheTopLeftBlockOfASmallTarget)
{
    TextureHandle target = display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, true, 0);
    ASSERT_EQ(S_OK, display->BeginScene());
    display->m_dwClearColor = 0xFF102030;
    display->SetRenderTarget(target);
    FillOnTarget(Device(), 0, 0, 8, 4, 0xFFFFFFFF);
    display->SetRenderTarget(0);
    display->EndScene(false);

    // The filler makes entries that the read-back did not write recognisable.
    std::vector<uint32_t> out(32 * 32, 0xCDCDCDCD);
    ASSERT_EQ(S_OK, display->ReadBackRenderTarget(target, 0, 0, out.data(), 32));
    EXPECT_EQ(0xFFFFFFFFu, out[0]);
    // The white block is 8 wide and 4 high: column 7 of row 3 is its last pixel, and column 8 and
    // row 4 are the first outside it.
    EXPECT_EQ(0xFFFFFFFFu, out[3 * 32 + 7]);
    EXPECT_EQ(0xFF102030u, out[3 * 32 + 8]);
    EXPECT_EQ(0xFF102030u, out[4 * 32 + 0]);
    EXPECT_EQ(0xFF102030u, out[31 * 32 + 31]);

    std::vector<uint32_t> small(16 * 16, 0xCDCDCDCD);
    // The 5 and 9 do not move the block. Row 3, column 7 is still white, whereas a copy starting
    // at 5, 9 would find the background there.
    ASSERT_EQ(S_OK, display->ReadBackRenderTarget(target, 5, 9, small.data(), 16));
    EXPECT_EQ(0xFFFFFFFFu, small[3 * 16 + 7]);
    EXPECT_EQ(0xFF102030u, small[15 * 16 + 15]);

    // A larger block than the target: the rest stays zero.
    std::vector<uint32_t> large(40 * 40, 0xCDCDCDCD);
    ASSERT_EQ(S_OK, display->ReadBackRenderTarget(target, 0, 0, large.data(), 40));
    EXPECT_EQ(0xFF102030u, large[31 * 40 + 31]);
    // Column 32 is the first past the target. It reads zero and not the filler, so the area beyond
    // the target is written too.
    EXPECT_EQ(0u, large[31 * 40 + 32]);
    EXPECT_EQ(0u, large[39 * 40 + 39]);
}

TEST_F(DisplayTest, ReadBackFailuresAreReportedAndLeakNothing)
{
    TextureHandle big = display->CreateTexture(64, 64, PIXEL_FORMAT_A8R8G8B8, true, 0);
    TextureHandle small = display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, true, 0);
    // The right size in another format: some runtimes convert instead of refusing.
    TextureHandle wide = display->CreateTexture(32, 32, PIXEL_FORMAT_A16B16G16R16F, true, 0);
    ASSERT_TRUE(big && small && wide);
    std::vector<uint32_t> out(32 * 32, 0xCDCDCDCD);
    // The target's own size decides here: 64 by 64 is refused, while a 32 by 32 target can be read
    // into blocks of 16, 32 or 40.
    for (int i = 0; i < 3; ++i)   // repeated failures must not pile up surface references
        EXPECT_EQ(D3DERR_INVALIDCALL, display->ReadBackRenderTarget(big, 0, 0, out.data(), 32));
    EXPECT_EQ(D3DERR_INVALIDCALL, display->ReadBackRenderTarget(wide, 0, 0, out.data(), 32));
    // A handle without a texture gives 1, which the SUCCEEDED macro counts as success. Callers
    // have to compare with S_OK.
    EXPECT_EQ(1, display->ReadBackRenderTarget(0, 0, 0, out.data(), 32));
    EXPECT_EQ(1, display->ReadBackRenderTarget(4321, 0, 0, out.data(), 32));
    // A null destination is no error; there is simply nothing to copy to.
    EXPECT_EQ(S_OK, display->ReadBackRenderTarget(small, 0, 0, nullptr, 32));
    EXPECT_EQ(E_INVALIDARG, display->ReadBackRenderTarget(small, 0, 0, out.data(), 0));
    EXPECT_EQ(E_INVALIDARG, display->ReadBackRenderTarget(small, 0, 0, out.data(), -3));
    // A side of 1 << 20 means 2 to the power of 40 pixels, more than a 32-bit size can hold.
    EXPECT_EQ(E_INVALIDARG, display->ReadBackRenderTarget(small, 0, 0, out.data(), 1 << 20));
    EXPECT_EQ(0xCDCDCDCDu, out[0]) << "refused calls write nothing";
}

TEST_F(DisplayTest, CaptureCopiesTheBackBuffer)
{
    ASSERT_EQ(S_OK, display->BeginScene());
    display->Clear(0xFF0000FF, D3DCLEAR_TARGET);
    FillOnTarget(Device(), 0, 0, kWidth / 2, kHeight, 0xFFFF0000);
    display->EndScene(false);

    uint32_t* pixels = nullptr;
    // Rows are packed without padding, so a pixel is at y * kWidth + x. The buffer belongs to the
    // caller, who releases it with free.
    ASSERT_TRUE(display->CaptureBackBuffer(&pixels));
    ASSERT_NE(nullptr, pixels);
    EXPECT_TRUE(harness::ColorNear(pixels[10 * kWidth + 10], 0xFFFF0000, 0, true));
    EXPECT_TRUE(harness::ColorNear(pixels[(kHeight - 10) * kWidth + kWidth - 10], 0xFF0000FF, 0,
                                   true));
    std::free(pixels);
    EXPECT_FALSE(display->CaptureBackBuffer(nullptr));
}

// Back buffers of the 16-bit formats (a full-screen device at 16-bit colour, a 16-bit desktop),
// stood in for by a surface of that format that the device hands out as its back buffer.
TEST_F(DisplayTest, CaptureDecodesSixteenBitBackBuffersAndRefusesOtherFormats)
{
    // The channel bits are shifted up and the low bits stay zero: five full bits give F8 and six
    // give FC, not FF. Green therefore comes out as FC from R5G6B5 but F8 from X1R5G5B5. Alpha is
    // set to FF.
    const struct {
        D3DFORMAT format;
        uint16_t left, right;
        uint32_t expectLeft, expectRight;
    } cases[] = {
        {D3DFMT_R5G6B5, 0xF800, 0x07E0, 0xFFF80000, 0xFF00FC00},
        {D3DFMT_X1R5G5B5, 0x7C00, 0x03E0, 0xFFF80000, 0xFF00F800},
    };
    for (const auto& c : cases) {
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(S_OK, Device()->CreateOffscreenPlainSurface(kWidth, kHeight, c.format,
                                                              D3DPOOL_SYSTEMMEM, &surface, nullptr))
            << "format " << c.format;
        D3DLOCKED_RECT locked = {};
        ASSERT_EQ(S_OK, surface->LockRect(&locked, nullptr, 0));
        for (int y = 0; y < kHeight; ++y) {
            // Pitch counts bytes and may be larger than the visible row, so the step is made on a
            // char pointer before the cast to 16-bit pixels.
            auto* row = reinterpret_cast<uint16_t*>(static_cast<char*>(locked.pBits) +
                                                    y * locked.Pitch);
            for (int x = 0; x < kWidth; ++x)
                row[x] = x < kWidth / 2 ? c.left : c.right;
        }
        surface->UnlockRect();
        wrapper->SetBackBufferOverride(surface);
        uint32_t* pixels = nullptr;
        // EXPECT rather than ASSERT, so that a failure still reaches the lines that remove the
        // override and release the surface.
        EXPECT_TRUE(display->CaptureBackBuffer(&pixels)) << "format " << c.format;
        // Removed before the surface is released, so the wrapper is not left handing out a surface
        // this test has given up.
        wrapper->SetBackBufferOverride(nullptr);
        surface->Release();
        ASSERT_NE(nullptr, pixels);
        EXPECT_EQ(c.expectLeft, pixels[10 * kWidth + 10]) << "format " << c.format;
        EXPECT_EQ(c.expectRight, pixels[(kHeight - 1) * kWidth + kWidth - 1]);
        std::free(pixels);
    }

    // Also 16 bits per pixel, so the refusal has to come from the format and not from the pixel
    // size.
    IDirect3DSurface9* other = nullptr;
    ASSERT_EQ(S_OK, Device()->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A4R4G4B4,
                                                          D3DPOOL_SYSTEMMEM, &other, nullptr));
    wrapper->SetBackBufferOverride(other);
    uint32_t* pixels = nullptr;
    EXPECT_FALSE(display->CaptureBackBuffer(&pixels)) << "a format it cannot read";
    EXPECT_EQ(nullptr, pixels);
    wrapper->SetBackBufferOverride(nullptr);
    other->Release();
}

TEST_F(DisplayTest, CaptureRefusesABackBufferSmallerThanTheDisplay)
{
    // A borderless switch takes the screen's size at once; the back buffer follows only at the
    // next resize. A capture in between must not read the small surface as a large one.
    ASSERT_EQ(0, display->SetDisplayMode(false, 320, 240));
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The case needs a screen with more pixels than the back buffer; otherwise the capture would
    // have no reason to be refused.
    ASSERT_GT(screenWidth * screenHeight, kWidth * kHeight);
    ASSERT_EQ(screenWidth, display->GetWidth());
    uint32_t* pixels = nullptr;
    EXPECT_FALSE(display->CaptureBackBuffer(&pixels));
    EXPECT_EQ(nullptr, pixels) << "nothing handed out";

    // Brings the back buffer up to the screen size. The scene that follows gives it known contents
    // before the second capture.
    ASSERT_EQ(S_OK, display->OnWindowResized());
    ASSERT_EQ(S_OK, display->BeginScene());
    ASSERT_EQ(S_OK, display->Clear(0xFF00FF00, D3DCLEAR_TARGET));
    display->EndScene(false);
    ASSERT_TRUE(display->CaptureBackBuffer(&pixels));
    ASSERT_NE(nullptr, pixels);
    // The cast comes first so that the whole index is computed as size_t. The row length is now
    // the screen width, not kWidth.
    EXPECT_TRUE(harness::ColorNear(pixels[static_cast<size_t>(screenHeight - 10) * screenWidth +
                                          screenWidth - 10],
                                   0xFF00FF00, 0, true));
    std::free(pixels);
}

TEST_F(DisplayTest, BoundsTrackingWithoutDrawsGivesTheEmptyBox)
{
    display->BeginBoundsTracking();
    const BoundsRect* box = display->EndBoundsTracking();
    ASSERT_NE(nullptr, box);
    // Left lies beyond right and top beyond bottom, which marks the box as empty. Code that uses
    // it has to test for this first, as the plain width would be -65535 - 65535 = -131070.
    EXPECT_EQ(65535, box->left);
    EXPECT_EQ(65535, box->top);
    EXPECT_EQ(-65535, box->right);
    EXPECT_EQ(-65535, box->bottom);
}
