#include "DemoEffects.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "effects/IPostEffect.h"
#include "harness/include/HarnessControl.h"

namespace demo {

namespace {

// The timeline, in frames of 16 ms on the host's clock.
constexpr unsigned kTrailMs = 2000;         // the trail expires after two seconds
constexpr unsigned kBlurOn = 150;
constexpr unsigned kBlurOff = 200;
constexpr unsigned kLastFrame = 300;
constexpr unsigned kTrailCheck = 45;
constexpr unsigned kBlurCheck = 175;

// The grade's gain runs from neutral to a warm look over the run.
constexpr float kFinalGain[3] = {1.0f, 0.85f, 0.7f};

// The moving square: 12 x 12 pixels, 4 pixels a frame along y 120-132 from x 40, back to the
// start every 50 frames.
constexpr int kSquareTop = 120;
constexpr int kSquareSize = 12;
constexpr D3DCOLOR kSquareColor = 0xFFFFFFFF;

int SquareLeft(unsigned frame) { return 40 + static_cast<int>((frame * 4) % 200); }

int g_faults = 0;
int g_reported = 0;

void Fault(const char* what)
{
    std::printf("demo: effects: %s\n", what);
    ++g_faults;
}

class SquareItem : public IRenderItem {
public:
    explicit SquareItem(unsigned frame) : m_frame(frame) {}
    void Render(IDisplay* d) override
    {
        d->FillRect(static_cast<float>(SquareLeft(m_frame)), static_cast<float>(kSquareTop),
                    kSquareSize, kSquareSize, kSquareColor);
    }

private:
    unsigned m_frame;
};

void SteerGrade(IVelumbraModule* module, unsigned frame)
{
    IPostEffect* grade = module->GetPostEffect(L"grade.eff");
    if (!grade)
        return;
    const float t = std::min(1.0f, static_cast<float>(frame) / kLastFrame);
    const float gain[4] = {1.0f + (kFinalGain[0] - 1.0f) * t, 1.0f + (kFinalGain[1] - 1.0f) * t,
                           1.0f + (kFinalGain[2] - 1.0f) * t, 1.0f};
    grade->SetGlobalConstant(L"Gain", gain);
}

int Channel(uint32_t color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// The colour at (x, y) lies strictly between a and b in every channel where they differ by
// more than 40, at least 10 away from both.
bool Between(const uint32_t* pixels, int width, int x, int y, uint32_t a, uint32_t b)
{
    const uint32_t c = pixels[y * width + x];
    for (int shift = 0; shift < 24; shift += 8) {
        const int lo = std::min(Channel(a, shift), Channel(b, shift));
        const int hi = std::max(Channel(a, shift), Channel(b, shift));
        if (hi - lo > 40 && (Channel(c, shift) < lo + 10 || Channel(c, shift) > hi - 10))
            return false;
    }
    return true;
}

bool Near(const uint32_t* pixels, int width, int x, int y, uint32_t expected)
{
    const uint32_t c = pixels[y * width + x];
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(Channel(c, shift) - Channel(expected, shift)) > 3)
            return false;
    return true;
}

uint32_t GradedAt(uint32_t color, unsigned frame)
{
    const float t = std::min(1.0f, static_cast<float>(frame) / kLastFrame);
    uint32_t out = 0xFF000000;
    for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i;
        const float gain = 1.0f + (kFinalGain[i] - 1.0f) * t;
        const int value = static_cast<int>(std::lround(Channel(color, shift) * gain));
        out |= static_cast<uint32_t>(std::min(255, value)) << shift;
    }
    return out;
}

} // namespace

void DemoEffects::ConfigurePaths()
{
    wchar_t executable[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, executable, MAX_PATH);
    wchar_t* slash = wcsrchr(executable, L'\\');
    if (slash)
        *slash = L'\0';
    harness::SetPaths(executable, executable);
}

void DemoEffects::Submit(IVelumbraModule* module, unsigned frame)
{
    if (frame == 0) {
        // The grade runs first, so that the trail keeps graded frames.
        if (!module->ActivatePostEffect(L"grade.eff", 0))
            Fault("grade.eff could not be activated");
        if (!module->ActivatePostEffect(L"TRAIL.EFF", kTrailMs))
            Fault("trail.eff could not be activated");
    }
    if (frame == kBlurOn && !module->ActivatePostEffect(L"blur.eff", 0))
        Fault("blur.eff could not be activated");
    if (frame == kBlurOff && !module->DeactivatePostEffect(L"Blur"))
        Fault("Blur could not be deactivated by its name");
    SteerGrade(module, frame);
    module->SubmitRenderItem(new SquareItem(frame));
}

bool DemoEffects::Inspects(unsigned frame) { return frame == kTrailCheck || frame == kBlurCheck; }

int DemoEffects::Inspect(IDisplay* display, unsigned frame)
{
    uint32_t* pixels = nullptr;
    if (!display->CaptureBackBuffer(&pixels) || !pixels) {
        Fault("the picture could not be read back");
        return 1;
    }
    const int width = display->GetWidth();
    const uint32_t ground = GradedAt(kClearColor, frame);
    const uint32_t square = GradedAt(kSquareColor, frame);
    const int y = kSquareTop + kSquareSize / 2;
    if (frame == kTrailCheck) {
        // Two frames behind the square the trail still shows; ahead of it the ground is clear.
        const int left = SquareLeft(frame);
        if (!Between(pixels, width, left - 6, y, ground, square))
            Fault("no trail behind the square");
        if (!Near(pixels, width, left + kSquareSize + 8, y, ground))
            Fault("a trail ahead of the square");
    } else if (frame == kBlurCheck) {
        // The one-pixel cyan line (y 300) spreads into the ground above and below it.
        const uint32_t line = GradedAt(0xFF00FFFF, frame);
        if (!Between(pixels, width, 200, 300, ground, line))
            Fault("the line is not blurred");
        if (!Near(pixels, width, SquareLeft(frame) + kSquareSize / 2, y, square))
            Fault("the blurred square lost its middle");
    }
    std::free(pixels);
    // Faults of the timeline since the last inspection count here too.
    const int faults = g_faults - g_reported;
    g_reported = g_faults;
    std::printf("demo: effects: frame %u inspected, %d faults\n", frame, faults);
    return faults;
}

uint32_t DemoEffects::Graded(uint32_t color) { return GradedAt(color, kLastFrame); }

std::vector<ExpectedPixel> DemoEffects::ExpectedPixels()
{
    const int y = kSquareTop + kSquareSize / 2;
    const int left = SquareLeft(kLastFrame);
    return {
        {left + kSquareSize / 2, y, Graded(kSquareColor), "effects: the moving square"},
        // The square was here two frames ago; the trail has expired.
        {SquareLeft(kLastFrame - 2) + kSquareSize / 2, y, Graded(kClearColor),
         "effects: no trail once it expired"},
        {200, 301, Graded(kClearColor), "effects: the line is sharp once the blur is off"},
        {200, 299, Graded(kClearColor), "effects: the line is sharp once the blur is off"},
    };
}

} // namespace demo
