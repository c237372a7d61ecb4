// Sprites through IDisplay (the module's batcher) against D3DX's ID3DXSprite, the classic
// batcher of this platform, in one process on one device, with a memcpy of the same vertex
// bytes beside them as the limit of staging.
//
// The CPU side is timed apart from the rasteriser: under Wine the device is Mesa's llvmpipe,
// whose rasterisation and presentation would hide the batching. Sprites are 2 x 2 pixels on a
// 256 x 256 back buffer.
//   queue   the draw calls into the batcher (IDisplay::DrawImage, ID3DXSprite::Draw);
//   submit  everything that reaches the device: the batcher's flushes (the in-line ones where the
//           staging array fills, made here as explicit flushes at the very sprites where the
//           batcher would make them, so that they count as submission) and the end of the scene
//           (IDisplay::EndScene, ID3DXSprite::End with IDirect3DDevice9::EndScene);
//   cpu     queue + submit;
//   frame   until the device has finished the frame as well;
//   in-line a frame of IDisplay with the batcher's own in-line flushes, as a check that the
//           split above moves no time.
// Each frame is then presented, outside the timings. Staging is the vertex bytes of a frame
// over its queue time: "inside a frame" in the frames above, beside a memcpy of the same bytes
// run between them; "on hot caches" in the best of repeated runs of the draw calls alone,
// beside the best of repeated memcpys. Last, the in-line frames are taken apart through a
// device that times the vertex buffer's locks, the copies into it, its unlocks and the draw
// calls.
// Every figure is the median of several frames after warm-up, with its spread (lowest to
// highest); the two paths take turns frame by frame and the ratios are taken pair by pair, so
// that a drift of the machine's speed cancels out. Times come from the performance counter in
// integer ticks: the device, made without FPU_PRESERVE, drops the x87 unit to single
// precision, and a clock kept in double seconds would step by more than 100 us.
#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>

#include <algorithm>
#include <climits>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "UploadTiming.h"
#include "display/DisplayD3D9.h"
#include "display/sprites/SpriteQueue.h"
#include "display/sprites/SpriteRender.h"
#include "display/textures/D3DTextureManager.h"

using bench::DrawCountingDevice;
using bench::Nanoseconds;
using bench::Spread;
using bench::SpreadOf;
using bench::Ticks;
using bench::UploadLog;
using bench::UploadTimingDevice;
using bench::WaitForDevice;

namespace {

constexpr int kTarget = 256;
constexpr int kSpriteSize = 2;
constexpr int kWarmUpFrames = 3;
constexpr int64_t kVertexBytesPerSprite = 4 * sizeof(SpriteVertex);
// The quads that the staging array holds before the batcher flushes in-line.
constexpr int kQuadsPerFlush = (SpriteQueue::kMaxVertices - 1) / 4;

// Ratios in thousandths, pair by pair.
int64_t Permille(int64_t numerator, int64_t denominator)
{
    return denominator > 0 ? numerator * 1000 / denominator : 0;
}

// --- the scene and the two paths ------------------------------------------------------------

struct Scene {
    std::vector<float> x, y;
    std::vector<TextureHandle> handles;
    std::vector<IDirect3DTexture9*> textures;
    int Count() const { return static_cast<int>(x.size()); }
};

Scene MakeScene(int count, const std::vector<TextureHandle>& handles, int textureCount)
{
    Scene scene;
    // The fixed seed gives both batchers, and every run, the same positions; scenes of equal count
    // differ only in their textures.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly, so eight are dropped. The remainder
        // lies in 0 to 253, which keeps a 2 pixel sprite inside the 256 pixel target. The first x,
        // for example, is 13884438 % 254 = 36.
        return static_cast<float>((seed >> 8) % (kTarget - kSpriteSize));
    };
    for (int i = 0; i < count; ++i) {
        scene.x.push_back(next());
        scene.y.push_back(next());
        // Textures alternate sprite by sprite: the worst case for any batcher.
        const TextureHandle handle = handles[static_cast<size_t>(i % textureCount)];
        scene.handles.push_back(handle);
        scene.textures.push_back(TextureManager().GetTexture(handle)->GetTexture());
    }
    return scene;
}

