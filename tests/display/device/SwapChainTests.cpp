// Additional swap chains on further (hidden) windows of the real device: sizes, the render
// bracket and what it binds, screenshots, resizing, destruction, and device resets.
#include <gtest/gtest.h>
#include <d3dx9.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/device/D3DSwapChain.h"
#include "display/ISwapChain.h"
#include "tests/display/device/ForwardingSwapChain.h"
#include "tests/display/DisplayFixture.h"

using displaytest::DisplayTest;
using displaytest::ForwardingSwapChain;
using harness::CpuImage;

namespace {

// D3DCOLOR packs a colour as 0xAARRGGBB, so kRed is alpha 255, red 255, green 0, blue 0. All four
// are opaque, and any two of them differ by a full 255 in at least one channel, far more than the
// tolerance of 2 that the frame checks allow.
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kYellow = 0xFFFFFF00;

// A chain of someone else's making.
class ForeignChain : public ISwapChain {
public:
    // All seven methods report success without doing anything, so when DestroySwapChain turns this
    // object down, the refusal cannot stem from a call on it that failed. GetSize leaves its
    // outputs unwritten.
    HRESULT BeginRender() override { return S_OK; }
    HRESULT EndRender() override { return S_OK; }
    HRESULT Restore() override { return S_OK; }
    HRESULT OnWindowResized() override { return S_OK; }
    HRESULT Resize(int, int) override { return S_OK; }
    HRESULT GetSize(int*, int*) override { return S_OK; }
    HRESULT SaveScreenshot(const wchar_t*) override { return S_OK; }
};

// The field order has to match D3DFVF_XYZRHW | D3DFVF_DIFFUSE, the format ExpectDepthTestedFrame
// sets: four floats of transformed position, then the packed colour. DrawDepthQuad passes
// sizeof(DepthVertex) as the stride, so an added or moved field would make Direct3D read garbage.
struct DepthVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

// A quad of one colour at one depth, in pixels, straight on the device.
void DrawDepthQuad(IDirect3DDevice9* device, float left, float top, float right, float bottom,
                   float z, D3DCOLOR colour)
{
    // Direct3D 9 puts pixel centres at whole coordinates, hence the shift by half a pixel: a quad
    // from 0 to 200 runs from -0.5 to 199.5 and covers exactly the pixels 0 to 199. The corners
    // are in strip order: top left, top right, bottom left, bottom right.
    const DepthVertex corners[4] = {{left - 0.5f, top - 0.5f, z, 1.0f, colour},
                                    {right - 0.5f, top - 0.5f, z, 1.0f, colour},
                                    {left - 0.5f, bottom - 0.5f, z, 1.0f, colour},
                                    {right - 0.5f, bottom - 0.5f, z, 1.0f, colour}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners, sizeof(DepthVertex));
}

SIZE SizeOf(ISwapChain* chain)
{
    // The size stays at -1 x -1 when GetSize fails, a value no real chain can have. Tests rely on
    // that to tell a chain without its Direct3D object from a small one.
    int width = -1, height = -1;
    if (FAILED(chain->GetSize(&width, &height)))
        return {-1, -1};
    return {width, height};
}

std::wstring TempFile(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    // GetTempPathW gives a path that ends in a backslash, so the name is appended as it is. A name
    // may contain a subfolder, which is not created here.
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

// True for a folder as well as for a file, since the attributes of either can be read.
bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The chain's record as the display lays it out: the interface's table, then the fields in
// their order.
struct ChainRecord {
    // This mirrors the memory of CD3DSwapChain and must change together with it.
    // TheChainsFieldsAndItsDestructorFollowTheSevenSlots compares the two sizes and then the
    // contents, so a field added to the class shows up there first.
    void** table;
    IDirect3DSwapChain9* d3dSwapChain;
    IDirect3DSurface9* heldBackBuffer;
    IDirect3DSurface9* chainDepth;
    D3DPRESENT_PARAMETERS chainParams;
    CDisplayD3D9* owner;
};

// Copies the bytes of the chain as they are at this moment. No references are taken, so the
// pointers hold only while the chain keeps its objects, and a caller needs a new record after each
// step that may change them. The chain must really be a CD3DSwapChain, because the downcast is
// unchecked.
ChainRecord RecordOf(ISwapChain* chain)
{
    ChainRecord record = {};
    std::memcpy(&record, static_cast<CD3DSwapChain*>(chain), sizeof(record));
    return record;
}

} // namespace

// Fixture for tests that need chains on windows of their own. It keeps the windows alive, removes
// files the tests wrote, and isolates the tests from each other by clearing the display's static
// chain state around each one.
class SwapChainTest : public DisplayTest {
protected:
    void SetUp() override
    {
        // The statics belong to the class and not to one display, so a size left by an earlier
        // test would enlarge the chains made here. They are cleared before the base fixture sets
        // up its display.
        ResetChainStatics();
        DisplayTest::SetUp();
    }

    void TearDown() override
    {
        // The base fixture goes first, so that the check below sees the flag as the display's end
        // left it. Clearing the statics before the check would hide a bracket that was never
        // closed.
        DisplayTest::TearDown();
        EXPECT_FALSE(CDisplayD3D9::s_bSwapChainActive) << "a bracket outlived the display";
        ResetChainStatics();
        // TearDown also runs after a fatal assertion, so a file is removed even if its test
        // stopped halfway. A listed file that was never written just makes DeleteFileW fail, which
        // is ignored.
        for (const std::wstring& file : files)
            DeleteFileW(file.c_str());
    }

    static void ResetChainStatics()
    {
        CDisplayD3D9::s_bSwapChainActive = false;
        // The largest size made so far is the lower bound for each new chain: after a chain of 640
        // x 480, one for a window of 200 x 100 also comes out at 640 x 480. Zero means no bound.
        CDisplayD3D9::s_nSwapChainMaxWidth = 0;
        CDisplayD3D9::s_nSwapChainMaxHeight = 0;
    }

    // A further hidden window with that client size; it outlives the display.
    harness::TestWindow& NewWindow(int width, int height)
    {
        // The vector holds pointers, so the returned reference stays valid when later calls make
        // the vector grow.
        windows.push_back(std::make_unique<harness::TestWindow>(width, height));
        return *windows.back();
    }

    ISwapChain* NewChain(int width, int height)
    {
        ISwapChain* chain = display->CreateSwapChain(NewWindow(width, height).Handle());
        // A fatal assertion cannot be used in a function that returns a value, so this one only
        // records the failure. Callers check the pointer themselves before they use it.
        EXPECT_NE(nullptr, chain);
        return chain;
    }

    // What the device has bound as render target 0 (no reference kept).
    IDirect3DSurface9* BoundTarget()
    {
        // GetRenderTarget adds a reference, which is dropped at once so that it cannot hold up a
        // device reset or the final release of the device. The result is meant for comparing
        // addresses, not for calling into.
        IDirect3DSurface9* bound = nullptr;
        Device()->GetRenderTarget(0, &bound);
        if (bound)
            bound->Release();
        return bound;
    }

    bool MainBackBufferBound()
    {
        IDirect3DSurface9* backBuffer = nullptr;
        Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
        if (backBuffer)
            backBuffer->Release();
        // The null check keeps a failed GetBackBuffer from matching a target that is null as well.
        return backBuffer && backBuffer == BoundTarget();
    }

