// Drawing into render-target textures of other sizes than the back buffer: what a draw laid
// out for the back buffer covers there, and how a clip of the target's size draws in its own
// pixels.
#include <gtest/gtest.h>

#include <functional>

#include "display/DisplayFixture.h"
#include "display/textures/D3DTextureManager.h"

namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kGround = 0xFF404040;
// The fixture's back buffer.
constexpr int kBackWidth = 256;
constexpr int kBackHeight = 192;

class TargetDrawTest : public displaytest::DisplayTest {
protected:
    static_assert(kBackWidth == kWidth && kBackHeight == kHeight, "the fixture's back buffer");

    // 16 x 16: red, green / blue, white quarters.
    TextureHandle Quadrants()
    {
        const TextureHandle handle =
            display->CreateTexture(16, 16, PIXEL_FORMAT_A8R8G8B8, false, D3DPOOL_MANAGED);
        CD3DTexture* texture = TextureManager().GetTexture(handle);
        if (!texture)
            return 0;
        D3DLOCKED_RECT locked;
        if (SUCCEEDED(texture->GetTexture()->LockRect(0, &locked, nullptr, 0))) {
            for (int y = 0; y < 16; ++y) {
                auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) +
                                                        y * locked.Pitch);
                for (int x = 0; x < 16; ++x)
                    row[x] = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
            }
            texture->GetTexture()->UnlockRect(0);
        }
        return handle;
    }

    static void Corners(float left, float top, float right, float bottom, float out[8])
    {
        const float c[8] = {left, top, right, top, right, bottom, left, bottom};
        std::copy(c, c + 8, out);
    }

    // One scene: `before` on the back buffer, then a switch to the target, `inside`, and back.
    harness::CpuImage DrawIntoTarget(TextureHandle target, const std::function<void()>& before,
                                     const std::function<void()>& inside)
    {
        harness::CpuImage image;
        EXPECT_EQ(S_OK, display->BeginScene());
        display->m_dwClearColor = kGround;
        before();
        display->QueueSetRenderTarget(target);
        inside();
        display->QueueSetRenderTarget(0);
        display->EndScene(false);
        CD3DTexture* texture = TextureManager().GetTexture(target);
        EXPECT_NE(nullptr, texture);
        if (texture) {
            EXPECT_TRUE(harness::ReadBackSurface(Device(), texture->GetSurface(), &image));
        }
        return image;
    }
};

struct TargetSize {
    int width, height;
    const char* what;
};

const TargetSize kSmallerTargets[] = {
    {kBackWidth / 2, kBackHeight / 2, "half size"},
    {101, 77, "odd size"},
    {kBackWidth, kBackHeight, "the back buffer's size"},
};

} // namespace

// A full-screen quad in back-buffer pixels, the way a post-effect pass draws into a downscaling
// target, covers the whole target: each quarter of its source lands on a quarter.
TEST_F(TargetDrawTest, FullScreenQuadCoversASmallerTargetWhole)
{
    const TextureHandle source = Quadrants();
    ASSERT_NE(0, source);
    float screen[8];
    Corners(0, 0, kWidth, kHeight, screen);
    const struct {
        const char* what;
        std::function<void()> before;
    } flushes[] = {
        {"first in its flush", [] {}},
        {"after a back-buffer draw", [&] { display->FillRect(0, 0, 10, 10, kRed); }},
    };
    for (const TargetSize& size : kSmallerTargets) {
        for (const auto& flush : flushes) {
            const TextureHandle target =
                display->CreateTexture(size.width, size.height, PIXEL_FORMAT_A8R8G8B8, true, 0);
            ASSERT_NE(0, target);
            harness::CpuImage image = DrawIntoTarget(target, flush.before, [&] {
                display->DrawTexturedQuad(screen, source, nullptr, 0x71, nullptr, nullptr);
            });
            SCOPED_TRACE(std::string(size.what) + ", " + flush.what);
            const int w = size.width, h = size.height;
            EXPECT_TRUE(harness::PixelNear(image, w / 4, h / 4, kRed));
            EXPECT_TRUE(harness::PixelNear(image, 3 * w / 4, h / 4, kGreen));
            EXPECT_TRUE(harness::PixelNear(image, w / 4, 3 * h / 4, kBlue));
            EXPECT_TRUE(harness::PixelNear(image, 3 * w / 4, 3 * h / 4, kWhite));
            EXPECT_TRUE(harness::PixelNear(image, 2, 2, kRed)) << "the corners too";
            EXPECT_TRUE(harness::PixelNear(image, w - 3, h - 3, kWhite));
            display->ReleaseTexture(target);
        }
    }
    display->ReleaseTexture(source);
}