// Both paths as the game calls them: through their interfaces' virtual operations.
class DisplayPath {
public:
    explicit DisplayPath(CDisplayD3D9* display) : m_display(display) {}
    void Begin() { m_display->BeginScene(); }
    void Queue(const Scene& s, int i)
    {
        m_display->DrawImage(s.x[static_cast<size_t>(i)], s.y[static_cast<size_t>(i)],
                             s.handles[static_cast<size_t>(i)], 0, 0xFFFFFFFF);
    }
    // Where the batcher would flush in-line: the staging array is full.
    void StagingFull() { m_display->Flush(); }
    void End() { m_display->EndScene(false); }

private:
    IDisplay* m_display;
};

class D3DXPath {
public:
    D3DXPath(IDirect3DDevice9* device, ID3DXSprite* sprite) : m_device(device), m_sprite(sprite) {}
    void Begin()
    {
        m_device->BeginScene();
        m_sprite->Begin(D3DXSPRITE_ALPHABLEND);
    }
    void Queue(const Scene& s, int i)
    {
        const D3DXVECTOR3 position(s.x[static_cast<size_t>(i)], s.y[static_cast<size_t>(i)], 0.0f);
        m_sprite->Draw(s.textures[static_cast<size_t>(i)], nullptr, nullptr, &position,
                       0xFFFFFFFF);
    }
    void StagingFull() {}   // ID3DXSprite keeps every sprite until End
    void End()
    {
        m_sprite->End();
        m_device->EndScene();
    }

private:
    IDirect3DDevice9* m_device;
    ID3DXSprite* m_sprite;
};

// Every frame is presented, as a game's is, after its timings. The device's driver takes back
// the buffers that discarding locks renamed when the device has passed a fence, and it sets
// one at every Present: frames that are never presented pile renamed buffers up until the
// driver runs out of mapped buffer memory, and then a discarding lock waits for the device's
// command thread to map more, while that thread draws what the last flush gave it (under Wine,
// locks of several milliseconds at 100,000 sprites, which presented frames never show).
void EndFrame(IDirect3DDevice9* device) { device->Present(nullptr, nullptr, nullptr, nullptr); }

// One frame's figures in nanoseconds.
struct FrameTime {
    int64_t queue = 0;
    int64_t submit = 0;
    int64_t frame = 0;
    int64_t Cpu() const { return queue + submit; }
};

template <class Path>
FrameTime TimeFrame(Path& path, IDirect3DDevice9* device, const Scene& scene)
{
    const int count = scene.Count();
    int64_t queueTicks = 0;
    int64_t submitTicks = 0;
    const int64_t start = Ticks();
    path.Begin();
    submitTicks += Ticks() - start;
    for (int first = 0; first < count; first += kQuadsPerFlush) {
        const int end = std::min(count, first + kQuadsPerFlush);
        const int64_t queueStart = Ticks();
        for (int i = first; i < end; ++i)
            path.Queue(scene, i);
        const int64_t queued = Ticks();
        if (end - first == kQuadsPerFlush && end < count)
            path.StagingFull();
        queueTicks += queued - queueStart;
        submitTicks += Ticks() - queued;
    }
    const int64_t endStart = Ticks();
    path.End();
    const int64_t submitted = Ticks();
    submitTicks += submitted - endStart;
    WaitForDevice(device);
    const int64_t finished = Ticks();
    EndFrame(device);

    FrameTime t;
    t.queue = Nanoseconds(queueTicks);
    t.submit = Nanoseconds(submitTicks);
    t.frame = Nanoseconds(finished - start);
    return t;
}

