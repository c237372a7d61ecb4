// The raw image file form through its three readers: round trips, and malformed files that
// must fail cleanly, leaving nothing allocated.
#include <gtest/gtest.h>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include "display/image/ImageTestSupport.h"
#include "display/image/RawImageIo.h"
#include "harness/include/HarnessControl.h"

using namespace image_test;

namespace {

using Bytes = std::vector<unsigned char>;

// Lowest byte first, whatever the host's byte order: 4096 becomes 00 10 00 00. The cast to
// unsigned comes before the shift so that negative values give their two's complement bytes, -1
// being four times FF.
void AppendLe32(Bytes* bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes->push_back(static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i)));
}

// Builds a file by hand rather than with WriteRawImage, so the readers are tested against the
// layout itself. Nothing checks that the fields agree with each other or with dataBytes, which is
// what lets the malformed cases be made here.
Bytes FileBytes(int32_t width, int32_t height, int32_t pitch, int32_t format, size_t dataBytes)
{
    Bytes bytes;
    AppendLe32(&bytes, width);
    AppendLe32(&bytes, height);
    AppendLe32(&bytes, pitch);
    AppendLe32(&bytes, format);
    // The cast wraps the pattern at 256, so byte 36 is 255 and byte 37 is 6.
    for (size_t i = 0; i < dataBytes; ++i)
        bytes.push_back(static_cast<unsigned char>(i * 7 + 3));
    return bytes;
}

// A temporary C file holding `bytes`, rewound.
struct TempFile {
    // This initialiser runs before either constructor's body. tmpfile opens for binary update, so
    // bytes pass without newline translation, and the file is removed when closed. It may return
    // null, hence the checks below.
    FILE* file = std::tmpfile();
    explicit TempFile(const Bytes& bytes)
    {
        if (file && !bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), file);
        // C requires a repositioning call between writing and reading on one stream. It also puts
        // the reader at the header.
        if (file)
            std::rewind(file);
    }
    TempFile() = default;
    ~TempFile()
    {
        if (file)
            std::fclose(file);
    }
    // A copy would close the same FILE a second time.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Needs an open file. Although const, it moves the stream's position: it rewinds, which also
    // ends a preceding write, and leaves the stream at its end.
    Bytes Contents() const
    {
        Bytes bytes;
        std::rewind(file);
        // An int, so that the data byte 0xFF stays distinct from EOF.
        int c;
        while ((c = std::fgetc(file)) != EOF)
            bytes.push_back(static_cast<unsigned char>(c));
        return bytes;
    }
};

// A C stream over a pipe that already holds `bytes`: it cannot seek, so the reader cannot
// know how much data follows the header.
struct PipeFile {
    // Stays null if the pipe can't be made; ReadWith checks for that.
    FILE* file = nullptr;
    explicit PipeFile(const Bytes& bytes)
    {
        int ends[2];
        // The pipe must have room for all the bytes, because they are written before anybody reads
        // and a full pipe would block _write. Binary mode keeps line-end bytes as they are.
        if (_pipe(ends, static_cast<unsigned>(bytes.size()) + 64, _O_BINARY) != 0)
            return;
        if (!bytes.empty())
            _write(ends[1], bytes.data(), static_cast<unsigned>(bytes.size()));
        // With the write end closed, a reader that wants more than was written meets end of file
        // instead of waiting for ever.
        _close(ends[1]);
        // The stream takes over the read descriptor, so fclose in the destructor closes that too.
        file = _fdopen(ends[0], "rb");
    }
    ~PipeFile()
    {
        if (file)
            std::fclose(file);
    }
    PipeFile(const PipeFile&) = delete;
    PipeFile& operator=(const PipeFile&) = delete;
};

// File and Pipe use the same function, once on a stream that can seek and once on one that can't.
enum class Reader { File, Pipe, Vfs, Memory };
const Reader kReaders[] = {Reader::File, Reader::Pipe, Reader::Vfs, Reader::Memory};

const char* Name(Reader reader)
{
    switch (reader) {
    case Reader::File: return "ReadRawImage";
    case Reader::Pipe: return "ReadRawImage from a pipe";
    case Reader::Vfs: return "ReadRawImageVfs";
    default: return "ReadRawImageMemory";
    }
}

