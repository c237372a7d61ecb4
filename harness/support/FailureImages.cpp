/*
 * Turns a failed pixel comparison into PNG files and a text that says where they are. ImageNear
 * compares two images and, on failure, gives both to SaveFailureImage, which names the file after
 * the running gtest test, has WritePng encode it and records the result in g_written. The encoder
 * needs no library: EncodePng lays out the rows, ZlibStored wraps them and PutChunk frames them.
 * Crc32 serves both the chunk checks and the key that spots repeated images. The folder and the
 * record are plain globals without a lock.
 */
#include "harness/support/FailureImages.h"

#include <windows.h>

#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace harness {

namespace {

// --- PNG --------------------------------------------------------------------------------------

uint32_t Crc32(const unsigned char* data, size_t size, uint32_t crc = 0)
{
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    // The value is inverted on entry and again on return, so an earlier result passed as crc
    // continues that checksum over more bytes; with size 0 it comes back unchanged.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Two running sums modulo 65521: a adds the bytes starting from 1, b adds each new a. Bytes 1, 2
// give a = 2 then 4 and b = 2 then 6, so the result is 0x00060004.
uint32_t Adler32(const std::vector<unsigned char>& data)
{
    uint32_t a = 1, b = 0;
    for (unsigned char byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// Most significant byte first, as PNG fields and the zlib trailer need: 0x01020304 is appended as
// 01 02 03 04.
void PutBe32(std::vector<unsigned char>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void PutChunk(std::vector<unsigned char>& out, const char type[4],
              const std::vector<unsigned char>& data)
{
    PutBe32(out, static_cast<uint32_t>(data.size()));
    // The length counts the data alone while the CRC covers type and data, so the start is taken
    // after the length. It is an index because the inserts may move the buffer.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) blocks: small test images need no more.
std::vector<unsigned char> ZlibStored(const std::vector<unsigned char>& raw)
{
    std::vector<unsigned char> out = {0x78, 0x01};
    size_t offset = 0;
    // The body runs at least once, so empty input still yields one final block, which the stream
    // needs to be complete.
    do {
        // A stored block has a 16-bit length; 70000 bytes become blocks of 65535 and 4465.
        const size_t length = std::min<size_t>(raw.size() - offset, 65535);
        const bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);
        // Length and then its complement, low byte first, unlike PutBe32: length 5 gives 05 00 FA
        // FF.
        out.push_back(static_cast<unsigned char>(length));
        out.push_back(static_cast<unsigned char>(length >> 8));
        out.push_back(static_cast<unsigned char>(~length));
        out.push_back(static_cast<unsigned char>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<long>(offset),
                   raw.begin() + static_cast<long>(offset + length));
        offset += length;
    } while (offset < raw.size());
    PutBe32(out, Adler32(raw));
    return out;
}

std::vector<unsigned char> EncodePng(const CpuImage& image)
{
    // One pixel with non-zero alpha is enough to keep the alpha of the whole image.
    bool anyAlpha = false;
    for (uint32_t pixel : image.pixels)
        anyAlpha = anyAlpha || (pixel >> 24) != 0;
    std::vector<unsigned char> raw;
    // A filter byte and four bytes a pixel for each row: 2 x 2 pixels take 18 bytes.
    raw.reserve(static_cast<size_t>(image.height) * (1 + 4 * static_cast<size_t>(image.width)));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);   // no filter
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.At(x, y);
            // From 0xAARRGGBB to the byte order R, G, B, A: 0x80FF4020 becomes FF 40 20 80.
            raw.push_back(static_cast<unsigned char>(p >> 16));
            raw.push_back(static_cast<unsigned char>(p >> 8));
            raw.push_back(static_cast<unsigned char>(p));
            raw.push_back(anyAlpha ? static_cast<unsigned char>(p >> 24) : 0xFF);
        }
    }
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    PutBe32(header, static_cast<uint32_t>(image.width));
    PutBe32(header, static_cast<uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});   // 8 bits, RGBA, deflate, no filter, plain
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", ZlibStored(raw));
    PutChunk(png, "IEND", {});
    return png;
}

// --- the failure folder -----------------------------------------------------------------------

std::wstring g_folder;

std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// The Unix name of a Windows path when running under Wine, else empty.
std::string UnixPath(const std::wstring& path)
{
    typedef char*(CDECL * ToUnix)(const wchar_t*);
    // Looked up at run time because only Wine exports it; elsewhere the pointer is null and the
    // text stays empty.
    auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return std::string();
    char* unix = toUnix(path.c_str());
    if (!unix)
        return std::string();
    std::string result = unix;
    // Wine allocates the string on the process heap, so it is freed there, after the copy into
    // result.
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// Names of parameterised tests contain slashes, which would read as folders: "Sizes/Fit.Works/0"
// becomes "Sizes_Fit.Works_0". Outside a running test the name is "none".
std::string TestName()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "none";
    for (char& c : name)
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '<' || c == '>' ||
            c == '|' || c == '"')
            c = '_';
    return name;
}

