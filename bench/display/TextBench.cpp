// Glyphs per second through IDisplay::DrawText (the bitmap fonts and their glyph cache) and
// through D3DX's ID3DXFont::DrawTextW with an ID3DXSprite (the platform's usual text path), in
// one process on one device, with the device draw calls each string costs.
//
// "repeated" draws the same strings every frame (every glyph is cached after the first frame);
// "missing" walks through more distinct characters than the cache holds, so every glyph is
// read, rasterized and uploaded again. As in sprite_bench the CPU side ("queue": the text calls,
// "submit": the flush into the device) is timed apart from the frame, which also waits for
// Mesa's rasteriser. Text is 12 pixels on a 256 x 256 back buffer; the atlases are the ones the
// build renders into bin/resbin.
#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "display/DisplayD3D9.h"
#include "harness/support/D3DTestSupport.h"

using bench::Clock;
using bench::DrawCountingDevice;
using bench::Timing;
using bench::WaitForDevice;

namespace {

constexpr int kTarget = 256;
constexpr int kGlyphsPerString = 40;
constexpr int kStringsPerFrame = 50;

// Distinct double-byte GBK characters (lead 0xB0-0xD7, the common ideographs): one string is
// kGlyphsPerString of them, in GBK bytes and in UTF-16.
struct Corpus {
    std::vector<std::string> gbk;
    std::vector<std::wstring> wide;
};

Corpus MakeCorpus(int strings, bool repeated)
{
    Corpus corpus;
    int next = 0;
    for (int s = 0; s < strings; ++s) {
        std::string text;
        for (int g = 0; g < kGlyphsPerString; ++g) {
            // Repeated text keeps to a few hundred characters that stay cached.
            const int i = repeated ? (s * 7 + g) % 300 : next++;
            const int lead = 0xB0 + i / 94;
            const int trail = 0xA1 + i % 94;
            text += static_cast<char>(lead);
            text += static_cast<char>(trail);
        }
        wchar_t wide[2 * kGlyphsPerString + 1] = {};
        MultiByteToWideChar(936, 0, text.c_str(), -1, wide, 2 * kGlyphsPerString + 1);
        corpus.gbk.push_back(text);
        corpus.wide.push_back(wide);
    }
    return corpus;
}

template <typename Queue, typename Submit, typename DrawCalls>
Timing Run(IDirect3DDevice9* device, int frames, Queue queue, Submit submit, DrawCalls drawCalls)
{
    Clock clock;
    Timing total;
    for (int frame = -1; frame < frames; ++frame) {
        const int callsBefore = drawCalls();
        const double start = clock.Now();
        queue(frame + 1);
        const double queued = clock.Now();
        submit();
        const double submitted = clock.Now();
        WaitForDevice(device);
        const double finished = clock.Now();
        if (frame < 0)
            continue;   // the first frame fills the caches
        total.queue += queued - start;
        total.submit += submitted - queued;
        total.frame += finished - start;
        total.drawCalls += drawCalls() - callsBefore;
    }
    total.queue /= frames;
    total.submit /= frames;
    total.frame /= frames;
    total.drawCalls /= frames;
    return total;
}

void Print(const char* path, const char* text, const Timing& t)
{
    const int glyphs = kGlyphsPerString * kStringsPerFrame;
    const double cpu = t.queue + t.submit;
    std::printf("%-12s %-9s %7d %9.3f %9.3f %12.0f %9.3f %12.0f %12.2f\n", path, text, glyphs,
                t.queue * 1e3, t.submit * 1e3, cpu > 0 ? glyphs / cpu : 0.0, t.frame * 1e3,
                t.frame > 0 ? glyphs / t.frame : 0.0, t.drawCalls / kStringsPerFrame);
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
    IDirect3DDevice9* device = display->GetDevice();
    SpriteRender* batcher = display->GetSpriteRender();

    device->AddRef();
    auto counting = std::make_unique<DrawCountingDevice>(device);
    ID3DXSprite* sprite = nullptr;
    ID3DXFont* font = nullptr;
    if (FAILED(D3DXCreateSprite(counting.get(), &sprite)) ||
        FAILED(D3DXCreateFontW(counting.get(), 12, 0, FW_NORMAL, 1, FALSE, GB2312_CHARSET,
                               OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               L"WenQuanYi Zen Hei", &font))) {
        std::printf("no ID3DXSprite or ID3DXFont\n");
        return 1;
    }

    std::printf("%d strings of %d ideographs at 12 pixels a frame on a %d x %d target; times in "
                "ms per frame\n",
                kStringsPerFrame, kGlyphsPerString, kTarget, kTarget);
    std::printf("%-12s %-9s %7s %9s %9s %12s %9s %12s %12s\n", "path", "text", "glyphs",
                "queue", "submit", "cpu glyph/s", "frame", "frame gl/s", "draws/string");
    for (bool repeated : {true, false}) {
        const int frames = repeated ? 20 : 6;
        // Missing text never meets a string twice: each frame takes the next strings.
        const Corpus corpus = MakeCorpus(kStringsPerFrame * (repeated ? 1 : frames + 1), repeated);
        auto stringOf = [&](int frame, int s) {
            return static_cast<size_t>(repeated ? s : frame * kStringsPerFrame + s);
        };
        const char* label = repeated ? "repeated" : "missing";
        Print("IDisplay", label,
              Run(device, frames,
                  [&](int frame) {
                      display->BeginScene();
                      for (int s = 0; s < kStringsPerFrame; ++s)
                          display->DrawText(0, static_cast<float>(s * 5 % kTarget),
                                            corpus.gbk[stringOf(frame, s)].c_str(), 0xFFFFFFFF,
                                            12, 0);
                  },
                  [&] { display->EndScene(false); },
                  [&] { return batcher->DrawCallCount(); }));
        Print("ID3DXFont", label,
              Run(device, frames,
                  [&](int frame) {
                      device->BeginScene();
                      sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
                      for (int s = 0; s < kStringsPerFrame; ++s) {
                          RECT box = {0, s * 5 % kTarget, kTarget, kTarget};
                          font->DrawTextW(sprite, corpus.wide[stringOf(frame, s)].c_str(), -1,
                                          &box, DT_NOCLIP, 0xFFFFFFFF);
                      }
                  },
                  [&] {
                      sprite->End();
                      device->EndScene();
                  },
                  [&] { return counting->DrawCalls(); }));
    }

    font->Release();
    sprite->Release();
    counting->Release();
    display->Destroy();
    return 0;
}
