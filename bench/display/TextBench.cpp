// Text through IDisplay::DrawText (the bitmap fonts and their glyph cache) against D3DX's
// ID3DXFont::DrawTextW with a shared ID3DXSprite (the platform's usual text path), in one
// process on one device, at 12 and 16 pixels.
//
// Scenes, each at both sizes:
//   warm       the same 50 strings every frame: every glyph is cached after the first frame;
//   cycling    4,000 distinct ideographs drawn in turn, 2,000 a frame: more than a glyph-cache
//              texture holds, so every glyph is rasterised and uploaded again, while
//              ID3DXFont, which never forgets a glyph, finds them all after the first cycle;
//   first-use  ideographs that neither path has drawn before in the process, 1,000 a frame, in
//              an order that jumps between the atlas's rows of cells as running text does;
//   latin      the 95 printable ASCII characters once each, on caches that hold none of them:
//              before each frame, untimed, ID3DXFont is made anew, and so is a font of the
//              module on its atlas (a new reader), whose cache texture is then filled with
//              ideographs; the frame draws through that font's DrawText, the call that
//              IDisplay::DrawText makes.
// Figures of a frame:
//   cpu    from the first call of the frame to the last (IDisplay::BeginScene to
//          IDisplay::EndScene; IDirect3DDevice9::BeginScene to IDirect3DDevice9::EndScene);
//   end    the part of cpu spent in the frame's last calls, where the batched text reaches
//          the device (IDisplay::EndScene; ID3DXSprite::End and IDirect3DDevice9::EndScene);
//   frame  cpu and then the wait until the device has finished the frame (drained).
// Every figure is the median over the measured frames with its spread (lowest to highest);
// the two paths take turns frame by frame on the same strings and the ratios are taken pair by
// pair, so that a drift of the machine's speed cancels out. Times come from the performance
// counter in integer ticks (the device drops the x87 unit to single precision). Text is drawn
// on a 256 x 256 back buffer without presenting; the atlases are the ones the build renders
// into bin/resbin.
#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "display/DisplayD3D9.h"
#include "display/text/FontTable.h"
#include "display/text/GlyphCache.h"
#include "display/text/XFontD3D.h"
#include "harness/support/D3DTestSupport.h"

using bench::DrawCountingDevice;
using bench::Nanoseconds;
using bench::Spread;
using bench::SpreadOf;
using bench::Ticks;
using bench::WaitForDevice;

namespace {

constexpr int kTarget = 256;
constexpr int kGlyphsPerString = 40;
constexpr int kCycle = 4000;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

// --- the text -------------------------------------------------------------------------------

// Every double-byte GBK code that is a CJK ideograph, the common ones (GB2312's) first.
std::vector<int> Ideographs()
{
    std::vector<int> common, rest;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            wchar_t wide[2] = {};
            if (MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes, 2, wide, 2) != 1 ||
                wide[0] < 0x4E00 || wide[0] > 0x9FA5)
                continue;
            const bool gb2312 = lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1;
            (gb2312 ? common : rest).push_back(lead << 8 | trail);
        }
    common.insert(common.end(), rest.begin(), rest.end());
    return common;
}

// One frame's strings, in GBK bytes and in UTF-16.
struct Scene {
    std::vector<std::string> gbk;
    std::vector<std::wstring> wide;
    int glyphs = 0;

    void Add(const std::string& text)
    {
        wchar_t wide[2 * kGlyphsPerString + 1] = {};
        MultiByteToWideChar(936, 0, text.c_str(), -1, wide, 2 * kGlyphsPerString + 1);
        gbk.push_back(text);
        this->wide.push_back(wide);
    }
};

// Strings of kGlyphsPerString ideographs: codes[first], codes[first + 1], ... (wrapping).
Scene IdeographScene(const std::vector<int>& codes, size_t first, int glyphs, size_t wrap)
{
    Scene scene;
    std::string text;
    for (int g = 0; g < glyphs; ++g) {
        const int code = codes[(first + static_cast<size_t>(g)) % wrap];
        text += static_cast<char>(code >> 8);
        text += static_cast<char>(code & 0xFF);
        if ((g + 1) % kGlyphsPerString == 0 || g + 1 == glyphs) {
            scene.Add(text);
            text.clear();
        }
    }
    scene.glyphs = glyphs;
    return scene;
}

