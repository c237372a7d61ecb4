// The uploads of the flushes on the real device, seen through a device that records every lock
// of the vertex buffer and every draw: flushes append behind what earlier ones left without
// overwriting it, the buffer is discarded only when an upload no longer fits behind, a run
// that a callback makes too long starts over in a discarded buffer, and every draw reads
// vertices uploaded since the last discard. The pixels show that each draw read its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "harness/support/ForwardingVertexBuffer.h"
#include "SpriteDevice.h"

using namespace sprites_test;

namespace {

// One lock of the vertex buffer or one draw, in vertices.
struct UploadEvent {
    enum Kind { kLock, kDraw } kind;
    DWORD flags;   // of a lock
    int first;     // locked from, or the draw's base vertex
    int count;     // vertices locked, or vertices the draw reads
};

class RecordingVertexBuffer final : public harness::ForwardingVertexBuffer {
public:
    RecordingVertexBuffer(IDirect3DVertexBuffer9* inner, std::vector<UploadEvent>* log)
        : ForwardingVertexBuffer(inner), m_log(log) {}

    HRESULT STDMETHODCALLTYPE Lock(UINT offset, UINT bytes, void** data, DWORD flags) override
    {
        m_log->push_back({UploadEvent::kLock, flags, static_cast<int>(offset / kSpriteVertexStride),
                          static_cast<int>(bytes / kSpriteVertexStride)});
        return Inner()->Lock(offset, bytes, data, flags);
    }

private:
    std::vector<UploadEvent>* m_log;
};

class UploadRecordingDevice final : public harness::VertexBufferWrappingDevice {
public:
    using harness::VertexBufferWrappingDevice::VertexBufferWrappingDevice;
    std::vector<UploadEvent> log;

    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE type, UINT start,
                                            UINT count) override
    {
        const int perPrimitive = type == D3DPT_LINELIST ? 2 : 3;
        log.push_back({UploadEvent::kDraw, 0, static_cast<int>(start),
                       static_cast<int>(count) * perPrimitive});
        return Inner()->DrawPrimitive(type, start, count);
    }
    HRESULT STDMETHODCALLTYPE DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT minIndex,
                                                   UINT vertices, UINT start,
                                                   UINT count) override
    {
        log.push_back({UploadEvent::kDraw, 0, base + static_cast<int>(minIndex),
                       static_cast<int>(vertices)});
        return Inner()->DrawIndexedPrimitive(type, base, minIndex, vertices, start, count);
    }

protected:
    harness::ForwardingVertexBuffer* Wrap(IDirect3DVertexBuffer9* inner) override
    {
        return new RecordingVertexBuffer(inner, &log);
    }
};

struct Lock {
    DWORD flags;
    int first;
    int count;
};

struct LambdaCallback final : IDisplayCommand {
    std::function<void()> body;
    void Execute() override { body(); }
};

class SpriteUploadTest : public SpriteDeviceTest {
protected:
    void SetUp() override
    {
        SpriteDeviceTest::SetUp();
        display.ApplyViewport({0, 0, kSize, kSize, 0.0f, 1.0f});
        white = MakeTexture(1, 1, {0xFFFFFFFF});
        device->AddRef();
        recorder = std::make_unique<UploadRecordingDevice>(device);
        ASSERT_EQ(S_OK, batcher->Init(recorder.get(), static_cast<ISpriteDisplay*>(&display)));
        ASSERT_EQ(S_OK, batcher->CreateBuffers());
    }
    void TearDown() override
    {
        batcher.reset();
        if (recorder)
            recorder->Release();
        SpriteDeviceTest::TearDown();
    }

    // A quad of the white texture in the colour, replacing the target's pixels.
    void Fill(float x, float y, float width, float height, D3DCOLOR color)
    {
        SpriteVertex quad[4];
        MakeQuad(quad, x, y, width, height, color);
        batcher->DrawQuads(&white, 1, 4, quad, 0x80, nullptr);
    }
    // Quads that cover no pixel, in one draw.
    void DrawHidden(int quads)
    {
        const std::vector<SpriteVertex> vertices(static_cast<size_t>(quads) * 4, SpriteVertex());
        batcher->DrawQuads(&white, 1, static_cast<int>(vertices.size()), vertices.data(), 0x80,
                           nullptr);
    }

    std::vector<Lock> Locks() const
    {
        std::vector<Lock> locks;
        for (const UploadEvent& e : recorder->log) {
            if (e.kind == UploadEvent::kLock)
                locks.push_back({e.flags, e.first, e.count});
        }
        return locks;
    }
    void ExpectLocks(const std::vector<Lock>& expected) const
    {
        const std::vector<Lock> locks = Locks();
        ASSERT_EQ(expected.size(), locks.size());
        for (size_t i = 0; i < locks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(expected[i].flags, locks[i].flags);
            EXPECT_EQ(expected[i].first, locks[i].first);
            EXPECT_EQ(expected[i].count, locks[i].count);
        }
    }

    // What a real driver asks of a dynamic buffer: discarded before its first use, appended to
    // without overwriting only behind everything written since it was last discarded, and
    // drawn from only where it was written since then.
    void ExpectSoundUploads() const
    {
        bool discarded = false;
        int end = 0;
        for (size_t i = 0; i < recorder->log.size(); ++i) {
            SCOPED_TRACE(i);
            const UploadEvent& e = recorder->log[i];
            if (e.kind == UploadEvent::kLock) {
                EXPECT_LE(e.first + e.count, SpriteQueue::kMaxVertices);
                if (e.flags == D3DLOCK_DISCARD) {
                    discarded = true;
                    EXPECT_EQ(0, e.first);
                    end = e.count;
                } else {
                    EXPECT_EQ(static_cast<DWORD>(D3DLOCK_NOOVERWRITE), e.flags);
                    EXPECT_TRUE(discarded) << "appended to a buffer never discarded";
                    EXPECT_GE(e.first, end) << "overwrote what a draw may still read";
                    end = e.first + e.count;
                }
            } else {
                EXPECT_TRUE(discarded);
                EXPECT_GE(e.first, 0);
                EXPECT_LE(e.first + e.count, end) << "drew vertices never uploaded";
            }
        }
    }

