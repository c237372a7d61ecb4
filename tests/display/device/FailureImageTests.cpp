// The pictures that failing pixel comparisons leave behind: real PNG files (read back here
// through D3DX), written once per image and named in the failure's message.
#include <gtest/gtest.h>

#include <d3dx9.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "harness/support/FailureImages.h"
#include "tests/display/DisplayFixture.h"

using displaytest::DisplayTest;

namespace {

class FailureImageTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"velumbra-failure-images-" +
                 std::to_wstring(GetCurrentProcessId());
        harness::SetFailureImageFolder(folder);
    }
    void TearDown() override
    {
        harness::SetFailureImageFolder(L"");
        for (const std::wstring& name : Files())
            DeleteFileW((folder + L"\\" + name).c_str());
        RemoveDirectoryW(folder.c_str());
        DisplayTest::TearDown();
    }

    std::vector<std::wstring> Files() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found = {};
        HANDLE search = FindFirstFileW((folder + L"\\*.png").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do
            names.push_back(found.cFileName);
        while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }

    // The PNG file read through D3DX into an A8R8G8B8 surface of its size.
    harness::CpuImage Load(const std::wstring& path, int width, int height)
    {
        harness::CpuImage image;
        IDirect3DSurface9* surface = nullptr;
        if (FAILED(Device()->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8,
                                                         D3DPOOL_SYSTEMMEM, &surface, nullptr)))
            return image;
        D3DLOCKED_RECT locked = {};
        if (SUCCEEDED(D3DXLoadSurfaceFromFileW(surface, nullptr, nullptr, path.c_str(), nullptr,
                                               D3DX_FILTER_NONE, 0, nullptr)) &&
            SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            image.width = width;
            image.height = height;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    image.pixels.push_back(reinterpret_cast<const uint32_t*>(
                        static_cast<const char*>(locked.pBits) + y * locked.Pitch)[x]);
            surface->UnlockRect();
        }
        surface->Release();
        return image;
    }

    static harness::CpuImage Pattern(int width, int height, uint32_t alpha)
    {
        harness::CpuImage image;
        image.width = width;
        image.height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.pixels.push_back(alpha << 24 | static_cast<uint32_t>(x * 9) << 16 |
                                       static_cast<uint32_t>(y * 5) << 8 |
                                       static_cast<uint32_t>((x ^ y) & 0xFF));
        return image;
    }

    std::wstring folder;
};

} // namespace

TEST_F(FailureImageTest, WrittenFilesArePngsOfThePixels)
{
    // Wide enough for more than one stored block of the compressed stream.
    const harness::CpuImage image = Pattern(181, 97, 0x80);
    const std::wstring path = folder + L"-direct.png";
    ASSERT_TRUE(harness::WritePng(image, path));
    harness::CpuImage back = Load(path, image.width, image.height);
    DeleteFileW(path.c_str());
    ASSERT_FALSE(back.Empty()) << "D3DX reads the file";
    EXPECT_EQ(image.pixels, back.pixels);

    // A surface without alpha (all zero) is written opaque.
    const harness::CpuImage noAlpha = Pattern(8, 4, 0);
    ASSERT_TRUE(harness::WritePng(noAlpha, path));
    back = Load(path, 8, 4);
    DeleteFileW(path.c_str());
    ASSERT_FALSE(back.Empty());
    EXPECT_EQ(noAlpha.pixels[5] | 0xFF000000u, back.pixels[5]);

    EXPECT_FALSE(harness::WritePng(harness::CpuImage(), path)) << "no pixels, no file";
}

// The bytes of a one-pixel file: the signature, the header with its checksum, the stored
// block with the zlib checksum of its five bytes, and the closing chunk.
TEST_F(FailureImageTest, OnePixelFileHasTheFormatsOwnBytes)
{
    harness::CpuImage pixel;
    pixel.width = pixel.height = 1;
    pixel.pixels = {0xFF000000};
    const std::wstring path = folder + L"-one.png";
    ASSERT_TRUE(harness::WritePng(pixel, path));
    std::vector<unsigned char> bytes;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF)
            bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(file);
    }
    DeleteFileW(path.c_str());
    const std::vector<unsigned char> head = {
        0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,                     // signature
        0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0,
        0x1F, 0x15, 0xC4, 0x89,                                           // its CRC
        0, 0, 0, 16, 'I', 'D', 'A', 'T', 0x78, 0x01, 0x01, 0x05, 0x00, 0xFA, 0xFF,
        0, 0, 0, 0, 0xFF,                                                 // filter, RGBA
        0x01, 0x04, 0x01, 0x00,                                           // Adler-32
    };
    const std::vector<unsigned char> tail = {0, 0, 0, 0, 'I', 'E', 'N', 'D',
                                             0xAE, 0x42, 0x60, 0x82};
    ASSERT_EQ(head.size() + 4 + tail.size(), bytes.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size())));
}

TEST_F(FailureImageTest, FailingPixelComparisonWritesTheImageOnceAndSaysWhere)
{
    const harness::CpuImage image = Pattern(16, 8, 0xFF);
    EXPECT_TRUE(harness::PixelNear(image, 2, 3, image.At(2, 3), 0));
    EXPECT_TRUE(Files().empty()) << "a passing comparison writes nothing";

    ::testing::AssertionResult first = harness::PixelNear(image, 2, 3, 0xFF123456, 0);
    ::testing::AssertionResult second = harness::PixelNear(image, 5, 5, 0xFF123456, 0);
    ASSERT_FALSE(first);
    ASSERT_FALSE(second);
    const std::vector<std::wstring> files = Files();
    ASSERT_EQ(1u, files.size()) << "one file for one image";
    EXPECT_NE(std::wstring::npos, files[0].find(L"FailingPixelComparisonWritesTheImageOnce"));
    EXPECT_NE(std::wstring::npos, files[0].find(L"actual"));
    const std::string name(files[0].begin(), files[0].end());
    EXPECT_NE(std::string::npos, std::string(first.message()).find(name)) << first.message();
    EXPECT_NE(std::string::npos, std::string(second.message()).find(name));
    harness::CpuImage back = Load(folder + L"\\" + files[0], 16, 8);
    EXPECT_EQ(image.pixels, back.pixels);
}

TEST_F(FailureImageTest, FailingImageComparisonWritesBothImages)
{
    const harness::CpuImage expected = Pattern(12, 6, 0xFF);
    harness::CpuImage actual = expected;
    EXPECT_TRUE(harness::ImageNear(actual, expected, 0));
    actual.pixels[7] ^= 0x00400000;
    EXPECT_TRUE(harness::ImageNear(actual, expected, 0x40)) << "within the tolerance";
    EXPECT_TRUE(Files().empty());

    ::testing::AssertionResult result = harness::ImageNear(actual, expected, 2);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(std::string::npos, message.find("1 pixels")) << message;
    EXPECT_NE(std::string::npos, message.find("(7, 0)")) << message;
    EXPECT_NE(std::string::npos, message.find("actual image")) << message;
    EXPECT_NE(std::string::npos, message.find("expected image")) << message;
    ASSERT_EQ(2u, Files().size());

    harness::CpuImage other = Pattern(6, 12, 0xFF);
    EXPECT_FALSE(harness::ImageNear(other, expected, 2)) << "sizes differ";
}