// Reads `bytes` with one reader; the memory reader also reports where its cursor ended.
bool ReadWith(Reader reader, const Bytes& bytes, RawImage** out, size_t* consumed = nullptr)
{
    switch (reader) {
    case Reader::File: {
        // The local file is closed on return, so none of its memory counts in the heap comparison
        // made by the caller.
        TempFile file(bytes);
        return ReadRawImage(out, file.file);
    }
    case Reader::Pipe: {
        PipeFile pipe(bytes);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // bool.
        EXPECT_NE(nullptr, pipe.file);
        return ReadRawImage(out, pipe.file);
    }
    case Reader::Vfs: {
        // Cleared before and after, so that each read sees just this one file and leaves no copy
        // behind to upset the heap count.
        harness::VfsClear();
        harness::VfsAddFile(L"images\\test.raw", bytes.data(), static_cast<unsigned>(bytes.size()));
        unsigned handle = get_vfs()->OpenFile(L"images\\test.raw");
        bool read = ReadRawImageVfs(out, handle);
        get_vfs()->CloseFile(handle);
        harness::VfsClear();
        return read;
    }
    default: {
        const unsigned char* cursor = bytes.data();
        bool read = ReadRawImageMemory(out, &cursor, bytes.size());
        // The other readers leave *consumed alone, so a caller must set it before the call.
        if (consumed)
            *consumed = static_cast<size_t>(cursor - bytes.data());
        return read;
    }
    }
}

// The image may be null; the writer has an output for that too. Contents rewinds, so the writer
// may leave the position anywhere.
Bytes Written(const RawImage* image)
{
    TempFile file;
    EXPECT_TRUE(WriteRawImage(image, file.file));
    return file.Contents();
}

TEST(RawImageFile, WritesTheHeaderAndThePixelsWithoutThePalette)
{
    ImageHolder image(CreateRawImage(3, 2, PIXEL_FORMAT_A4R4G4B4));
    // A non-zero palette entry would show in the output if the palette were written.
    image->palette[0] = 0xFFFFFFFF;
    for (int i = 0; i < 12; ++i)
        image->pixels[i] = static_cast<unsigned char>(0xA0 + i);
    // Width 3, height 2, pitch 3 * 2 = 6 and format 1, each as four little-endian bytes. The 2 * 6
    // = 12 pixel bytes follow.
    Bytes expected = {3, 0, 0, 0, 2, 0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 12; ++i)
        expected.push_back(static_cast<unsigned char>(0xA0 + i));
    EXPECT_EQ(expected, Written(image));
}

TEST(RawImageFile, ANullImageWritesSixteenZeroBytesAndANullFileFails)
{
    // A null image is a valid thing to write and becomes a header of zeros. Reading that back
    // fails, as a zero width is refused.
    EXPECT_EQ(Bytes(16, 0), Written(nullptr));
    ImageHolder image(CreateRawImage(1, 1, PIXEL_FORMAT_A8R8G8B8));
    EXPECT_FALSE(WriteRawImage(image, nullptr));
    EXPECT_FALSE(WriteRawImage(nullptr, nullptr));
}

TEST(RawImageFile, EveryReaderGivesBackWhatWasWritten)
{
    // Relies on the format numbers being consecutive. The size 7 x 5 is no multiple of four, so
    // the DXT formats have partly used blocks at the edges: DXT1 needs 2 * 2 blocks of 8 bytes, 32
    // in all.
    for (int format = PIXEL_FORMAT_A1R5G5B5; format <= PIXEL_FORMAT_8BIT; ++format) {
        ImageHolder image(CreateRawImage(7, 5, static_cast<PixelFormat>(format)));
        // Adding the format makes the data differ from one format to the next.
        for (int i = 0; i < RawImagePixelBytes(image); ++i)
            image->pixels[i] = static_cast<unsigned char>(i * 13 + format);
        Bytes bytes = Written(image);
        ASSERT_EQ(16u + RawImagePixelBytes(image), bytes.size());
        for (Reader reader : kReaders) {
            ImageHolder read;
            ASSERT_TRUE(ReadWith(reader, bytes, read.Out())) << Name(reader) << " " << format;
            ASSERT_NE(nullptr, read.image);
            // The compared header includes the palette, which is not in the file, so a reader must
            // leave it zeroed just as CreateRawImage does.
            EXPECT_EQ(0, std::memcmp(image.image, read.image,
                                     kRawImageHeaderSize + RawImagePixelBytes(image)))
                << Name(reader) << " format " << format;
        }
    }
}