// Repeated text keeps to a few hundred characters, mixed differently in every string.
Scene WarmScene(const std::vector<int>& codes)
{
    Scene scene;
    for (int s = 0; s < 50; ++s) {
        std::string text;
        for (int g = 0; g < kGlyphsPerString; ++g) {
            const int code = codes[static_cast<size_t>((s * 7 + g) % 300)];
            text += static_cast<char>(code >> 8);
            text += static_cast<char>(code & 0xFF);
        }
        scene.Add(text);
    }
    scene.glyphs = 50 * kGlyphsPerString;
    return scene;
}

Scene LatinScene()
{
    Scene scene;
    std::string text;
    for (int c = 0x20; c <= 0x7E; ++c) {
        text += static_cast<char>(c);
        if (static_cast<int>(text.size()) == kGlyphsPerString || c == 0x7E) {
            scene.Add(text);
            text.clear();
        }
    }
    scene.glyphs = 0x7E - 0x20 + 1;
    return scene;
}

// --- timing -----------------------------------------------------------------------------------

// One frame's figures in nanoseconds, and the device draw calls it made.
struct FrameTime {
    int64_t cpu = 0;
    int64_t end = 0;
    int64_t frame = 0;
    int drawCalls = 0;
};

// A path draws a scene as a frame: Begin, the strings, End.
struct Path {
    std::function<void()> begin;
    std::function<void(const Scene&, size_t)> draw;
    std::function<void()> end;
    std::function<int()> drawCalls;
};

FrameTime TimeFrame(const Path& path, IDirect3DDevice9* device, const Scene& scene)
{
    const int callsBefore = path.drawCalls();
    const int64_t start = Ticks();
    path.begin();
    for (size_t s = 0; s < scene.gbk.size(); ++s)
        path.draw(scene, s);
    const int64_t ending = Ticks();
    path.end();
    const int64_t ended = Ticks();
    WaitForDevice(device);
    const int64_t finished = Ticks();
    FrameTime t;
    t.cpu = Nanoseconds(ended - start);
    t.end = Nanoseconds(ended - ending);
    t.frame = Nanoseconds(finished - start);
    t.drawCalls = path.drawCalls() - callsBefore;
    return t;
}

struct Run {
    std::vector<int64_t> cpu, end, frame;
    int drawCalls = 0;
    int strings = 0;
    void Add(const FrameTime& t, const Scene& scene)
    {
        cpu.push_back(t.cpu);
        end.push_back(t.end);
        frame.push_back(t.frame);
        drawCalls += t.drawCalls;
        strings += static_cast<int>(scene.gbk.size());
    }
};

// --- printing ---------------------------------------------------------------------------------

void PrintMs(int64_t ns)
{
    std::printf("%4lld.%03lld", static_cast<long long>(ns / 1000000),
                static_cast<long long>(ns / 1000 % 1000));
}

void PrintSpreadMs(const Spread& s)
{
    PrintMs(s.median);
    std::printf(" (");
    PrintMs(s.low);
    std::printf("-");
    PrintMs(s.high);
    std::printf(")");
}

// Thousands of glyphs a second at the median time.
long long KiloGlyphsPerSecond(int glyphs, int64_t ns)
{
    return ns > 0 ? static_cast<long long>(glyphs) * 1000000 / ns : 0;
}

void PrintPath(const char* scene, int size, const char* path, const Run& run, int glyphs)
{
    const Spread cpu = SpreadOf(run.cpu);
    const Spread frame = SpreadOf(run.frame);
    std::printf("%-9s %2d px  %-9s  cpu ", scene, size, path);
    PrintSpreadMs(cpu);
    std::printf("  end ");
    PrintMs(SpreadOf(run.end).median);
    std::printf("  frame ");
    PrintSpreadMs(frame);
    std::printf("  kglyph/s cpu %6lld frame %6lld  draws/string %.2f\n",
                KiloGlyphsPerSecond(glyphs, cpu.median),
                KiloGlyphsPerSecond(glyphs, frame.median),
                run.strings > 0 ? static_cast<double>(run.drawCalls) / run.strings : 0.0);
}

// Ratio of glyph rates (ours over theirs) from times, frame pair by frame pair, in thousandths.
Spread RateRatios(const std::vector<int64_t>& ours, const std::vector<int64_t>& theirs)
{
    std::vector<int64_t> ratios;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
        ratios.push_back(ours[i] > 0 ? theirs[i] * 1000 / ours[i] : 0);
    return SpreadOf(ratios);
}