    CpuImage BoundImage()
    {
        CpuImage image;
        // Reads whatever is bound now, so inside a bracket it has to be called before EndRender,
        // which binds the main back buffer again.
        EXPECT_TRUE(harness::ReadBackRenderTarget(Device(), &image));
        return image;
    }

    // One scene that clears whatever SetRenderTarget(0) binds and fills a rectangle, clipped to
    // width x height.
    void DrawFrame(int width, int height, D3DCOLOR background, D3DCOLOR fill,
                   const RECT& rect)
    {
        // A failure here leaves DrawFrame but not the test that called it; the test then goes on
        // and fails at its own checks.
        ASSERT_EQ(S_OK, display->BeginScene());
        display->SetClip(0, 0, width, height, true, 0, 1);
        display->SetRenderTarget(0);
        display->Clear(background, D3DCLEAR_TARGET);
        // The rectangle is given by its edges and turned into position and size: {40, 20, 120, 60}
        // fills 80 x 40 pixels from (40, 20). Pixel (80, 40) then has the fill colour, while (10,
        // 10) and (150, 80) keep the background.
        display->FillRect(static_cast<float>(rect.left), static_cast<float>(rect.top),
                          static_cast<float>(rect.right - rect.left),
                          static_cast<float>(rect.bottom - rect.top), fill);
        display->EndScene(false);
    }

    // The size of what the chain binds as target 0 while it renders, read back from a frame
    // drawn into it.
    SIZE RenderedSize(ISwapChain* chain, int width, int height)
    {
        SIZE size{};
        // Opens and closes a whole bracket of its own, so the chain must not be rendering yet, and
        // its EndRender counts as one present. The image is read between the two calls, while the
        // chain is still the bound target.
        EXPECT_EQ(S_OK, chain->BeginRender());
        DrawFrame(width, height, kBlue, kGreen, {0, 0, width, height});
        CpuImage image = BoundImage();
        EXPECT_EQ(S_OK, chain->EndRender());
        size.cx = image.width;
        size.cy = image.height;
        return size;
    }

    // One scene inside the chain's bracket that draws depth-tested, straight on the device
    // into what SetRenderTarget(0) binds: a near red quad over all but the left quarter, then
    // a far green quad over the whole chain. With the chain's own depth surface the red stands
    // wherever it was drawn, to the far corner; without one the green covers it, and a depth
    // surface smaller than the chain lets nothing be drawn at all.
    void ExpectDepthTestedFrame(ISwapChain* chain, int width, int height)
    {
        ASSERT_EQ(S_OK, chain->BeginRender());
        ASSERT_EQ(S_OK, display->BeginScene());
        display->SetRenderTarget(0);
        IDirect3DDevice9* device = Device();
        IDirect3DStateBlock9* saved = nullptr;
        // The states changed below bypass the display, so all device state is captured first and
        // put back before EndScene.
        ASSERT_EQ(S_OK, device->CreateStateBlock(D3DSBT_ALL, &saved));
        // Colour and depth are cleared by separate calls, because a depth clear fails when no
        // depth surface is bound. The second result therefore points straight at a missing depth
        // surface.
        EXPECT_EQ(S_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0));
        EXPECT_EQ(S_OK, device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0))
            << "no depth surface bound";
        // With no shaders and no texture the fixed pipeline is used, and selecting the second
        // argument, by default the current colour, passes the vertex colour through unchanged.
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        device->SetTexture(0, nullptr);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        // For 200 x 100 the red quad covers x from 50 to 199 at depth 0.25. The green one at 0.75
        // then passes against the cleared 1.0 at x below 50 and fails against 0.25 elsewhere.
        // Drawing the near quad first is what makes the depth test matter: in the other order red
        // would win without it.
        DrawDepthQuad(device, w / 4, 0, w, h, 0.25f, kRed);
        DrawDepthQuad(device, 0, 0, w, h, 0.75f, kGreen);
        saved->Apply();
        // A state block that is still alive makes a Direct3D 9 device reset fail, and it also
        // keeps a reference to the device.
        saved->Release();
        display->EndScene(false);

        CpuImage image = BoundImage();
        EXPECT_EQ(width, image.width);
        EXPECT_EQ(height, image.height);
        // For 200 x 100 the probes are (25, 50) in the green quarter, (100, 50) in the red part
        // and (198, 98) near the far corner. The last one catches a depth surface or viewport that
        // does not reach the whole chain.
        EXPECT_TRUE(harness::PixelNear(image, width / 8, height / 2, kGreen, 2, true))
            << "far, where nothing near was drawn";
        EXPECT_TRUE(harness::PixelNear(image, width / 2, height / 2, kRed, 2, true))
            << "near, in front of the far quad";
        EXPECT_TRUE(harness::PixelNear(image, width - 2, height - 2, kRed, 2, true))
            << "near, in the chain's far corner";
        EXPECT_EQ(S_OK, chain->EndRender());
    }

    // A frame on the main back buffer; true when it holds the fill.
    bool MainFrameLandsOnTheBackBuffer()
    {
        // Must be called with no bracket open, since target 0 would otherwise be a chain. The
        // yellow background tells a lost fill from a correct frame, and an image that could not be
        // read counts as a failure.
        DrawFrame(kWidth, kHeight, kYellow, kRed, {0, 0, kWidth, kHeight});
        CpuImage image = BackBuffer();
        return !image.Empty() && harness::ColorsClose(image.At(kWidth / 2, kHeight / 2), kRed, 2,
                                                      true);
    }

    // Wraps every chain that the device makes from now on; the last one made is `wrapped`.
    void WrapChains()
    {
        // The hook stays in place until another one replaces it, and it acts when a chain is made,
        // so it has to be set before NewChain. The call goes to the inner device, which makes the
        // real chain.
        wrapper->SetSwapChainHook([this](D3DPRESENT_PARAMETERS* params,
                                         IDirect3DSwapChain9** out) {
            HRESULT hr = wrapper->Inner()->CreateAdditionalSwapChain(params, out);
            if (SUCCEEDED(hr)) {
                // The wrapper takes the place of the real chain in the out parameter, so the
                // display holds and releases it like any other. `wrapped` is a plain pointer
                // without a reference and must not be used once the display has released that
                // chain.
                wrapped = new ForwardingSwapChain(*out);
                *out = wrapped;
            }
            return hr;
        });
    }

    void FailChains(HRESULT hr)
    {
        // Replaces a hook set by WrapChains, and makes each creation fail with the given result
        // until the hook is changed or cleared with SetSwapChainHook(nullptr).
        wrapper->SetSwapChainHook([hr](D3DPRESENT_PARAMETERS*, IDirect3DSwapChain9** out) {
            *out = nullptr;
            return hr;
        });
    }

    // These are destroyed with the fixture object, after TearDown has run, so a chain never loses
    // its window while the display still exists.
    std::vector<std::unique_ptr<harness::TestWindow>> windows;
    std::vector<std::wstring> files;
    ForwardingSwapChain* wrapped = nullptr;
};

// --- sizes ------------------------------------------------------------------------------------

