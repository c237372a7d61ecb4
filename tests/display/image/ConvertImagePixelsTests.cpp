// Format conversion through D3DX on a real device.
#include <gtest/gtest.h>
#include <windows.h>
#include "display/image/Dxt.h"
#include "display/image/ImageTestSupport.h"

using namespace image_test;

namespace {

// Gives each test its own hidden window and hardware device. GoogleTest runs TearDown even when an
// ASSERT stops SetUp halfway, so the members start as null and each is checked before it is
// released.
class ConvertImagePixelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"velumbra_image_tests";
        // The result is not checked: from the second test on the class is already registered, the
        // call fails, and CreateWindowW uses the existing class.
        RegisterClassW(&wc);
        m_window = CreateWindowW(wc.lpszClassName, L"images", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_window);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(nullptr, m_d3d);
        D3DPRESENT_PARAMETERS pp = {};
        // The back-buffer size stays zero, which for a windowed device means the client size of
        // the window. D3DFMT_UNKNOWN likewise takes the current desktop format.
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.BackBufferFormat = D3DFMT_UNKNOWN;
        pp.hDeviceWindow = m_window;
        // D3DCREATE_FPU_PRESERVE keeps Direct3D from lowering the floating-point precision of the
        // calling thread.
        ASSERT_EQ(S_OK, m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window,
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                                D3DCREATE_FPU_PRESERVE,
                                            &pp, &m_device));
    }

    void TearDown() override
    {
        if (m_device) {
            // Release returns the references that are left. Surfaces and textures hold one on
            // their device, so anything a conversion forgot to release shows up here as a count
            // above zero.
            EXPECT_EQ(0u, m_device->Release()) << "a conversion kept a device reference";
        }
        if (m_d3d)
            m_d3d->Release();
        if (m_window)
            DestroyWindow(m_window);
    }

    HWND m_window = nullptr;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