// The whole frame with the batcher's own in-line flushes, as a check that the split above
// moves no time: its CPU side should match queue + submit.
int64_t TimeInlineFrame(IDisplay* display, IDirect3DDevice9* device, const Scene& scene)
{
    const int64_t start = Ticks();
    display->BeginScene();
    for (int i = 0; i < scene.Count(); ++i)
        display->DrawImage(scene.x[static_cast<size_t>(i)], scene.y[static_cast<size_t>(i)],
                           scene.handles[static_cast<size_t>(i)], 0, 0xFFFFFFFF);
    display->EndScene(false);
    const int64_t end = Ticks();
    WaitForDevice(device);
    EndFrame(device);
    return Nanoseconds(end - start);
}

// The limit of staging: the same vertex bytes copied into a buffer of the staging array's
// size, in the same runs.
int64_t TimeMemcpy(const std::vector<SpriteVertex>& source, std::vector<SpriteVertex>& staging,
                   int count)
{
    const int64_t start = Ticks();
    for (int first = 0; first < count; first += kQuadsPerFlush) {
        const int quads = std::min(count - first, kQuadsPerFlush);
        std::memcpy(staging.data(), source.data() + static_cast<size_t>(first) * 4,
                    static_cast<size_t>(quads) * kVertexBytesPerSprite);
    }
    const int64_t end = Ticks();
    volatile float sink = staging[static_cast<size_t>(count % kQuadsPerFlush)].x;
    (void)sink;
    return Nanoseconds(end - start);
}

// Queueing alone, repeated on hot caches with nothing else running: the best of `repeats`
// runs of the scene's draw calls, in nanoseconds. The batcher's queue is dropped after each
// run and ID3DXSprite's sprites drawn outside the timing.
int64_t BestQueueOnly(CDisplayD3D9* display, const Scene& scene, int repeats)
{
    int64_t best = INT64_MAX;
    IDisplay* draw = display;
    const int count = std::min(scene.Count(), kQuadsPerFlush);
    for (int r = 0; r < repeats; ++r) {
        display->GetSpriteRender()->BeginBatch();
        const int64_t start = Ticks();
        for (int i = 0; i < count; ++i)
            draw->DrawImage(scene.x[static_cast<size_t>(i)], scene.y[static_cast<size_t>(i)],
                            scene.handles[static_cast<size_t>(i)], 0, 0xFFFFFFFF);
        best = std::min(best, Ticks() - start);
    }
    display->GetSpriteRender()->BeginBatch();
    return Nanoseconds(best);
}

int64_t BestQueueOnly(IDirect3DDevice9* device, ID3DXSprite* sprite, const Scene& scene,
                      int repeats)
{
    int64_t best = INT64_MAX;
    const int count = std::min(scene.Count(), kQuadsPerFlush);
    for (int r = 0; r < repeats; ++r) {
        device->BeginScene();
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        const int64_t start = Ticks();
        for (int i = 0; i < count; ++i) {
            const D3DXVECTOR3 position(scene.x[static_cast<size_t>(i)],
                                       scene.y[static_cast<size_t>(i)], 0.0f);
            sprite->Draw(scene.textures[static_cast<size_t>(i)], nullptr, nullptr, &position,
                         0xFFFFFFFF);
        }
        best = std::min(best, Ticks() - start);
        sprite->End();
        device->EndScene();
        WaitForDevice(device);
        EndFrame(device);
    }
    return Nanoseconds(best);
}

// Staging in bulk, best of `repeats` runs: 24 batches of 1,024 quads whose vertices the caller
// built (the glyph quads of text, through CDisplayD3D9::QueueTexturedVertices), or whose
// vertices the display builds from corners (IDisplay::DrawTexturedQuads).
constexpr int kBatchQuads = 1024;
constexpr int kBatches = 24;