TEST_F(SwapChainTest, ChainsGrowToTheLargestMadeBeforeAndResizeToExactlyTheSizeAsked)
{
    ISwapChain* large = NewChain(640, 480);
    // The order matters: with the small chain made first, it would keep its own 200 x 100 and the
    // growth would not show.
    ISwapChain* small = NewChain(200, 100);
    ASSERT_TRUE(large && small);
    EXPECT_EQ(640, SizeOf(large).cx);
    EXPECT_EQ(480, SizeOf(large).cy);
    EXPECT_EQ(640, SizeOf(small).cx) << "grown to the largest chain made before it";
    EXPECT_EQ(480, SizeOf(small).cy);

    EXPECT_EQ(S_OK, small->Resize(200, 100));
    EXPECT_EQ(200, SizeOf(small).cx);
    EXPECT_EQ(100, SizeOf(small).cy);
    // Shrinking one chain leaves the static maximum alone, so a chain made after this point would
    // still start at 640 x 480.
    EXPECT_EQ(640u, CDisplayD3D9::s_nSwapChainMaxWidth) << "the largest size never shrinks";
    EXPECT_EQ(480u, CDisplayD3D9::s_nSwapChainMaxHeight);

    // The resized chain really is that size: what it binds is read back at it.
    const SIZE rendered = RenderedSize(small, 200, 100);
    EXPECT_EQ(200, rendered.cx);
    EXPECT_EQ(100, rendered.cy);
}

TEST_F(SwapChainTest, AWindowWithoutClientAreaGivesAOnePixelChain)
{
    harness::TestWindow& window = NewWindow(50, 50);
    // A bare popup has no frame, so its client area equals the window and can really become 0 x 0.
    // SWP_FRAMECHANGED makes the new style count, and the assertion below confirms the width
    // before the chain is made.
    SetWindowLongW(window.Handle(), GWL_STYLE, WS_POPUP);
    SetWindowPos(window.Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ASSERT_EQ(0, window.ClientSize().cx);
    ISwapChain* chain = display->CreateSwapChain(window.Handle());
    ASSERT_NE(nullptr, chain);
    EXPECT_EQ(1, SizeOf(chain).cx);
    EXPECT_EQ(1, SizeOf(chain).cy);

    // A zero asked of Resize is one as well.
    EXPECT_EQ(S_OK, chain->Resize(30, 0));
    // Each side is raised on its own: 30 stays 30 and only the 0 becomes 1.
    EXPECT_EQ(30, SizeOf(chain).cx);
    EXPECT_EQ(1, SizeOf(chain).cy);

    // Also on a window with a client area, which Direct3D would take for a zero.
    ISwapChain* framed = NewChain(50, 40);
    ASSERT_NE(nullptr, framed);
    // For a windowed chain Direct3D reads a back buffer size of 0 as the client size of the
    // window. A zero passed on would give 50 x 40 here, which is why the size has to become 1
    // before it gets there.
    EXPECT_EQ(S_OK, framed->Resize(0, 0));
    EXPECT_EQ(1, SizeOf(framed).cx);
    EXPECT_EQ(1, SizeOf(framed).cy);
    const SIZE rendered = RenderedSize(framed, 1, 1);
    EXPECT_EQ(1, rendered.cx);
    EXPECT_EQ(1, rendered.cy);
}

TEST_F(SwapChainTest, NegativeSizesAreRefusedAndChangeNothing)
{
    ISwapChain* chain = NewChain(120, 80);
    ASSERT_NE(nullptr, chain);
    // The maximum is unsigned, so a stored -1 would read as 4294967295 and spoil the size of each
    // later chain. The refusal has to come before anything is recorded or released.
    EXPECT_EQ(E_INVALIDARG, chain->Resize(-1, 50));
    EXPECT_EQ(E_INVALIDARG, chain->Resize(50, -1));
    EXPECT_EQ(120u, CDisplayD3D9::s_nSwapChainMaxWidth);
    EXPECT_EQ(80u, CDisplayD3D9::s_nSwapChainMaxHeight);
    EXPECT_EQ(120, SizeOf(chain).cx);
    EXPECT_EQ(80, SizeOf(chain).cy);
    ASSERT_EQ(S_OK, chain->BeginRender()) << "the chain was left as it was";
    EXPECT_EQ(S_OK, chain->EndRender());

    // The next chain is not inflated by the refused sizes.
    ISwapChain* next = NewChain(60, 40);
    ASSERT_NE(nullptr, next);
    // The window asks for 60 x 40, and the maximum of 120 x 80 left by the first chain decides.
    EXPECT_EQ(120, SizeOf(next).cx);
    EXPECT_EQ(80, SizeOf(next).cy);
}

TEST_F(SwapChainTest, OnWindowResizedFollowsTheWindowAndGrowsTheMainBackBuffer)
{
    harness::TestWindow& window = NewWindow(200, 100);
    ISwapChain* chain = display->CreateSwapChain(window.Handle());
    ASSERT_NE(nullptr, chain);
    window.SetClientSize(300, 250);
    ASSERT_EQ(S_OK, chain->OnWindowResized());
    EXPECT_EQ(300, SizeOf(chain).cx);
    EXPECT_EQ(250, SizeOf(chain).cy);
    // The main back buffer follows the larger of chain and main window, so the 300 x 250 chosen
    // here has to be no smaller than the main window in either direction.
    EXPECT_EQ(300, display->GetWidth()) << "the main back buffer holds the largest chain";
    EXPECT_EQ(250, display->GetHeight());
    CpuImage backBuffer = BackBuffer();
    EXPECT_EQ(300, backBuffer.width);
    EXPECT_EQ(250, backBuffer.height);
}

// One size that cannot be had (100000 x 100000: out of video memory) loses the chain only
// until a size that fits is asked for, through Resize or through the chain's window.
TEST_F(SwapChainTest, AChainThatAResizeLostIsMadeAgainByTheNextSizeThatFits)
{
    // The window is kept at hand because the second half of the test recovers the chain through
    // it.
    harness::TestWindow& window = NewWindow(200, 100);
    ISwapChain* chain = display->CreateSwapChain(window.Handle());
    ASSERT_NE(nullptr, chain);
    EXPECT_TRUE(FAILED(chain->Resize(100000, 100000)));
    // Recording the size before the chain exists would make later chains ask for 100000 x 100000
    // too, and each of them would fail.
    EXPECT_EQ(200u, CDisplayD3D9::s_nSwapChainMaxWidth) << "a size never made counts for nothing";
    EXPECT_EQ(100u, CDisplayD3D9::s_nSwapChainMaxHeight);
    EXPECT_EQ(-1, SizeOf(chain).cx) << "no chain until a size fits";
    EXPECT_EQ(E_FAIL, chain->BeginRender());

    // At this point the chain has no Direct3D object, so Resize has to build one from nothing
    // instead of depending on an old one.
    ASSERT_EQ(S_OK, chain->Resize(300, 200));
    EXPECT_EQ(300, SizeOf(chain).cx);
    EXPECT_EQ(200, SizeOf(chain).cy);
    SIZE rendered = RenderedSize(chain, 300, 200);
    EXPECT_EQ(300, rendered.cx);
    EXPECT_EQ(200, rendered.cy);

    // Lost a second time, so that OnWindowResized is tested from the same state as Resize above.
    EXPECT_TRUE(FAILED(chain->Resize(100000, 100000)));
    window.SetClientSize(240, 180);
    ASSERT_EQ(S_OK, chain->OnWindowResized()) << "the window's size fits";
    EXPECT_EQ(240, SizeOf(chain).cx);
    EXPECT_EQ(180, SizeOf(chain).cy);
    rendered = RenderedSize(chain, 240, 180);
    EXPECT_EQ(240, rendered.cx);
    EXPECT_EQ(180, rendered.cy);
}

// OnWindowResized also resets the main back buffer; what it answers is the chain's resize.
TEST_F(SwapChainTest, OnWindowResizedAnswersTheChainsResizeNotTheMainReset)
{
    // In each row exactly one of the two steps fails, so the answer shows which step it came from.
    struct Case {
        const char* what;
        HRESULT chainResult;
        HRESULT resetResult;
    } cases[] = {
        {"the chain cannot be made, the main reset succeeds", D3DERR_OUTOFVIDEOMEMORY, S_OK},
        {"the chain is made, the main reset fails", S_OK, D3DERR_DEVICELOST},
    };
    harness::TestWindow& window = NewWindow(200, 100);
    ISwapChain* chain = display->CreateSwapChain(window.Handle());
    ASSERT_NE(nullptr, chain);
    int width = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The width grows on each pass, to 220 and then 240, so the size check at the end of a
        // pass cannot succeed with a size left from the pass before.
        window.SetClientSize(width += 20, 100);
        if (FAILED(c.chainResult))
            FailChains(c.chainResult);
        if (FAILED(c.resetResult))
            wrapper->QueueResetResult(c.resetResult);
        const int resetsBefore = wrapper->ResetCalls();
        // In the second row S_OK is expected although the device reset fails; in the first the
        // chain's error comes back although the reset succeeds. The reset counter shows that a
        // failed chain does not skip the reset.
        EXPECT_EQ(c.chainResult, chain->OnWindowResized());
        EXPECT_EQ(resetsBefore + 1, wrapper->ResetCalls()) << "the main back buffer was reset";

        // Both come back once the device and the chain can be had again.
        wrapper->SetSwapChainHook(nullptr);
        // After the row with the failed reset, BeginScene is where the display gets its device
        // back. The chain is resized only afterwards, because it needs a working device.
        ASSERT_EQ(S_OK, display->BeginScene());
        display->EndScene(false);
        ASSERT_EQ(S_OK, chain->OnWindowResized());
        EXPECT_EQ(width, SizeOf(chain).cx);
    }
}