// A pass whose output covers a fraction of the target: its quad is that fraction of the back
// buffer, and it lands on that fraction of the target.
TEST_F(TargetDrawTest, FractionOfTheScreenCoversThatFractionOfTheTarget)
{
    const TextureHandle source = Quadrants();
    const struct {
        float l, t, r, b;
    } parts[] = {{0, 0, 0.5f, 0.5f}, {0.5f, 0.5f, 1, 1}};
    for (const TargetSize& size : kSmallerTargets) {
        for (const auto& part : parts) {
            const TextureHandle target =
                display->CreateTexture(size.width, size.height, PIXEL_FORMAT_A8R8G8B8, true, 0);
            float quad[8];
            Corners(kWidth * part.l - 1, kHeight * part.t + 1, kWidth * part.r - 1,
                    kHeight * part.b + 1, quad);
            harness::CpuImage image = DrawIntoTarget(target, [] {}, [&] {
                display->DrawTexturedQuad(quad, source, nullptr, 0x71, nullptr, nullptr);
            });
            SCOPED_TRACE(std::string(size.what) + ", from " + std::to_string(part.l));
            const int w = size.width, h = size.height;
            const int x0 = static_cast<int>(w * part.l), y0 = static_cast<int>(h * part.t);
            const int x1 = static_cast<int>(w * part.r), y1 = static_cast<int>(h * part.b);
            EXPECT_TRUE(harness::PixelNear(image, x0 + (x1 - x0) / 4, y0 + (y1 - y0) / 4, kRed));
            EXPECT_TRUE(
                harness::PixelNear(image, x0 + 3 * (x1 - x0) / 4, y0 + 3 * (y1 - y0) / 4, kWhite));
            // The other half of the target keeps the clear.
            const int ox = part.l == 0 ? 3 * w / 4 : w / 4;
            const int oy = part.t == 0 ? 3 * h / 4 : h / 4;
            EXPECT_TRUE(harness::PixelNear(image, ox, oy, kGround));
            display->ReleaseTexture(target);
        }
    }
    display->ReleaseTexture(source);
}

// A clip rectangle that fits the target is drawn in the target's own pixels, as on the back
// buffer; the stored clip is restored for what follows.
TEST_F(TargetDrawTest, ClipOfTheTargetsSizeDrawsInItsPixels)
{
    const TextureHandle target = display->CreateTexture(101, 77, PIXEL_FORMAT_A8R8G8B8, true, 0);
    harness::CpuImage image = DrawIntoTarget(target, [] {}, [&] {
        display->PushClip();
        display->SetClipRect(0, 0, 101, 77, 0, 1);
        display->FillRect(0, 0, 50, 77, kRed);
        display->FillRect(50, 0, 51, 77, kBlue);
        display->FillRect(90, 60, 11, 17, kWhite);
        display->PopClip();
    });
    EXPECT_TRUE(harness::PixelNear(image, 25, 38, kRed));
    EXPECT_TRUE(harness::PixelNear(image, 75, 38, kBlue));
    EXPECT_TRUE(harness::PixelNear(image, 49, 10, kRed));
    EXPECT_TRUE(harness::PixelNear(image, 50, 10, kBlue));
    EXPECT_TRUE(harness::PixelNear(image, 95, 70, kWhite));
    EXPECT_TRUE(harness::PixelNear(image, 89, 70, kBlue));
    display->ReleaseTexture(target);
}

// On the back buffer a clip that reaches past its edge still draws in its pixels: only
// texture targets stretch a rectangle they cannot hold.
TEST_F(TargetDrawTest, ClipPastTheBackBufferStillDrawsInItsPixels)
{
    ASSERT_EQ(S_OK, display->BeginScene());
    display->Clear(kGround, D3DCLEAR_TARGET);
    display->SetClipRect(kWidth / 2, 0, kWidth, kHeight, 0, 1);
    display->FillRect(kWidth / 2, 0, kWidth / 4, kHeight, kRed);
    display->SetClipRect(0, 0, kWidth, kHeight, 0, 1);
    display->EndScene(false);
    harness::CpuImage image = BackBuffer();
    EXPECT_TRUE(harness::PixelNear(image, kWidth / 4, kHeight / 2, kGround, 0, true));
    EXPECT_TRUE(harness::PixelNear(image, 5 * kWidth / 8, kHeight / 2, kRed, 0, true));
    EXPECT_TRUE(harness::PixelNear(image, 7 * kWidth / 8, kHeight / 2, kGround, 0, true));
}

// The device takes the whole new target as viewport at every switch: the same clip, drawn
// after the switch within one flush, is applied again.
TEST_F(TargetDrawTest, ClipIsAppliedAgainAfterEverySwitch)
{
    const TextureHandle first = display->CreateTexture(101, 77, PIXEL_FORMAT_A8R8G8B8, true, 0);
    const TextureHandle second = display->CreateTexture(128, 96, PIXEL_FORMAT_A8R8G8B8, true, 0);
    ASSERT_TRUE(first && second);
    harness::CpuImage image = DrawIntoTarget(first, [] {}, [&] {
        display->PushClip();
        display->SetClipRect(0, 0, 101, 77, 0, 1);
        display->FillRect(0, 0, 101, 77, kRed);
        display->QueueSetRenderTarget(second);
        display->FillRect(0, 0, 101, 77, kBlue);
        display->PopClip();
    });
    EXPECT_TRUE(harness::PixelNear(image, 50, 38, kRed));
    harness::CpuImage other;
    ASSERT_TRUE(harness::ReadBackSurface(Device(), TextureManager().GetTexture(second)->GetSurface(),
                                         &other));
    EXPECT_TRUE(harness::PixelNear(other, 50, 38, kBlue));
    EXPECT_TRUE(harness::PixelNear(other, 120, 90, kGround)) << "drawn in its pixels, not stretched";
    EXPECT_TRUE(harness::PixelNear(other, 110, 20, kGround));
}