// The writer takes only what the file reader reads back, and writes nothing of the others.
TEST(RawImageFile, TheWriterRefusesWhatTheReaderRefuses)
{
    ImageHolder halfFloat(CreateRawImage(4, 4, PIXEL_FORMAT_A16B16G16R16F));
    ImageHolder tooWide(CreateRawImage(kRawImageFileMaxSide + 1, 1, PIXEL_FORMAT_8BIT));
    ImageHolder tooHigh(CreateRawImage(1, kRawImageFileMaxSide + 1, PIXEL_FORMAT_8BIT));
    RawImage* widePitch = MakeRecord(4, 4, 32, PIXEL_FORMAT_A8R8G8B8, 128);
    RawImage* unknown = MakeRecord(4, 4, 16, 9, 64);
    RawImage* noWidth = MakeRecord(0, 4, 16, PIXEL_FORMAT_A8R8G8B8, 64);
    const struct {
        const char* what;
        const RawImage* image;
    } cases[] = {
        {"a pitch larger than its format's", widePitch},
        {"a format without pixels", halfFloat},
        {"a format outside the table", unknown},
        {"no width", noWidth},
        {"wider than the reader takes", tooWide},
        {"higher than the reader takes", tooHigh},
    };
    for (const auto& c : cases) {
        ASSERT_NE(nullptr, c.image) << c.what;
        TempFile file;
        EXPECT_FALSE(WriteRawImage(c.image, file.file)) << c.what;
        EXPECT_TRUE(file.Contents().empty()) << c.what << ": nothing written";
    }
    std::free(widePitch);
    std::free(unknown);
    std::free(noWidth);

    // At the largest size the reader takes, the file reads back.
    ImageHolder largest(CreateRawImage(kRawImageFileMaxSide, 2, PIXEL_FORMAT_8BIT));
    largest->pixels[kRawImageFileMaxSide + 7] = 0x5A;
    Bytes bytes = Written(largest);
    ImageHolder read;
    ASSERT_TRUE(ReadWith(Reader::File, bytes, read.Out()));
    EXPECT_EQ(0x5A, read->pixels[kRawImageFileMaxSide + 7]);
}

TEST(RawImageFile, TheMemoryReaderLeavesItsCursorBehindEachImage)
{
    ImageHolder first(CreateRawImage(4, 4, PIXEL_FORMAT_DXT1));
    ImageHolder second(CreateRawImage(2, 3, PIXEL_FORMAT_8BIT));
    first->pixels[0] = 0x42;
    second->pixels[5] = 0x24;
    Bytes bytes = Written(first);
    Bytes more = Written(second);
    bytes.insert(bytes.end(), more.begin(), more.end());

    const unsigned char* cursor = bytes.data();
    ImageHolder a, b;
    ASSERT_TRUE(ReadRawImageMemory(a.Out(), &cursor, bytes.size()));
    // 16 header bytes and one DXT1 block of 8: the cursor stops at 24, not at the end of the
    // buffer.
    EXPECT_EQ(bytes.data() + 16 + 8, cursor);
    // The size passed is what remains behind the cursor, here 46 - 24 = 22, and not the whole
    // buffer's.
    ASSERT_TRUE(ReadRawImageMemory(b.Out(), &cursor, bytes.data() + bytes.size() - cursor));
    EXPECT_EQ(bytes.data() + bytes.size(), cursor);
    EXPECT_EQ(0x42, a->pixels[0]);
    EXPECT_EQ(0x24, b->pixels[5]);
}