// Resize makes an A8R8G8B8 chain, whatever the desktop's format that a new chain takes from
// the main back buffer: its alpha stays in what it renders and in its screenshots, also after a
// reset restores it.
TEST_F(SwapChainTest, AResizedChainKeepsAlphaInWhatItRendersAndSaves)
{
    if (display->GetPresentParams().BackBufferFormat == D3DFMT_A8R8G8B8)
        GTEST_SKIP() << "the desktop's format is A8R8G8B8 itself: a chain left in it would pass";
    ISwapChain* chain = NewChain(200, 100);
    ASSERT_NE(nullptr, chain);
    ASSERT_EQ(S_OK, chain->Resize(160, 120));
    const std::wstring path = TempFile(L"velumbra_chain_alpha.png");
    files.push_back(path);
    // The second pass uses the same chain after a reset, so it checks that the format chosen by
    // Resize is among the things a restore keeps.
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "after a device reset" : "resized");
        if (reset) {
            ASSERT_EQ(S_OK, display->OnWindowResized());
        }
        ASSERT_EQ(S_OK, chain->BeginRender());
        ASSERT_EQ(S_OK, display->BeginScene());
        display->SetRenderTarget(0);
        // Alpha 0x40 is 64 of 255. A back buffer without an alpha channel could not give that
        // value back, so the read-back pixel shows the channel exists.
        display->Clear(0x40FF0000, D3DCLEAR_TARGET);
        display->EndScene(false);
        D3DSURFACE_DESC desc = {};
        // The chain holds its back buffer only inside the bracket, so the record has to be taken
        // before EndRender.
        ASSERT_EQ(S_OK, RecordOf(chain).heldBackBuffer->GetDesc(&desc));
        EXPECT_EQ(D3DFMT_A8R8G8B8, desc.Format);
        CpuImage image = BoundImage();
        EXPECT_TRUE(harness::PixelNear(image, 80, 60, 0x40FF0000, 1, false)) << "alpha kept";

        // Without this the second pass could inspect the file that the first one wrote.
        DeleteFileW(path.c_str());
        ASSERT_EQ(S_OK, chain->SaveScreenshot(path.c_str()));
        D3DXIMAGE_INFO info = {};
        ASSERT_EQ(S_OK, D3DXGetImageInfoFromFileW(path.c_str(), &info));
        EXPECT_EQ(D3DFMT_A8R8G8B8, info.Format) << "the screenshot has an alpha channel";
        EXPECT_EQ(S_OK, chain->EndRender());
    }
}

TEST_F(SwapChainTest, OnWindowResizedNeverShrinksTheMainBackBufferBelowTheMainWindow)
{
    // The expected chain size is read from the window itself below, since the system may hold a
    // window to a size other than the one asked for.
    harness::TestWindow& window = NewWindow(160, 60);
    ISwapChain* chain = display->CreateSwapChain(window.Handle());
    ASSERT_NE(nullptr, chain);
    ASSERT_EQ(S_OK, chain->OnWindowResized());
    // The test means something only if the tool window is narrower than the main one.
    ASSERT_LT(window.ClientSize().cx, kWidth);
    EXPECT_EQ(window.ClientSize().cx, SizeOf(chain).cx);
    EXPECT_EQ(kWidth, display->GetWidth()) << "the main window's size, not the tool window's";
    EXPECT_EQ(kHeight, display->GetHeight());
    int w = 0, h = 0;
    // The requested size is checked apart from the actual one, because a later reset could
    // otherwise still shrink the back buffer to the tool window.
    display->GetRequestedSize(&w, &h);
    EXPECT_EQ(kWidth, w);
    EXPECT_EQ(kHeight, h);
}

// --- the render bracket -----------------------------------------------------------------------

TEST_F(SwapChainTest, AFrameDrawnIntoTheChainIsReadBackAndSavedAsPng)
{
    ISwapChain* chain = NewChain(200, 100);
    ASSERT_NE(nullptr, chain);
    ASSERT_EQ(S_OK, chain->BeginRender());
    EXPECT_TRUE(CDisplayD3D9::s_bSwapChainActive);
    DrawFrame(200, 100, kBlue, kGreen, {40, 20, 120, 60});

    // Read while the bracket is open; this copy is the reference for the file comparison below.
    CpuImage image = BoundImage();
    ASSERT_EQ(200, image.width);
    ASSERT_EQ(100, image.height);
    EXPECT_TRUE(harness::PixelNear(image, 10, 10, kBlue, 2, true));
    EXPECT_TRUE(harness::PixelNear(image, 80, 40, kGreen, 2, true));
    EXPECT_TRUE(harness::PixelNear(image, 150, 80, kBlue, 2, true));

    const std::wstring path = TempFile(L"velumbra_chain_screenshot.png");
    files.push_back(path);
    DeleteFileW(path.c_str());
    ASSERT_EQ(S_OK, chain->SaveScreenshot(path.c_str()));
    D3DXIMAGE_INFO info = {};
    ASSERT_EQ(S_OK, D3DXGetImageInfoFromFileW(path.c_str(), &info));
    EXPECT_EQ(D3DXIFF_PNG, info.ImageFileFormat);
    ASSERT_EQ(200u, info.Width);
    ASSERT_EQ(100u, info.Height);
    IDirect3DSurface9* loaded = nullptr;
    // A system memory surface can be locked for reading, and A8R8G8B8 makes each pixel one 32-bit
    // value in the layout of D3DCOLOR.
    ASSERT_EQ(S_OK, Device()->CreateOffscreenPlainSurface(200, 100, D3DFMT_A8R8G8B8,
                                                          D3DPOOL_SYSTEMMEM, &loaded, nullptr));
    // No filter and a colour key of 0 mean that pixels are copied one to one, without scaling and
    // without any of them being replaced.
    ASSERT_EQ(S_OK, D3DXLoadSurfaceFromFileW(loaded, nullptr, nullptr, path.c_str(), nullptr,
                                             D3DX_FILTER_NONE, 0, nullptr));
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(S_OK, loaded->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    int different = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // Rows are found through Pitch, which may be larger than the 200 * 4 = 800 bytes of
            // pixels in a row.
            uint32_t saved = reinterpret_cast<const uint32_t*>(
                static_cast<const char*>(locked.pBits) + y * locked.Pitch)[x];
            // PNG is lossless, so the tolerance is 0. Differences are counted and reported once
            // instead of up to 20000 times.
            different += !harness::ColorsClose(saved, image.At(x, y), 0, true);
        }
    loaded->UnlockRect();
    loaded->Release();
    EXPECT_EQ(0, different) << "pixels of the PNG that differ from the chain's back buffer";

    EXPECT_EQ(S_OK, chain->EndRender());
    EXPECT_FALSE(CDisplayD3D9::s_bSwapChainActive);
}