void PrintRatio(const Spread& s)
{
    std::printf("%lld.%02lld (%lld.%02lld-%lld.%02lld)", static_cast<long long>(s.median / 1000),
                static_cast<long long>(s.median % 1000 / 10),
                static_cast<long long>(s.low / 1000), static_cast<long long>(s.low % 1000 / 10),
                static_cast<long long>(s.high / 1000),
                static_cast<long long>(s.high % 1000 / 10));
}

void PrintRatios(const char* scene, int size, const Run& ours, const Run& theirs)
{
    std::printf("%-9s %2d px  IDisplay/ID3DXFont glyph rate: cpu ", scene, size);
    PrintRatio(RateRatios(ours.cpu, theirs.cpu));
    std::printf("  frame ");
    PrintRatio(RateRatios(ours.frame, theirs.frame));
    std::printf("\n");
}

// --- the bench --------------------------------------------------------------------------------

struct Bench {
    CDisplayD3D9* display;
    IDirect3DDevice9* device;
    DrawCountingDevice* counting;
    ID3DXSprite* sprite;
    std::vector<int> ideographs;
};

ID3DXFont* MakeD3DXFont(IDirect3DDevice9* device, int size)
{
    ID3DXFont* font = nullptr;
    if (FAILED(D3DXCreateFontW(device, size, 0, FW_NORMAL, 1, FALSE, GB2312_CHARSET,
                               OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               L"WenQuanYi Zen Hei", &font)))
        return nullptr;
    return font;
}

Path DisplayPath(Bench& b, int size)
{
    Path path;
    path.begin = [&b] { b.display->BeginScene(); };
    path.draw = [&b, size](const Scene& scene, size_t s) {
        static_cast<IDisplay*>(b.display)
            ->DrawText(0, static_cast<float>(s * 5 % kTarget), scene.gbk[s].c_str(), kWhite,
                       size, 0);
    };
    path.end = [&b] { b.display->EndScene(false); };
    path.drawCalls = [&b] { return b.display->GetSpriteRender()->DrawCallCount(); };
    return path;
}

Path D3DXPath(Bench& b, ID3DXFont** font)
{
    Path path;
    path.begin = [&b] {
        b.counting->BeginScene();
        b.sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
    };
    path.draw = [&b, font](const Scene& scene, size_t s) {
        if (!*font)
            return;
        RECT box = {0, static_cast<LONG>(s * 5 % kTarget), kTarget, kTarget};
        (*font)->DrawTextW(b.sprite, scene.wide[s].c_str(), -1, &box, DT_NOCLIP, kWhite);
    };
    path.end = [&b] {
        b.sprite->End();
        b.counting->EndScene();
    };
    path.drawCalls = [&b] { return b.counting->DrawCalls(); };
    return path;
}

// Frames of both paths in turn, each on the scene of its frame number; the first `warmUp`
// frames are not counted. prepare(frame) runs untimed before each frame of each path.
void Measure(Bench& b, const char* name, int size, const Path& ours, const Path& theirs,
             int warmUp, int frames, const std::function<Scene(int)>& sceneOf,
             const std::function<void(int, bool)>& prepare = nullptr)
{
    Run a, t;
    int glyphs = 0;
    for (int f = 0; f < warmUp + frames; ++f) {
        const Scene scene = sceneOf(f);
        glyphs = scene.glyphs;
        if (prepare)
            prepare(f, true);
        const FrameTime mine = TimeFrame(ours, b.device, scene);
        if (prepare)
            prepare(f, false);
        const FrameTime other = TimeFrame(theirs, b.device, scene);
        if (f < warmUp)
            continue;
        a.Add(mine, scene);
        t.Add(other, scene);
    }
    PrintPath(name, size, "IDisplay", a, glyphs);
    PrintPath(name, size, "ID3DXFont", t, glyphs);
    PrintRatios(name, size, a, t);
    std::fflush(stdout);
}