    std::unique_ptr<UploadRecordingDevice> recorder;
    IDirect3DTexture9* white = nullptr;
};

constexpr DWORD kDiscard = D3DLOCK_DISCARD;
constexpr DWORD kAppend = D3DLOCK_NOOVERWRITE;

TEST_F(SpriteUploadTest, FlushesAppendBehindEachOtherUntilTheBufferIsFull)
{
    // 6,000 quads a frame: four frames fit in the buffer's 100,000 vertices, the fifth does not.
    const D3DCOLOR colors[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        Frame(0xFF000000, [&] {
            DrawHidden(5999);
            Fill(0, 0, kSize, kSize, colors[frame]);
        });
        EXPECT_TRUE(ColorNear(Pixel(32, 32), colors[frame])) << "drawn from another frame's vertices";
    }
    ExpectLocks({{kDiscard, 0, 24000}, {kAppend, 24000, 24000}, {kAppend, 48000, 24000},
                 {kAppend, 72000, 24000}, {kDiscard, 0, 24000}, {kAppend, 24000, 24000}});
    ExpectSoundUploads();
}

TEST_F(SpriteUploadTest, ARunACallbackMakesTooLongStartsOverInADiscardedBuffer)
{
    Frame(0xFF000000, [&] { DrawHidden(20000); });
    LambdaCallback callback;
    callback.body = [&] {
        DrawHidden(5000);
        Fill(0, 32, 32, 32, 0xFF00FF00);
    };
    Frame(0xFF000000, [&] {
        Fill(0, 0, kSize, 32, 0xFFFF0000);
        batcher->QueueCallback(&callback);
        Fill(32, 32, 32, 32, 0xFF0000FF);   // queued before the callback's quads, drawn after
    });
    EXPECT_TRUE(ColorNear(Pixel(32, 16), 0xFFFF0000));
    EXPECT_TRUE(ColorNear(Pixel(16, 48), 0xFF00FF00));
    EXPECT_TRUE(ColorNear(Pixel(48, 48), 0xFF0000FF)) << "the run's first vertices were lost";
    // The second frame's two quads fit behind the first frame; with the callback's 20,004
    // vertices the run no longer does, and all of it goes to a discarded buffer.
    ExpectLocks({{kDiscard, 0, 80000}, {kAppend, 80000, 8}, {kDiscard, 0, 20012}});
    ExpectSoundUploads();
}

TEST_F(SpriteUploadTest, CommandsSetAsideForAFullQueueFollowInARunOfTheirOwn)
{
    LambdaCallback callback;
    callback.body = [&] {
        DrawHidden(24998);   // with the two quads queued, the queue cannot hold them
        Fill(0, 0, 32, kSize, 0xFF00FF00);
    };
    Frame(0xFF000000, [&] {
        Fill(0, 0, kSize, kSize, 0xFFFF0000);
        batcher->QueueCallback(&callback);
        Fill(32, 0, 32, kSize, 0xFF0000FF);
    });
    EXPECT_TRUE(ColorNear(Pixel(16, 32), 0xFF00FF00));
    EXPECT_TRUE(ColorNear(Pixel(48, 32), 0xFF0000FF)) << "the set-aside quad was not drawn";
    ExpectLocks({{kDiscard, 0, 8}, {kDiscard, 0, 99996}, {kAppend, 99996, 4}});
    ExpectSoundUploads();
}

TEST_F(SpriteUploadTest, ABufferMadeAgainIsDiscardedBeforeItIsAppendedTo)
{
    Frame(0xFF000000, [&] { Fill(0, 0, kSize, kSize, 0xFFFF0000); });
    SimulateReset();
    Frame(0xFF000000, [&] { Fill(0, 0, kSize, kSize, 0xFF00FF00); });
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0xFF00FF00));
    ExpectLocks({{kDiscard, 0, 4}, {kDiscard, 0, 4}});
    ExpectSoundUploads();
}

TEST_F(SpriteUploadTest, LinesAndTrianglesDrawFromTheirRun)
{
    // A second frame's lines and triangles lie behind the first frame's vertices.
    Frame(0xFF000000, [&] { Fill(0, 0, kSize, kSize, 0xFFFF0000); });
    Frame(0xFF000000, [&] {
        SpriteVertex triangle[3] = {};
        const float corners[3][2] = {{0, 0}, {64, 0}, {0, 64}};
        for (int i = 0; i < 3; ++i) {
            triangle[i].x = corners[i][0];
            triangle[i].y = corners[i][1];
            triangle[i].diffuse = 0xFF00FF00;
        }
        batcher->DrawTriangles(nullptr, 3, triangle, 4, nullptr);
        batcher->DrawLine(0, 60.25f, 64, 60.25f, 0xFF0000FF);
    });
    EXPECT_TRUE(ColorNear(Pixel(8, 8), 0xFF00FF00));
    EXPECT_TRUE(ColorNear(Pixel(60, 60), 0xFF0000FF));
    ExpectLocks({{kDiscard, 0, 4}, {kAppend, 4, 5}});
    ExpectSoundUploads();
}

} // namespace