TEST_F(SwapChainTest, TargetZeroBindsTheChainWithoutAClearWhileItRenders)
{
    ISwapChain* chain = NewChain(200, 100);
    ASSERT_NE(nullptr, chain);
    TextureHandle texture = display->CreateTexture(32, 32, PIXEL_FORMAT_A8R8G8B8, true, 0);
    ASSERT_NE(0, texture);
    // The clear colour differs from the blue drawn below, so a clear on rebinding would turn the
    // pixel red and be noticed.
    display->SetClearColor(kRed);
    ASSERT_EQ(S_OK, chain->BeginRender());
    ASSERT_EQ(S_OK, display->BeginScene());
    // Blue goes into the chain, the target moves to the texture and comes back. The blue has to
    // survive both switches, as a host may draw to a texture in the middle of a chain's frame.
    display->SetRenderTarget(0);
    display->Clear(kBlue, D3DCLEAR_TARGET);
    display->SetRenderTarget(texture);
    display->SetRenderTarget(0);
    CpuImage image = BoundImage();
    EXPECT_EQ(200, image.width);
    EXPECT_TRUE(harness::PixelNear(image, 100, 50, kBlue, 2, true)) << "switching back cleared";
    D3DVIEWPORT9 viewport = {};
    Device()->GetViewport(&viewport);
    EXPECT_EQ(200u, viewport.Width);
    EXPECT_EQ(100u, viewport.Height);

    // Overlays of a scene inside the bracket are clipped to the chain.
    display->EndScene(true);
    // Starting at -1 shows that the values checked below were really written by GetClipRect.
    int x = -1, y = -1, w = -1, h = -1, minZ = -1, maxZ = -1;
    display->GetClipRect(&x, &y, &w, &h, &minZ, &maxZ);
    EXPECT_EQ(0, x);
    EXPECT_EQ(200, w);
    EXPECT_EQ(100, h);
    EXPECT_EQ(S_OK, chain->EndRender());
    display->ReleaseTexture(texture);
}

TEST_F(SwapChainTest, EndRenderGivesTheMainBackBufferBack)
{
    ISwapChain* chain = NewChain(200, 100);
    ASSERT_NE(nullptr, chain);
    ASSERT_EQ(S_OK, chain->BeginRender());
    DrawFrame(200, 100, kBlue, kGreen, {0, 0, 200, 100});
    // Confirms that the chain was bound before EndRender; without it the next check would also
    // pass if the chain had never been bound.
    ASSERT_FALSE(MainBackBufferBound());
    EXPECT_EQ(S_OK, chain->EndRender());
    EXPECT_TRUE(MainBackBufferBound()) << "the chain's surface stayed bound";
    D3DVIEWPORT9 viewport = {};
    Device()->GetViewport(&viewport);
    // The viewport has to follow the target, or drawing on the main back buffer would stay limited
    // to 200 x 100.
    EXPECT_EQ(static_cast<DWORD>(kWidth), viewport.Width);
    EXPECT_TRUE(MainFrameLandsOnTheBackBuffer());
}

// Only one chain renders at a time: a chain that begins while another renders takes target 0
// over. The first one's end neither ends the second's bracket nor leaves its own surface bound
// (which destroying the first would take away), whether or not the second has drawn yet.
TEST_F(SwapChainTest, AChainThatEndsWhileAnotherRendersLeavesNothingOfItselfBound)
{
    for (bool secondDrew : {true, false}) {
        SCOPED_TRACE(secondDrew ? "the second chain drew" : "nothing drawn into the second");
        ISwapChain* first = NewChain(200, 100);
        ISwapChain* second = NewChain(120, 60);
        ASSERT_TRUE(first && second);
        // The second chain was grown to at least the first one's 200 x 100, so it is cut back to
        // 120 x 60. From then on the width of the bound image tells which chain is target 0.
        ASSERT_EQ(S_OK, second->Resize(120, 60));
        ASSERT_EQ(S_OK, first->BeginRender());
        DrawFrame(200, 100, kBlue, kGreen, {0, 0, 200, 100});
        // Kept without a reference and used only to compare addresses.
        IDirect3DSurface9* firstSurface = BoundTarget();
        ASSERT_EQ(S_OK, second->BeginRender());
        if (secondDrew) {
            DrawFrame(120, 60, kRed, kGreen, {0, 0, 10, 10});
            EXPECT_EQ(120, BoundImage().width) << "target 0 is the chain that began last";
        }

        // The first chain's end succeeds although it no longer owns target 0. In the pass where
        // the second has drawn nothing, this call is also the point where the second's surface
        // must replace the first's, as no draw has done it yet.
        EXPECT_EQ(S_OK, first->EndRender());
        EXPECT_TRUE(CDisplayD3D9::s_bSwapChainActive) << "the second chain still renders";
        EXPECT_NE(firstSurface, BoundTarget()) << "the first chain's surface stayed bound";
        EXPECT_EQ(RecordOf(second).heldBackBuffer, BoundTarget()) << "target 0 is the second's";
        // Destroying the first chain while the second renders must not disturb the second, which
        // the frame drawn next confirms.
        EXPECT_TRUE(display->DestroySwapChain(first));
        DrawFrame(120, 60, kRed, kGreen, {0, 0, 10, 10});
        EXPECT_EQ(120, BoundImage().width) << "target 0 is the chain that renders";

        EXPECT_EQ(S_OK, second->EndRender());
        EXPECT_FALSE(CDisplayD3D9::s_bSwapChainActive);
        EXPECT_TRUE(MainBackBufferBound());
        EXPECT_TRUE(display->DestroySwapChain(second));
        EXPECT_TRUE(MainFrameLandsOnTheBackBuffer());
    }
}