void MeasureSize(Bench& b, int size)
{
    ID3DXFont* font = MakeD3DXFont(b.counting, size);
    if (!font) {
        std::printf("no ID3DXFont at %d px\n", size);
        return;
    }
    const Path ours = DisplayPath(b, size);
    const Path theirs = D3DXPath(b, &font);
    std::vector<int> codes = b.ideographs;

    const Scene warm = WarmScene(codes);
    Measure(b, "warm", size, ours, theirs, 3, 15, [&](int) { return warm; });

    // Two whole cycles before counting: ID3DXFont has met every glyph by then.
    const std::vector<int> cycle(codes.begin() + 300, codes.begin() + 300 + kCycle);
    Measure(b, "cycling", size, ours, theirs, 4, 12, [&](int f) {
        return IdeographScene(cycle, static_cast<size_t>(f) * 2000, 2000, kCycle);
    });

    const size_t fresh = 300 + kCycle;
    const int perFrame = 1000;
    std::vector<int> unseen(codes.begin() + static_cast<long>(fresh), codes.end());
    unsigned seed = 2024;
    for (size_t i = unseen.size(); i > 1; --i) {
        seed = seed * 1103515245u + 12345u;
        std::swap(unseen[i - 1], unseen[(seed >> 8) % i]);
    }
    std::copy(unseen.begin(), unseen.end(), codes.begin() + static_cast<long>(fresh));
    const int firstUseFrames = static_cast<int>((codes.size() - fresh) / perFrame);
    Measure(b, "first-use", size, ours, theirs, 2, std::min(firstUseFrames, 16) - 2, [&](int f) {
        return IdeographScene(codes, fresh + static_cast<size_t>(f) * perFrame, perFrame,
                              codes.size());
    });

    // Latin on caches without it: a new ID3DXFont, and a new font of the module (a new atlas
    // reader) drawing into a cache texture filled with other glyphs first.
    const int row = size >= 16 ? kFontGbk16 : kFontGbk12;
    auto latinFont = std::make_unique<XFontD3D>();
    Path latinOurs = ours;
    latinOurs.draw = [&](const Scene& scene, size_t s) {
        latinFont->DrawText(b.display, 0, static_cast<float>(s * 5 % kTarget),
                            scene.gbk[s].c_str(), kWhite, 1.0f);
    };
    const Scene latin = LatinScene();
    Measure(b, "latin", size, latinOurs, theirs, 3, 15, [&](int) { return latin; },
            [&](int, bool mine) {
                if (mine) {
                    latinFont = std::make_unique<XFontD3D>();
                    latinFont->Init(0, 512, &kFontTable[row], nullptr);
                    const GlyphSubCache* sub = latinFont->GetSubCache();
                    const int capacity = sub ? sub->GetCapacity() : 0;
                    b.display->BeginScene();
                    const Scene fill = IdeographScene(codes, 0, capacity, codes.size());
                    for (size_t s = 0; s < fill.gbk.size(); ++s)
                        latinFont->DrawText(b.display, 0, 0, fill.gbk[s].c_str(), kWhite,
                                            1.0f);
                    b.display->EndScene(false);
                } else {
                    if (font)
                        font->Release();
                    font = MakeD3DXFont(b.counting, size);
                }
                WaitForDevice(b.device);
            });
    latinFont.reset();
    if (font)
        font->Release();
}

} // namespace

int main()
{
    harness::TestWindow window(kTarget, kTarget);
    auto display = std::make_unique<CDisplayD3D9>();
    if (!window.Handle() || FAILED(display->CreateWindowed(window.Handle(), kTarget, kTarget))) {
        std::printf("no device\n");
        return 1;
    }
    if (GetACP() != 936)
        std::printf("warning: the ANSI code page is %u, not 936: run with LC_ALL=zh_CN.UTF-8\n",
                    GetACP());
    IDirect3DDevice9* device = display->GetDevice();
    device->AddRef();
    auto counting = std::make_unique<DrawCountingDevice>(device);
    ID3DXSprite* sprite = nullptr;
    if (FAILED(D3DXCreateSprite(counting.get(), &sprite))) {
        std::printf("no ID3DXSprite\n");
        return 1;
    }
    Bench b = {display.get(), device, counting.get(), sprite, Ideographs()};
    std::printf("%zu ideographs; %d glyphs a string; times in ms per frame: median (lowest-"
                "highest)\n",
                b.ideographs.size(), kGlyphsPerString);
    for (int size : {12, 16})
        MeasureSize(b, size);

    sprite->Release();
    counting->Release();
    display->Destroy();
    return 0;
}