// What this test has written: the pixels' checksum per file, and how many files.
struct Written {
    std::string test;
    std::map<std::pair<uint32_t, std::string>, std::string> files;
    int count = 0;
};
Written g_written;

} // namespace

bool WritePng(const CpuImage& image, const std::wstring& path)
{
    // EncodePng reads width x height pixels through At, so a vector of another size must be turned
    // away here.
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        return false;
    const std::vector<unsigned char> png = EncodePng(image);
    // Binary mode, or the runtime would expand each newline byte and spoil the PNG.
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose comes first so that the file is closed after a short write too; its result counts
    // because buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

void SetFailureImageFolder(const std::wstring& folder) { g_folder = folder; }

std::wstring FailureImageFolder()
{
    return g_folder.empty() ? std::wstring(L"test-failures") : g_folder;
}

std::string SaveFailureImage(const CpuImage& image, const char* role)
{
    const std::string test = TestName();
    if (g_written.test != test)
        g_written = Written{test, {}, 0};
    // The width seeds the checksum, so one colour as 2 x 8 and as 4 x 4 gives different keys.
    const uint32_t sum = Crc32(reinterpret_cast<const unsigned char*>(image.pixels.data()),
                               image.pixels.size() * sizeof(uint32_t),
                               static_cast<uint32_t>(image.width));
    const auto key = std::make_pair(sum, std::string(role));
    auto known = g_written.files.find(key);
    if (known != g_written.files.end())
        return known->second;

    const std::wstring folder = FailureImageFolder();
    // The result is not needed: the folder may exist already, and if it could not be made WritePng
    // fails below.
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\" + Widen(test) + L"." +
                              std::to_wstring(++g_written.count) + L"." + Widen(role) + L".png";
    // A failed write is not recorded, so the same image is tried again next time, under the next
    // number.
    if (!WritePng(image, path))
        return std::string();
    wchar_t full[MAX_PATH] = {};
    GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    std::string where = Narrow(full);
    const std::string unix = UnixPath(full);
    if (!unix.empty())
        where += " (" + unix + ")";
    g_written.files[key] = where;
    return where;
}

::testing::AssertionResult ImageNear(const CpuImage& actual, const CpuImage& expected,
                                     int tolerance, bool ignoreAlpha)
{
    int wrong = 0;
    int firstX = -1, firstY = -1;
    // Pixels are compared only when the sizes agree, since At indexes by each image's own width.
    // Two empty images count as a failure.
    if (actual.width == expected.width && actual.height == expected.height &&
        !actual.Empty()) {
        for (int y = 0; y < actual.height; ++y)
            for (int x = 0; x < actual.width; ++x)
                if (!ColorsClose(actual.At(x, y), expected.At(x, y), tolerance, ignoreAlpha)) {
                    // Counts every mismatch but keeps the place of the first one only, in row
                    // order.
                    if (wrong++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                }
        if (wrong == 0)
            return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (actual.width != expected.width || actual.height != expected.height || actual.Empty())
        failure << "image " << actual.width << "x" << actual.height << ", expected "
                << expected.width << "x" << expected.height;
    else
        failure << wrong << " pixels beyond tolerance " << tolerance << ", the first at ("
                << firstX << ", " << firstY << "): "
                << ColorNear(actual.At(firstX, firstY), expected.At(firstX, firstY), tolerance,
                             ignoreAlpha)
                       .message();
    const std::string actualFile = SaveFailureImage(actual, "actual");
    const std::string expectedFile = SaveFailureImage(expected, "expected");
    if (!actualFile.empty())
        failure << "; actual image: " << actualFile;
    if (!expectedFile.empty())
        failure << "; expected image: " << expectedFile;
    return failure;
}

} // namespace harness