int64_t BestBulkStaging(CDisplayD3D9* display, TextureHandle handle, bool fromCorners,
                        int repeats)
{
    std::vector<SpriteVertex> vertices(kBatchQuads * 4);
    std::vector<float> corners(kBatchQuads * 8);
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].x = static_cast<float>(i % 256);
        vertices[i].diffuse = 0xFFFFFFFF;
    }
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i] = static_cast<float>(i % 256);
    IDirect3DTexture9* texture = TextureManager().GetTexture(handle)->GetTexture();
    int64_t best = INT64_MAX;
    for (int r = 0; r < repeats; ++r) {
        display->GetSpriteRender()->BeginBatch();
        const int64_t start = Ticks();
        for (int b = 0; b < kBatches; ++b) {
            if (fromCorners)
                static_cast<IDisplay*>(display)->DrawTexturedQuads(kBatchQuads, corners.data(),
                                                                   handle, 0, nullptr, nullptr);
            else
                display->QueueTexturedVertices(texture, kBatchQuads, vertices.data());
        }
        best = std::min(best, Ticks() - start);
    }
    display->GetSpriteRender()->BeginBatch();
    return Nanoseconds(best);
}

int64_t BestMemcpy(const std::vector<SpriteVertex>& source, std::vector<SpriteVertex>& staging,
                   int count, int repeats)
{
    int64_t best = INT64_MAX;
    for (int r = 0; r < repeats; ++r)
        best = std::min(best, TimeMemcpy(source, staging, std::min(count, kQuadsPerFlush)));
    return best;
}

// --- printing ---------------------------------------------------------------------------------

// Nanoseconds as milliseconds with three decimals.
void PrintMs(int64_t ns)
{
    std::printf("%5lld.%03lld", static_cast<long long>(ns / 1000000),
                static_cast<long long>(ns / 1000 % 1000));
}

void PrintSpreadMs(const char* name, const Spread& s)
{
    std::printf("  %-7s ", name);
    PrintMs(s.median);
    std::printf(" ms  (");
    PrintMs(s.low);
    std::printf(" to ");
    PrintMs(s.high);
    std::printf(")\n");
}

// A ratio in thousandths as x.yy.
void PrintRatio(const char* text, const Spread& s)
{
    std::printf("  %-44s %lld.%02lld  (%lld.%02lld to %lld.%02lld)\n", text,
                static_cast<long long>(s.median / 1000),
                static_cast<long long>(s.median % 1000 / 10), static_cast<long long>(s.low / 1000),
                static_cast<long long>(s.low % 1000 / 10), static_cast<long long>(s.high / 1000),
                static_cast<long long>(s.high % 1000 / 10));
}

// Per sprite in tenths of a nanosecond.
void PrintPerSprite(const char* text, int64_t ns, int count)
{
    const int64_t tenths = count > 0 ? ns * 10 / count : 0;
    std::printf("  %-44s %lld.%lld ns\n", text, static_cast<long long>(tenths / 10),
                static_cast<long long>(tenths % 10));
}

// Bytes per nanosecond is gigabytes per second; printed with two decimals.
void PrintRate(const char* text, int64_t bytes, int64_t ns)
{
    const int64_t hundredths = ns > 0 ? bytes * 100 / ns : 0;
    std::printf("  %-44s %lld.%02lld GB/s\n", text, static_cast<long long>(hundredths / 100),
                static_cast<long long>(hundredths % 100));
}

// How much of the other's rate a time gives: other / time as a percentage.
void PrintPercent(const char* text, int64_t otherNs, int64_t ns)
{
    std::printf("  %-44s %lld%%\n", text,
                static_cast<long long>(otherNs > 0 && ns > 0 ? otherNs * 100 / ns : 0));
}

struct Run {
    std::vector<int64_t> queue, submit, cpu, frame;
    void Add(const FrameTime& t)
    {
        queue.push_back(t.queue);
        submit.push_back(t.submit);
        cpu.push_back(t.Cpu());
        frame.push_back(t.frame);
    }
};