// The holder can be moved but not copied, so the record keeps a single owner on its way to the
// caller.
ImageHolder SolidArgb(int width, int height, uint32_t colour)
{
    ImageHolder image(CreateRawImage(width, height, PIXEL_FORMAT_A8R8G8B8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel32(image, x, y, colour);
    return image;
}

TEST_F(ConvertImagePixelsTest, ConvertsPureColoursTo16Bits)
{
    ImageHolder source(CreateRawImage(4, 4, PIXEL_FORMAT_A8R8G8B8));
    // Channels are either 0 or 255, so no rounding rule can change the expected words. The blue
    // has zero alpha to show that alpha is converted too: opaque red gives 0x8000 + 0x7C00 =
    // 0xFC00, while this blue stays 0x001F.
    const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0x000000FFu, 0xFFFFFFFFu};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel32(source, x, y, colours[x]);
    struct Case { PixelFormat format; uint16_t expected[4]; } cases[] = {
        {PIXEL_FORMAT_A1R5G5B5, {0xFC00, 0x83E0, 0x001F, 0xFFFF}},
        {PIXEL_FORMAT_A4R4G4B4, {0xFF00, 0xF0F0, 0x000F, 0xFFFF}},
    };
    for (const auto& c : cases) {
        ImageHolder destination(CreateRawImage(4, 4, c.format));
        ASSERT_TRUE(ConvertImagePixels(m_device, source, destination)) << c.format;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(c.expected[x], Pixel16(destination, x, y))
                    << "format " << c.format << " at " << x << "," << y;
    }
}

TEST_F(ConvertImagePixelsTest, CompressesToDxtAndTheDecoderReadsItBack)
{
    ImageHolder source = SolidArgb(8, 8, 0xFFFF0000u);
    for (PixelFormat format : {PIXEL_FORMAT_DXT1, PIXEL_FORMAT_DXT3, PIXEL_FORMAT_DXT5}) {
        ImageHolder compressed(CreateRawImage(8, 8, format));
        ASSERT_TRUE(ConvertImagePixels(m_device, source, compressed)) << format;
        uint32_t* decoded = nullptr;
        // The decoders accept only their own format, so the function must be picked together with
        // it.
        bool (*decode)(const RawImage*, uint32_t**) =
            format == PIXEL_FORMAT_DXT1 ? DecompressDXT1
            : format == PIXEL_FORMAT_DXT3 ? DecompressDXT3 : DecompressDXT5;
        ASSERT_TRUE(decode(compressed, &decoded));
        // Pure red survives compression; the decoder's expansion leaves the low bits zero.
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(0xFFF80000u, decoded[i]) << "format " << format << " pixel " << i;
        // The decoder hands over a buffer from the C heap, which the caller frees.
        std::free(decoded);
    }
}

TEST_F(ConvertImagePixelsTest, CopiesNoMoreThanASmallerDestinationHolds)
{
    ImageHolder source = SolidArgb(8, 8, 0xFF00FF00u);
    // Three pixels of 4 bytes in 2 rows make 24 bytes. The 8 by 8 source has 256, so copying by
    // the source's size would run into the guard bytes.
    const size_t bytes = 4 * 3 * 2;
    RawImage* destination = MakeRecord(3, 2, 12, PIXEL_FORMAT_A8R8G8B8, bytes);
    ASSERT_TRUE(ConvertImagePixels(m_device, source, destination));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(0xFF00FF00u, Pixel32(destination, x, y));
    EXPECT_TRUE(GuardIntact(destination, bytes));
    std::free(destination);
}

// The source is neither stretched nor repeated: it fills the top left 2 by 2 pixels, and the other
// twelve keep the zeros of the new record.
TEST_F(ConvertImagePixelsTest, FillsOnlyTheSourcesRowsOfALargerDestination)
{
    ImageHolder source = SolidArgb(2, 2, 0xFF0000FFu);
    ImageHolder destination(CreateRawImage(4, 4, PIXEL_FORMAT_A8R8G8B8));
    ASSERT_TRUE(ConvertImagePixels(m_device, source, destination));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(x < 2 && y < 2 ? 0xFF0000FFu : 0u, Pixel32(destination, x, y))
                << x << "," << y;
}

TEST_F(ConvertImagePixelsTest, RefusesFormatsAndRecordsItCannotConvert)
{
    // Each call below pairs one unsuitable argument with otherwise usable ones, so a refusal can
    // be put down to that argument. The grey and half-float records are tried as source and as
    // destination.
    ImageHolder argb = SolidArgb(4, 4, 0xFFFFFFFFu);
    ImageHolder grey(CreateRawImage(4, 4, PIXEL_FORMAT_8BIT));
    ImageHolder half(CreateRawImage(4, 4, PIXEL_FORMAT_A16B16G16R16F));
    ImageHolder target(CreateRawImage(4, 4, PIXEL_FORMAT_A1R5G5B5));
    // A destination whose pitch is too small for its width.
    RawImage* lying = MakeRecord(4, 4, 2, PIXEL_FORMAT_A1R5G5B5, 8);
    EXPECT_FALSE(ConvertImagePixels(m_device, grey, target));
    EXPECT_FALSE(ConvertImagePixels(m_device, argb, grey));
    EXPECT_FALSE(ConvertImagePixels(m_device, half, target));
    EXPECT_FALSE(ConvertImagePixels(m_device, argb, half));
    // Four 16-bit pixels need 8 bytes a row, but the header says 2 and the record holds 2 * 4 = 8
    // bytes in all. Writing full rows would damage the guard bytes checked below.
    EXPECT_FALSE(ConvertImagePixels(m_device, argb, lying));
    EXPECT_FALSE(ConvertImagePixels(nullptr, argb, target));
    EXPECT_FALSE(ConvertImagePixels(m_device, nullptr, target));
    EXPECT_FALSE(ConvertImagePixels(m_device, argb, nullptr));
    EXPECT_TRUE(GuardIntact(lying, 8));
    std::free(lying);
}

// D3DX steps through DXT rows in whole blocks of its own count, whatever the pitch says, so a
// block record is converted only at its format's own pitch, as the decoders and the file
// readers take it. Each record here holds exactly what its header claims and ends at a page
// that cannot be read.
TEST_F(ConvertImagePixelsTest, RefusesBlockRecordsWhosePitchIsNotTheFormatsOwn)
{
    struct Case {
        const char* what;
        int width, height, pitch, format;
    } cases[] = {
        {"DXT1 7 x 92, pitch 28 for 16", 7, 92, 28, PIXEL_FORMAT_DXT1},
        {"DXT1 7 x 92, pitch 24 for 16", 7, 92, 24, PIXEL_FORMAT_DXT1},
        {"DXT5 7 x 92, pitch 40 for 32", 7, 92, 40, PIXEL_FORMAT_DXT5},
        {"DXT3 5 x 64, pitch 48 for 32", 5, 64, 48, PIXEL_FORMAT_DXT3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One pitch for each row of blocks: height 92 gives (92 + 3) / 4 = 23 rows, so pitch 28
        // makes 644 bytes. The record is complete by its own header and is refused for the pitch
        // alone.
        const size_t bytes = static_cast<size_t>(c.pitch) * ((c.height + 3) / 4);
        FencedRecord source(c.width, c.height, c.pitch, c.format, bytes);
        ASSERT_NE(nullptr, source.Get());
        ImageHolder target(CreateRawImage(c.width, c.height, PIXEL_FORMAT_A8R8G8B8));
        EXPECT_FALSE(ConvertImagePixels(m_device, source.Get(), target));
        // A refusal must come before any output, so the target still holds only zeros.
        for (int i = 0; i < RawImagePixelBytes(target); ++i)
            ASSERT_EQ(0, target->pixels[i]) << "byte " << i << " written";

        // As a destination the same record is refused too.
        FencedRecord destination(c.width, c.height, c.pitch, c.format, bytes);
        ImageHolder argb = SolidArgb(c.width, c.height, 0xFFFF0000u);
        // The page behind the record stops writes as well as reads, so an overrun would fault here
        // too.
        EXPECT_FALSE(ConvertImagePixels(m_device, argb, destination.Get()));
    }

    // At its own pitch the same size converts, read to its last byte and no further.
    FencedRecord own(7, 92, 16, PIXEL_FORMAT_DXT1, 16 * 23);
    ImageHolder target(CreateRawImage(7, 92, PIXEL_FORMAT_A8R8G8B8));
    // Seven pixels need two blocks of 8 bytes, hence pitch 16 and 16 * 23 = 368 bytes.
    EXPECT_TRUE(ConvertImagePixels(m_device, own.Get(), target));
    // Pixel (6, 91) lies in the very last block, bytes 360 to 367. Fresh pages are zero, so both
    // end points are black and index 0 gives opaque black.
    EXPECT_EQ(0xFF000000u, Pixel32(target, 6, 91)) << "black blocks";
}

} // namespace