TEST_F(SwapChainTest, ScreenshotsAreTakenOnlyInsideTheBracket)
{
    ISwapChain* chain = NewChain(64, 64);
    ASSERT_NE(nullptr, chain);
    const std::wstring path = TempFile(L"velumbra_chain_outside.png");
    files.push_back(path);
    DeleteFileW(path.c_str());
    // Checked both before any bracket and after one has closed, since a finished bracket must not
    // leave a back buffer that could still be saved.
    EXPECT_EQ(E_FAIL, chain->SaveScreenshot(path.c_str()));
    ASSERT_EQ(S_OK, chain->BeginRender());
    EXPECT_EQ(S_OK, chain->EndRender());
    EXPECT_EQ(E_FAIL, chain->SaveScreenshot(path.c_str()));
    EXPECT_FALSE(FileExists(path));

    // Inside it, a path that names no file that can be written fails, and the bracket stands.
    ASSERT_EQ(S_OK, chain->BeginRender());
    EXPECT_TRUE(FAILED(chain->SaveScreenshot(nullptr)));
    EXPECT_TRUE(FAILED(chain->SaveScreenshot(L"")));
    const std::wstring noFolder = TempFile(L"velumbra_no_such_folder\\shot.png");
    EXPECT_TRUE(FAILED(chain->SaveScreenshot(noFolder.c_str())));
    EXPECT_FALSE(FileExists(noFolder));
    EXPECT_TRUE(CDisplayD3D9::s_bSwapChainActive);
    // The same path that was refused outside the bracket now works, which also shows that the
    // failed saves above did not damage the bracket.
    EXPECT_EQ(S_OK, chain->SaveScreenshot(path.c_str()));
    EXPECT_EQ(S_OK, chain->EndRender());
}

TEST_F(SwapChainTest, ASecondBeginRenderFailsAndTheFirstBracketStands)
{
    ISwapChain* chain = NewChain(200, 100);
    ASSERT_NE(nullptr, chain);
    ASSERT_EQ(S_OK, chain->BeginRender());
    // A second begin on the same chain is refused, whereas a begin on another chain takes over.
    // The refusal must leave the flag and the bound target as they were.
    EXPECT_EQ(E_FAIL, chain->BeginRender());
    EXPECT_TRUE(CDisplayD3D9::s_bSwapChainActive);
    DrawFrame(200, 100, kBlue, kGreen, {0, 0, 200, 100});
    EXPECT_EQ(200, BoundImage().width) << "target 0 is still the chain";
    EXPECT_EQ(S_OK, chain->EndRender());
    EXPECT_EQ(S_OK, chain->BeginRender()) << "a new bracket after the first one ended";
    EXPECT_EQ(S_OK, chain->EndRender());
}

TEST_F(SwapChainTest, ABackBufferThatCannotBeHadOpensNoBracket)
{
    WrapChains();
    ISwapChain* chain = NewChain(200, 100);
    ASSERT_TRUE(chain && wrapped);
    // The chain itself exists but its back buffer cannot be fetched. BeginRender has to pass that
    // error on and must not set the active flag first, or target 0 would lead to a chain with no
    // surface.
    wrapped->backBufferResult = D3DERR_INVALIDCALL;
    EXPECT_EQ(D3DERR_INVALIDCALL, chain->BeginRender());
    EXPECT_FALSE(CDisplayD3D9::s_bSwapChainActive);
    EXPECT_EQ(E_FAIL, chain->SaveScreenshot(TempFile(L"velumbra_chain_none.png").c_str()));
    EXPECT_TRUE(MainFrameLandsOnTheBackBuffer()) << "target 0 must stay the main back buffer";

    // The same chain is used again, so the failed attempt must not have left it marked as
    // rendering.
    wrapped->backBufferResult = S_OK;
    EXPECT_EQ(S_OK, chain->BeginRender());
    EXPECT_EQ(S_OK, chain->EndRender());
}

TEST_F(SwapChainTest, EndRenderReportsWhatPresentGave)
{
    WrapChains();
    ISwapChain* chain = NewChain(200, 100);
    ASSERT_TRUE(chain && wrapped);
    ASSERT_EQ(S_OK, chain->BeginRender());
    // Set after BeginRender, so the bracket opens normally and just the present fails. The count
    // of 1 shows that it is not tried again.
    wrapped->presentResult = D3DERR_DEVICELOST;
    EXPECT_EQ(D3DERR_DEVICELOST, chain->EndRender());
    EXPECT_EQ(1, wrapped->presentCalls);
    EXPECT_FALSE(CDisplayD3D9::s_bSwapChainActive) << "the bracket ends all the same";
}