void PrintPath(const char* name, const Run& run, int draws)
{
    std::printf(" %s, %d draw calls a frame\n", name, draws);
    PrintSpreadMs("queue", SpreadOf(run.queue));
    PrintSpreadMs("submit", SpreadOf(run.submit));
    PrintSpreadMs("cpu", SpreadOf(run.cpu));
    PrintSpreadMs("frame", SpreadOf(run.frame));
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

const char* X87Precision()
{
    switch (_control87(0, 0) & _MCW_PC) {
    case _PC_24: return "24 bits (single)";
    case _PC_53: return "53 bits (double)";
    default: return "64 bits (extended)";
    }
}

struct Bench {
    CDisplayD3D9* display;
    IDirect3DDevice9* device;
    ID3DXSprite* sprite;            // on the device itself: timed
    ID3DXSprite* countingSprite;    // through the counting wrapper: draw calls only
    DrawCountingDevice* counting;
};

// IDisplay's frames with the batcher's own in-line flushes taken apart, in the order of
// Measure's frames: the batcher draws through a device that times each lock of its vertex
// buffer, the copy into it, the unlock and the draw calls, and goes back to the real device
// afterwards. The rest of the frame is the queueing and the replay's own work.
void MeasureInlineFlushes(Bench& b, const Scene& scene, int frames)
{
    constexpr int64_t kLongLockNs = 1000000;
    SpriteRender* batcher = b.display->GetSpriteRender();
    b.device->AddRef();
    UploadTimingDevice timing(b.device);
    batcher->Init(&timing, b.display);
    batcher->CreateBuffers();

    DisplayPath display(b.display);
    D3DXPath d3dx(b.device, b.sprite);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        TimeFrame(display, b.device, scene);
        TimeInlineFrame(b.display, b.device, scene);
        TimeFrame(d3dx, b.device, scene);
    }
    std::vector<int64_t> whole, lock, copy, unlock, draw, rest;
    int locks = 0, discarding = 0, appending = 0, longLocks = 0, draws = 0;
    int64_t longest = 0, copiedBytes = 0, copyNs = 0;
    for (int f = 0; f < frames; ++f) {
        TimeFrame(display, b.device, scene);
        timing.Take();
        const int64_t inlineNs = TimeInlineFrame(b.display, b.device, scene);
        const UploadLog log = timing.Take();
        TimeFrame(d3dx, b.device, scene);
        int64_t lockNs = 0, frameCopyNs = 0, unlockNs = 0;
        for (const bench::LockRecord& r : log.locks) {
            const int64_t ns = Nanoseconds(r.lock);
            lockNs += ns;
            frameCopyNs += Nanoseconds(r.copy);
            unlockNs += Nanoseconds(r.unlock);
            longest = std::max(longest, ns);
            longLocks += ns > kLongLockNs ? 1 : 0;
            discarding += (r.flags & D3DLOCK_DISCARD) ? 1 : 0;
            appending += (r.flags & D3DLOCK_NOOVERWRITE) ? 1 : 0;
            copiedBytes += r.bytes;
        }
        locks += static_cast<int>(log.locks.size());
        draws += log.draws;
        copyNs += frameCopyNs;
        const int64_t drawNs = Nanoseconds(log.drawTicks);
        whole.push_back(inlineNs);
        lock.push_back(lockNs);
        copy.push_back(frameCopyNs);
        unlock.push_back(unlockNs);
        draw.push_back(drawNs);
        rest.push_back(inlineNs - lockNs - frameCopyNs - unlockNs - drawNs);
    }

    batcher->Init(b.device, b.display);
    batcher->CreateBuffers();
    timing.Release();   // the reference it took over from the real device

    std::printf(" IDisplay's frames with in-line flushes taken apart (through a timing device),"
                " %d frames\n", frames);
    PrintSpreadMs("in-line", SpreadOf(whole));
    PrintSpreadMs("lock", SpreadOf(lock));
    PrintSpreadMs("copy", SpreadOf(copy));
    PrintSpreadMs("unlock", SpreadOf(unlock));
    PrintSpreadMs("draws", SpreadOf(draw));
    PrintSpreadMs("rest", SpreadOf(rest));
    std::printf("  %d locks in %d frames: %d discarding, %d appending; %d draw calls a frame\n",
                locks, frames, discarding, appending, draws / frames);
    std::printf("  locks over 1 ms: %d of %d; longest ", longLocks, locks);
    PrintMs(longest);
    std::printf(" ms\n");
    PrintRate("copy into the locked buffer", copiedBytes, copyNs);
}