TEST(RawImageFile, TheVfsReaderRefusesImagesWiderOrTallerThan2048)
{
    // Header and data agree in all three files, so size is the sole ground for refusal. The third
    // has a width of exactly 2048, which is still allowed.
    Bytes wide = FileBytes(4096, 1, 4096, PIXEL_FORMAT_8BIT, 4096);
    Bytes tall = FileBytes(1, 2049, 1, PIXEL_FORMAT_8BIT, 2049);
    Bytes largest = FileBytes(2048, 2, 2048, PIXEL_FORMAT_8BIT, 4096);
    ImageHolder image;
    EXPECT_FALSE(ReadWith(Reader::Vfs, wide, image.Out()));
    EXPECT_FALSE(ReadWith(Reader::Vfs, tall, image.Out()));
    EXPECT_TRUE(ReadWith(Reader::Vfs, largest, image.Out()));
    // The other readers take the wide one.
    EXPECT_TRUE(ReadWith(Reader::File, wide, image.Out()));
    EXPECT_TRUE(ReadWith(Reader::Memory, wide, image.Out()));
}

struct MalformedCase {
    const char* what;
    Bytes bytes;
};

// Takes its own copy, so the caller's bytes stay whole. The size must not exceed the current one,
// or resize would pad with zeros instead of cutting.
Bytes Truncate(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

std::vector<MalformedCase> MalformedFiles()
{
    // The sound starting point: 4 pixels of 4 bytes make a pitch of 16, and 4 rows make 64 bytes.
    const Bytes good = FileBytes(4, 4, 16, PIXEL_FORMAT_A8R8G8B8, 64);
    // Some cases look right to a careless check. Sizes -4 and -4 multiply to 16. A 0x10000 square
    // of 4-byte pixels is 2^34 bytes, which is 0 in 32 bits. The 5 x 5 DXT1 image needs 32 bytes
    // and has 31. Width 16385 comes with all its data, so the bound must refuse it, whereas 16384
    // x 16384 is within the bound but asks for 1 GiB with 64 bytes present. Pitch 32 has its full
    // 128 bytes, so the pitch itself must be refused.
    return {
        {"empty file", {}},
        {"truncated header", Truncate(good, 10)},
        {"header only", Truncate(good, 16)},
        {"truncated pixels", Truncate(good, 16 + 63)},
        {"truncated DXT blocks", FileBytes(5, 5, 16, PIXEL_FORMAT_DXT1, 31)},
        {"zero width", FileBytes(0, 4, 0, PIXEL_FORMAT_A8R8G8B8, 64)},
        {"zero height", FileBytes(4, 0, 16, PIXEL_FORMAT_A8R8G8B8, 64)},
        {"negative width", FileBytes(-4, 4, -16, PIXEL_FORMAT_A8R8G8B8, 64)},
        {"negative height", FileBytes(4, -4, 16, PIXEL_FORMAT_A8R8G8B8, 64)},
        {"negative sizes whose product is positive",
         FileBytes(-4, -4, -16, PIXEL_FORMAT_A8R8G8B8, 64)},
        {"absurd width", FileBytes(INT_MAX, 1, INT_MAX, PIXEL_FORMAT_8BIT, 64)},
        {"absurd height", FileBytes(1, INT_MAX, 1, PIXEL_FORMAT_8BIT, 64)},
        {"absurd size, overflowing 32 bits",
         FileBytes(0x10000, 0x10000, 0x40000, PIXEL_FORMAT_A8R8G8B8, 64)},
        {"just over the bound", FileBytes(16385, 1, 16385, PIXEL_FORMAT_8BIT, 16385)},
        {"large and missing its data",
         FileBytes(16384, 16384, 65536, PIXEL_FORMAT_A8R8G8B8, 64)},
        {"format 8", FileBytes(4, 4, 16, 8, 64)},
        {"negative format", FileBytes(4, 4, 16, -1, 64)},
        {"format without pixels", FileBytes(4, 4, 0, PIXEL_FORMAT_A16B16G16R16F, 64)},
        {"pitch above the format's", FileBytes(4, 4, 32, PIXEL_FORMAT_A8R8G8B8, 128)},
        {"pitch below the format's", FileBytes(4, 4, 8, PIXEL_FORMAT_A8R8G8B8, 64)},
        {"absurd pitch", FileBytes(4, 4, INT_MAX, PIXEL_FORMAT_A8R8G8B8, 64)},
        {"negative pitch", FileBytes(4, 4, -16, PIXEL_FORMAT_A8R8G8B8, 64)},
    };
}

TEST(RawImageFile, MalformedFilesFailCleanlyInEveryReader)
{
    // Warm up each reader once so that lazily made buffers (stdio's, the VFS's) exist.
    Bytes good = FileBytes(4, 4, 16, PIXEL_FORMAT_A8R8G8B8, 64);
    for (Reader reader : kReaders) {
        ImageHolder image;
        ASSERT_TRUE(ReadWith(reader, good, image.Out())) << Name(reader);
    }
    for (const auto& c : MalformedFiles()) {
        for (Reader reader : kReaders) {
            // A pointer that is not null, so the check below passes only if the reader itself
            // stored null.
            RawImage* image = reinterpret_cast<RawImage*>(0x1);
            size_t consumed = 0;
            // Taken after the case's bytes exist and right before the read, so any difference
            // comes from the read.
            size_t heapBefore = HeapBytesInUse();
            EXPECT_FALSE(ReadWith(reader, c.bytes, &image, &consumed))
                << Name(reader) << ": " << c.what;
            EXPECT_EQ(heapBefore, HeapBytesInUse()) << Name(reader) << ": " << c.what;
            EXPECT_EQ(nullptr, image) << Name(reader) << ": " << c.what;
            // A failed memory read must leave the cursor at the start. For the other readers this
            // is simply the initial zero.
            EXPECT_EQ(0u, consumed) << Name(reader) << ": " << c.what;
            // The marker is no heap block and must not be freed. Anything else is null, which is
            // accepted, or an image returned by mistake.
            if (image != reinterpret_cast<RawImage*>(0x1))
                FreeRawImage(&image);
        }
    }
}

TEST(RawImageFile, NullArgumentsFail)
{
    Bytes good = FileBytes(4, 4, 16, PIXEL_FORMAT_A8R8G8B8, 64);
    // Each call below has one bad argument and sound data where it has any, so the null or zero is
    // what causes the failure.
    TempFile file(good);
    RawImage* image = nullptr;
    EXPECT_FALSE(ReadRawImage(nullptr, file.file));
    EXPECT_FALSE(ReadRawImage(&image, nullptr));
    EXPECT_FALSE(ReadRawImageVfs(nullptr, 1));
    EXPECT_FALSE(ReadRawImageVfs(&image, 0));
    const unsigned char* cursor = good.data();
    const unsigned char* nullCursor = nullptr;
    EXPECT_FALSE(ReadRawImageMemory(nullptr, &cursor, good.size()));
    EXPECT_FALSE(ReadRawImageMemory(&image, nullptr, good.size()));
    EXPECT_FALSE(ReadRawImageMemory(&image, &nullCursor, good.size()));
    // The refused calls moved neither the cursor nor the output pointer.
    EXPECT_EQ(good.data(), cursor);
    EXPECT_EQ(nullptr, image);
}

TEST(RawImageFile, AFailingVfsReadLeavesNothing)
{
    Bytes good = FileBytes(4, 4, 16, PIXEL_FORMAT_A8R8G8B8, 64);
    harness::VfsClear();
    // The file is well formed, so the injected read failure is the sole reason to fail.
    harness::VfsAddFile(L"broken.raw", good.data(), static_cast<unsigned>(good.size()));
    unsigned handle = get_vfs()->OpenFile(L"broken.raw");
    harness::VfsFailRead(true);
    RawImage* image = reinterpret_cast<RawImage*>(0x1);
    // EXPECT lets the test run on after a failure, so the switch below is still turned off and the
    // handle closed before the next test.
    EXPECT_FALSE(ReadRawImageVfs(&image, handle));
    EXPECT_EQ(nullptr, image);
    harness::VfsFailRead(false);
    get_vfs()->CloseFile(handle);
    harness::VfsClear();
}

} // namespace