// Everything that releases a chain's surfaces while it renders ends its bracket first: the
// display is left with nothing of the chain to bind.
TEST_F(SwapChainTest, ReleasingAChainInsideItsBracketLeavesNothingBehind)
{
    // chainRemains is false where the release destroys the chain; its pointer must not be used
    // after that, not even to destroy it again.
    struct Case {
        const char* what;
        std::function<void(CDisplayD3D9*, ISwapChain*)> release;
        bool chainRemains;
    };
    const Case cases[] = {
        {"device reset", [](CDisplayD3D9* d, ISwapChain*) { d->OnWindowResized(); }, true},
        {"Resize", [](CDisplayD3D9*, ISwapChain* c) { EXPECT_EQ(S_OK, c->Resize(150, 80)); },
         true},
        {"DestroySwapChain",
         [](CDisplayD3D9* d, ISwapChain* c) { EXPECT_TRUE(d->DestroySwapChain(c)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ISwapChain* chain = NewChain(200, 100);
        ASSERT_NE(nullptr, chain);
        ASSERT_EQ(S_OK, chain->BeginRender());
        DrawFrame(200, 100, kBlue, kGreen, {0, 0, 200, 100});
        c.release(display.get(), chain);
        EXPECT_FALSE(CDisplayD3D9::s_bSwapChainActive);
        // This draws through target 0, so a pointer to the released surface left in the display
        // would show up here.
        EXPECT_TRUE(MainFrameLandsOnTheBackBuffer());
        if (c.chainRemains) {
            EXPECT_EQ(S_OK, chain->BeginRender()) << "the chain renders again";
            EXPECT_EQ(S_OK, chain->EndRender());
            EXPECT_TRUE(display->DestroySwapChain(chain));
        }
    }
}

// Whatever ends a chain's bracket under it ends it for good: what is drawn next lands on the
// main back buffer, and the chain's SaveScreenshot and EndRender say so with E_ABORT and show
// nothing in its window. The next bracket is whole again.
TEST_F(SwapChainTest, ABracketEndedUnderItsChainIsReportedByEndRenderAndSaveScreenshot)
{
    // Each cut runs inside an open bracket and has to leave the chain alive, because the loop goes
    // on using it.
    struct Case {
        const char* what;
        std::function<void(ISwapChain*)> cut;
    };
    const Case cases[] = {
        {"a lost device that the next BeginScene resets",
         [this](ISwapChain*) {
             // The queued present result marks the device as lost, and the queued cooperative
             // level says that it can be reset. The reset itself waits for the next BeginScene.
             wrapper->QueuePresentResult(D3DERR_DEVICELOST);
             wrapper->QueueCooperativeLevel(D3DERR_DEVICENOTRESET);
             EXPECT_EQ(D3DERR_DEVICELOST, display->Present());
         }},
        {"the main window resized",
         [this](ISwapChain*) { EXPECT_EQ(S_OK, display->OnWindowResized()); }},
        {"another chain's window resized",
         [this](ISwapChain*) {
             // The other chain is made and destroyed inside the cut. Resizing its window resets
             // the main back buffer, which is what reaches the chain that is rendering.
             ISwapChain* other = NewChain(64, 64);
             ASSERT_NE(nullptr, other);
             EXPECT_EQ(S_OK, other->OnWindowResized());
             EXPECT_TRUE(display->DestroySwapChain(other));
         }},
        {"the chain resized",
         [](ISwapChain* chain) { EXPECT_EQ(S_OK, chain->Resize(200, 100)); }},
        {"the chain restored",
         [](ISwapChain* chain) { EXPECT_EQ(S_OK, chain->Restore()); }},
    };
    WrapChains();
    const std::wstring path = TempFile(L"velumbra_chain_cut.png");
    files.push_back(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ISwapChain* chain = NewChain(200, 100);
        ASSERT_NE(nullptr, chain);
        ASSERT_EQ(S_OK, chain->BeginRender());
        c.cut(chain);
        // This comes before the flag check on purpose: in the lost device case its BeginScene does
        // the reset that ends the bracket, so the flag may still be set until then.
        EXPECT_TRUE(MainFrameLandsOnTheBackBuffer());
        EXPECT_FALSE(CDisplayD3D9::s_bSwapChainActive);

        // Fetched after the cut, since the cut may have replaced the Direct3D chain. The cast
        // holds because WrapChains wraps each chain the device makes, including one made again.
        auto* shown = static_cast<ForwardingSwapChain*>(RecordOf(chain).d3dSwapChain);
        ASSERT_NE(nullptr, shown) << "the chain was made again";
        DeleteFileW(path.c_str());
        // SaveScreenshot reports the cut without using it up, so EndRender still answers E_ABORT.
        // EndRender then clears it, and a further screenshot gets the plain E_FAIL of a chain with
        // no bracket.
        EXPECT_EQ(E_ABORT, chain->SaveScreenshot(path.c_str()));
        EXPECT_FALSE(FileExists(path));
        EXPECT_EQ(E_ABORT, chain->EndRender());
        EXPECT_EQ(0, shown->presentCalls) << "the chain showed a frame drawn elsewhere";
        EXPECT_EQ(E_FAIL, chain->SaveScreenshot(path.c_str())) << "reported once, at the end";

        // RenderedSize opens and closes a complete bracket, which accounts for the one present
        // expected below.
        const SIZE rendered = RenderedSize(chain, 200, 100);
        EXPECT_EQ(200, rendered.cx) << "the next bracket draws into the chain";
        EXPECT_EQ(1, shown->presentCalls) << "and shows it";
        EXPECT_TRUE(display->DestroySwapChain(chain));
    }

    // A host that begins again without ending the cut bracket has a whole new one.
    ISwapChain* chain = NewChain(200, 100);
    ASSERT_NE(nullptr, chain);
    ASSERT_EQ(S_OK, chain->BeginRender());
    ASSERT_EQ(S_OK, display->OnWindowResized());
    // Within a live bracket this second begin would give E_FAIL. After a cut it succeeds, and the
    // old E_ABORT must not leak into the new bracket, as the screenshot and EndRender below
    // confirm.
    ASSERT_EQ(S_OK, chain->BeginRender());
    DrawFrame(200, 100, kBlue, kGreen, {0, 0, 200, 100});
    EXPECT_EQ(200, BoundImage().width);
    EXPECT_EQ(S_OK, chain->SaveScreenshot(path.c_str()));
    EXPECT_EQ(S_OK, chain->EndRender());
}

// The two entries of the chain's destructor in g++'s table: complete object, then deleting.
void ChainCompleteDestructor() __asm__("__ZN13CD3DSwapChainD1Ev");
// Neither function is called; they are declared so that their addresses can be compared with the
// entries in the chain's table.
void ChainDeletingDestructor() __asm__("__ZN13CD3DSwapChainD0Ev");

TEST_F(SwapChainTest, TheChainsFieldsAndItsDestructorFollowTheSevenSlots)
{
    // Checked first, because RecordOf copies sizeof(ChainRecord) bytes and would mix up the fields
    // if the layouts differed.
    ASSERT_EQ(sizeof(ChainRecord), sizeof(CD3DSwapChain));
    WrapChains();
    harness::TestWindow& window = NewWindow(200, 100);
    ISwapChain* chain = display->CreateSwapChain(window.Handle());
    ASSERT_TRUE(chain && wrapped);

    ChainRecord record = RecordOf(chain);
    // The seven interface methods take slots 0 to 6, so the destructor entries are at 7 and 8.
    // Another virtual function placed before them would move both.
    EXPECT_EQ(reinterpret_cast<void*>(&ChainCompleteDestructor), record.table[7]);
    EXPECT_EQ(reinterpret_cast<void*>(&ChainDeletingDestructor), record.table[8]);
    EXPECT_EQ(wrapped, record.d3dSwapChain);
    // Outside a bracket the back buffer is not held, while the depth surface exists from creation
    // on.
    EXPECT_EQ(nullptr, record.heldBackBuffer);
    EXPECT_NE(nullptr, record.chainDepth);
    EXPECT_EQ(window.Handle(), record.chainParams.hDeviceWindow);
    EXPECT_EQ(200u, record.chainParams.BackBufferWidth);
    EXPECT_EQ(100u, record.chainParams.BackBufferHeight);
    EXPECT_EQ(display.get(), record.owner);

    // Inside the bracket the held back buffer and the depth surface are what target 0 binds.
    ASSERT_EQ(S_OK, chain->BeginRender());
    DrawFrame(200, 100, kBlue, kGreen, {0, 0, 200, 100});
    // The earlier record is a copy from before the bracket, so a new one is needed to see the held
    // surface.
    record = RecordOf(chain);
    EXPECT_EQ(BoundTarget(), record.heldBackBuffer);
    IDirect3DSurface9* depth = nullptr;
    // GetDepthStencilSurface adds a reference, which is given back at once. If no surface is
    // bound, depth stays null and differs from the record's, which is not null.
    Device()->GetDepthStencilSurface(&depth);
    if (depth)
        depth->Release();
    EXPECT_EQ(depth, record.chainDepth);
    EXPECT_EQ(S_OK, chain->EndRender());
    EXPECT_EQ(nullptr, RecordOf(chain).heldBackBuffer);
}

// --- creation and destruction ------------------------------------------------------------------

TEST_F(SwapChainTest, CreationFailuresGiveNullAndCountForNothing)
{
    EXPECT_EQ(nullptr, display->CreateSwapChain(nullptr));
    HWND gone = nullptr;
    {
        // The window is destroyed at the end of this block, which leaves a handle that is not null
        // but names no window.
        harness::TestWindow window(80, 60);
        gone = window.Handle();
    }
    EXPECT_EQ(nullptr, display->CreateSwapChain(gone));

    FailChains(D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(nullptr, display->CreateSwapChain(NewWindow(300, 200).Handle()));
    EXPECT_EQ(0u, CDisplayD3D9::s_nSwapChainMaxWidth) << "a chain never made sets no size";
    wrapper->SetSwapChainHook(nullptr);

    // Destroying the display's device early does not affect the window, which NewWindow makes
    // independently of it.
    display->Destroy();
    EXPECT_EQ(nullptr, display->CreateSwapChain(NewWindow(80, 60).Handle()))
        << "no device, no chain";
}

TEST_F(SwapChainTest, AResizeThatFailsSaysSoAndTheNextResetBringsTheChainBack)
{
    ISwapChain* chain = NewChain(200, 100);
    ASSERT_NE(nullptr, chain);
    FailChains(D3DERR_OUTOFVIDEOMEMORY);
    // The error of the device comes back unchanged. The size asked for is not added to the
    // maximum, which stays at 200.
    EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY, chain->Resize(300, 200));
    EXPECT_EQ(200u, CDisplayD3D9::s_nSwapChainMaxWidth);
    EXPECT_EQ(-1, SizeOf(chain).cx) << "GetSize fails without the Direct3D chain";
    EXPECT_EQ(E_FAIL, chain->BeginRender());
    // Ending a bracket that never opened is answered with S_OK, so a host may call EndRender even
    // after a failed BeginRender.
    EXPECT_EQ(S_OK, chain->EndRender());
    // The same size is asked for twice in a row; it must not be skipped as unchanged while there
    // is no chain.
    EXPECT_EQ(D3DERR_OUTOFVIDEOMEMORY, chain->Resize(300, 200)) << "tried again, not refused";
    EXPECT_FALSE(CDisplayD3D9::s_bSwapChainActive);

    wrapper->SetSwapChainHook(nullptr);
    ASSERT_EQ(S_OK, display->OnWindowResized());
    // The failed Resize kept 300 x 200 as the chain's parameters, so the reset restores that size
    // and not the earlier 200 x 100.
    EXPECT_EQ(300, SizeOf(chain).cx) << "restored from the parameters it was given";
    EXPECT_EQ(200, SizeOf(chain).cy);
    EXPECT_EQ(S_OK, chain->BeginRender());
    EXPECT_EQ(S_OK, chain->EndRender());
}

TEST_F(SwapChainTest, OnlyChainsOfThisDisplayAreDestroyed)
{
    ForeignChain foreign;
    EXPECT_FALSE(display->DestroySwapChain(&foreign));
    EXPECT_FALSE(display->DestroySwapChain(nullptr));

    ISwapChain* first = NewChain(64, 64);
    ISwapChain* second = NewChain(64, 64);
    ISwapChain* third = NewChain(64, 64);
    ASSERT_TRUE(first && second && third);
    EXPECT_TRUE(display->DestroySwapChain(first));
    // The pointer no longer refers to a live object here, so DestroySwapChain has to look it up by
    // address among the display's chains before it touches it.
    EXPECT_FALSE(display->DestroySwapChain(first)) << "destroyed once only";
    for (ISwapChain* chain : {second, third}) {
        EXPECT_EQ(S_OK, chain->BeginRender());
        EXPECT_EQ(S_OK, chain->EndRender());
    }
    // The last chain goes before the middle one, so removal must not depend on the order of
    // creation.
    EXPECT_TRUE(display->DestroySwapChain(third));
    EXPECT_TRUE(display->DestroySwapChain(second));
}

// The fixture's end checks that the device's last Release gives 0: Destroy released every
// chain, also one that was rendering.
TEST_F(SwapChainTest, DestroyReleasesEveryChain)
{
    ISwapChain* idle = NewChain(64, 64);
    ISwapChain* rendering = NewChain(64, 64);
    ASSERT_TRUE(idle && rendering);
    ASSERT_EQ(S_OK, rendering->BeginRender());
    // Neither chain is destroyed by hand and the bracket is left open, so Destroy has to close and
    // release everything itself.
    display->Destroy();
    EXPECT_FALSE(CDisplayD3D9::s_bSwapChainActive);
}

// --- device resets ----------------------------------------------------------------------------

TEST_F(SwapChainTest, AChainSurvivesADeviceReset)
{
    ISwapChain* chain = NewChain(200, 100);
    ASSERT_NE(nullptr, chain);
    // The reset happens while no bracket is open; the frame drawn afterwards shows that the
    // restored chain can still be rendered into.
    ASSERT_EQ(S_OK, display->OnWindowResized());
    EXPECT_EQ(200, SizeOf(chain).cx);
    ASSERT_EQ(S_OK, chain->BeginRender());
    DrawFrame(200, 100, kBlue, kGreen, {40, 20, 120, 60});
    CpuImage image = BoundImage();
    EXPECT_EQ(200, image.width);
    EXPECT_TRUE(harness::PixelNear(image, 80, 40, kGreen, 2, true));
    EXPECT_TRUE(harness::PixelNear(image, 10, 10, kBlue, 2, true));
    EXPECT_EQ(S_OK, chain->EndRender());
}

TEST_F(SwapChainTest, ALostDeviceTakesTheChainsObjectsAndKeepsTheChain)
{
    ISwapChain* chain = NewChain(200, 100);
    ASSERT_NE(nullptr, chain);
    wrapper->QueueResetResult(D3DERR_DEVICELOST);
    // The display answers with a general E_FAIL, not with the queued D3DERR_DEVICELOST.
    EXPECT_EQ(E_FAIL, display->OnWindowResized());
    EXPECT_EQ(-1, SizeOf(chain).cx) << "GetSize fails without the Direct3D chain";
    EXPECT_EQ(E_FAIL, chain->BeginRender());
    EXPECT_EQ(S_OK, chain->EndRender());
    // Unlike after a resize that ran out of memory, asking for a size that fits does not help
    // here, because the device itself is lost.
    EXPECT_EQ(E_FAIL, chain->Resize(100, 100));
    EXPECT_TRUE(display->DestroySwapChain(chain)) << "the object is still the display's";
}

// Depth-tested drawing into a chain uses the chain's own depth surface, as large as the
// chain, however the chain came to its size: made, grown to a larger chain made before it,
// resized, or restored after a device reset.
TEST_F(SwapChainTest, DepthTestedDrawingIntoAChainHasADepthSurfaceOfTheChainsSize)
{
    // Chains are made through a function, not in the table itself, so that each comes into being
    // after the statics were reset for its row.
    struct Case {
        const char* what;
        std::function<ISwapChain*()> make;
        int width, height;
    };
    const Case cases[] = {
        {"made", [this] { return NewChain(200, 100); }, 200, 100},
        {"grown to the larger chain made before it",
         [this] {
             // The larger chain is not needed again after it has set the maximum; the display
             // keeps it until its own end.
             NewChain(320, 240);
             return NewChain(200, 100);
         },
         320, 240},
        {"resized",
         [this] {
             ISwapChain* chain = NewChain(200, 100);
             EXPECT_EQ(S_OK, chain->Resize(260, 150));
             return chain;
         },
         260, 150},
        {"after a device reset",
         [this] {
             ISwapChain* chain = NewChain(200, 100);
             EXPECT_EQ(S_OK, display->OnWindowResized());
             return chain;
         },
         200, 100},
        {"resized, then reset",
         [this] {
             ISwapChain* chain = NewChain(200, 100);
             // Narrower but taller than before, 150 x 260 instead of 200 x 100, so a depth surface
             // kept from the old size would be too short.
             EXPECT_EQ(S_OK, chain->Resize(150, 260));
             EXPECT_EQ(S_OK, display->OnWindowResized());
             return chain;
         },
         150, 260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the 320 x 240 of the second row would enlarge the chains of later rows, and
        // the row that expects 200 x 100 after a reset would fail.
        ResetChainStatics();
        ISwapChain* chain = c.make();
        ASSERT_NE(nullptr, chain);
        ExpectDepthTestedFrame(chain, c.width, c.height);
    }
}