void Measure(Bench& b, const Scene& scene, int textures, int frames)
{
    const int count = scene.Count();
    DisplayPath display(b.display);
    D3DXPath d3dx(b.device, b.sprite);

    for (int i = 0; i < kWarmUpFrames; ++i) {
        TimeFrame(display, b.device, scene);
        TimeFrame(d3dx, b.device, scene);
    }
    Run ours, theirs;
    std::vector<int64_t> inlineCpu, queueRatio, cpuRatio, memcpyNs;
    std::vector<SpriteVertex> source(static_cast<size_t>(count) * 4);
    for (size_t i = 0; i < source.size(); ++i)
        source[i].x = static_cast<float>(i);
    std::vector<SpriteVertex> staging(SpriteQueue::kMaxVertices);
    TimeMemcpy(source, staging, count);
    for (int f = 0; f < frames; ++f) {
        const FrameTime a = TimeFrame(display, b.device, scene);
        // The check follows a frame of its own path: run straight after ID3DXSprite's frame,
        // its in-line flushes of 100,000 sprites took about 6 ms more, which the frames of
        // either path measured after a pause do not show.
        inlineCpu.push_back(TimeInlineFrame(b.display, b.device, scene));
        const FrameTime d = TimeFrame(d3dx, b.device, scene);
        ours.Add(a);
        theirs.Add(d);
        queueRatio.push_back(Permille(a.queue, d.queue));
        cpuRatio.push_back(Permille(d.Cpu(), a.Cpu()));
        memcpyNs.push_back(TimeMemcpy(source, staging, count));
    }

    // Draw calls of one frame each, outside the timing.
    const int callsBefore = b.display->GetSpriteRender()->DrawCallCount();
    TimeInlineFrame(b.display, b.device, scene);
    const int ourDraws = b.display->GetSpriteRender()->DrawCallCount() - callsBefore;
    const int theirsBefore = b.counting->DrawCalls();
    D3DXPath countingPath(b.counting, b.countingSprite);
    TimeFrame(countingPath, b.device, scene);
    const int theirDraws = b.counting->DrawCalls() - theirsBefore;

    const Spread ourQueue = SpreadOf(ours.queue);
    const Spread theirQueue = SpreadOf(theirs.queue);
    const Spread copy = SpreadOf(memcpyNs);
    const int64_t bytes = count * kVertexBytesPerSprite;
    std::printf("\n%d sprites, %d texture%s, %d frames after %d of warm-up\n", count, textures,
                textures == 1 ? "" : "s", frames, kWarmUpFrames);
    PrintPath("IDisplay", ours, ourDraws);
    PrintSpreadMs("in-line", SpreadOf(inlineCpu));
    PrintPath("ID3DXSprite", theirs, theirDraws);
    PrintPerSprite("queueing one sprite, IDisplay::DrawImage", ourQueue.median, count);
    PrintPerSprite("queueing one sprite, ID3DXSprite::Draw", theirQueue.median, count);
    PrintRatio("queue time, IDisplay / ID3DXSprite", SpreadOf(queueRatio));
    PrintRatio("cpu time, ID3DXSprite / IDisplay", SpreadOf(cpuRatio));
    PrintRate("staging inside a frame (bytes / queue time)", bytes, ourQueue.median);
    PrintRate("memcpy of the same bytes inside a frame", bytes, copy.median);
    PrintPercent("staging / memcpy inside a frame", copy.median, ourQueue.median);

    const int hotCount = std::min(count, kQuadsPerFlush);
    const int64_t hotOurs = BestQueueOnly(b.display, scene, 25);
    const int64_t hotTheirs = BestQueueOnly(b.device, b.sprite, scene, 25);
    const int64_t hotCopy = BestMemcpy(source, staging, count, 25);
    std::printf(" queueing alone, %d sprites, best of 25 on hot caches\n", hotCount);
    PrintPerSprite("IDisplay::DrawImage", hotOurs, hotCount);
    PrintPerSprite("ID3DXSprite::Draw", hotTheirs, hotCount);
    PrintRate("staging on hot caches", hotCount * kVertexBytesPerSprite, hotOurs);
    PrintRate("memcpy of the same bytes on hot caches", hotCount * kVertexBytesPerSprite,
              hotCopy);
    PrintPercent("staging / memcpy on hot caches", hotCopy, hotOurs);

    if (textures == 1)
        MeasureInlineFlushes(b, scene, frames);
}

// Staging without a call per sprite, against memcpy of the same bytes on hot caches.
void MeasureBulk(Bench& b, TextureHandle handle)
{
    const int quads = kBatchQuads * kBatches;
    const int64_t bytes = quads * kVertexBytesPerSprite;
    std::vector<SpriteVertex> source(static_cast<size_t>(quads) * 4);
    std::vector<SpriteVertex> staging(SpriteQueue::kMaxVertices);
    const int64_t copied = BestBulkStaging(b.display, handle, false, 25);
    const int64_t built = BestBulkStaging(b.display, handle, true, 25);
    const int64_t copy = BestMemcpy(source, staging, quads, 25);
    std::printf("\nstaging in batches of %d quads, %d quads, best of 25 on hot caches\n",
                kBatchQuads, quads);
    PrintRate("vertices given (QueueTexturedVertices)", bytes, copied);
    PrintRate("vertices built (DrawTexturedQuads)", bytes, built);
    PrintRate("memcpy of the same bytes", bytes, copy);
}

} // namespace

// Arguments: the texture counts to run (1, 8 or both; both without arguments).
int main(int argc, char** argv)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"velumbra_sprite_bench";
    RegisterClassW(&wc);
    RECT rect = {0, 0, kTarget, kTarget};
    AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowW(wc.lpszClassName, L"sprites", WS_OVERLAPPEDWINDOW, 0, 0,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                wc.hInstance, nullptr);

    std::printf("x87 precision before the device: %s\n", X87Precision());
    auto display = std::make_unique<CDisplayD3D9>();
    if (!window || FAILED(display->CreateWindowed(window, kTarget, kTarget))) {
        std::printf("no device\n");
        return 1;
    }
    std::printf("x87 precision after the device:  %s\n", X87Precision());
    IDirect3DDevice9* device = display->GetDevice();

    std::vector<TextureHandle> handles;
    for (int i = 0; i < 8; ++i)
        handles.push_back(display->CreateTexture(kSpriteSize, kSpriteSize,
                                                 PIXEL_FORMAT_A8R8G8B8, false, D3DPOOL_MANAGED));

    device->AddRef();
    auto counting = std::make_unique<DrawCountingDevice>(device);
    ID3DXSprite* sprite = nullptr;
    ID3DXSprite* countingSprite = nullptr;
    if (FAILED(D3DXCreateSprite(device, &sprite)) ||
        FAILED(D3DXCreateSprite(counting.get(), &countingSprite))) {
        std::printf("no ID3DXSprite\n");
        return 1;
    }

    std::printf("%d x %d pixel sprites on a %d x %d target; medians (lowest to highest)\n",
                kSpriteSize, kSpriteSize, kTarget, kTarget);
    Bench bench = {display.get(), device, sprite, countingSprite, counting.get()};
    std::vector<int> textureCounts;
    for (int i = 1; i < argc; ++i) {
        const int textures = std::atoi(argv[i]);
        if (textures == 1 || textures == 8)
            textureCounts.push_back(textures);
    }
    if (textureCounts.empty())
        textureCounts = {1, 8};
    for (int textures : textureCounts) {
        for (int count : {1000, 10000, 100000}) {
            const Scene scene = MakeScene(count, handles, textures);
            const int frames = count >= 100000 ? (textures > 1 ? 5 : 9) : count >= 10000 ? 21 : 41;
            Measure(bench, scene, textures, frames);
        }
    }
    MeasureBulk(bench, handles[0]);

    countingSprite->Release();
    sprite->Release();
    counting->Release();
    for (TextureHandle handle : handles)
        display->ReleaseTexture(handle);
    display->Destroy();
    DestroyWindow(window);
    return 0;
}
