#include "DemoShaders.h"

#include <cmath>

#include "effects/IShaderConstant.h"
#include "effects/IShaderPath.h"

namespace demo {

namespace {

constexpr DWORD kTextureTimesColour = 0x00;  // blend mode 0, over the target by source alpha
constexpr DWORD kCopy = 0x71;

// The tinted image: 48 x 48 at the right of the bottom row.
constexpr float kTintX = 568, kTintY = 348, kTintSize = 48;
const float kTint[4] = {1.0f, 0.5f, 0.25f, 1.0f};

// The ribbon: slices of 8 pixels from x 40 to 600, 24 pixels high around y 440, waving by up to
// 4 pixels, so the rows 432 to 448 are always covered.
constexpr int kSlices = 70;
constexpr float kSliceWidth = 8, kRibbonLeft = 40, kRibbonTop = 428, kRibbonHeight = 24;
constexpr float kWaveHeight = 4;

void SetRegister(IShaderConstant* constants, unsigned shaderRegister, const float value[4])
{
    if (constants)
        constants->Set(shaderRegister, value);
}

class TintItem : public IRenderItem {
public:
    TintItem(IShaderPath* program, TextureHandle quadrants)
        : m_program(program), m_quadrants(quadrants)
    {
    }
    void Render(IDisplay* d) override
    {
        if (!m_program)
            return;
        SetRegister(m_program->GetPixelEntry()->Constants, 0, kTint);
        const float x = kTintX, y = kTintY, s = kTintSize;
        const float corners[8] = {x, y, x + s, y, x + s, y + s, x, y + s};
        d->DrawTexturedQuad(corners, m_quadrants, nullptr, kCopy, nullptr, m_program);
    }

private:
    IShaderPath* m_program;
    TextureHandle m_quadrants;
};

class WaveItem : public IRenderItem {
public:
    WaveItem(IShaderPath* program, TextureHandle white, unsigned frame)
        : m_program(program), m_white(white), m_frame(frame)
    {
    }
    void Render(IDisplay* d) override
    {
        if (!m_program)
            return;
        const float wave[4] = {m_frame * 0.08f, kWaveHeight, 0.0f, 0.0f};
        SetRegister(m_program->GetVertexEntry()->Constants, 4, wave);
        // One batch of slices: the shader moves and colours each vertex by its x.
        std::vector<float> corners;
        for (int i = 0; i < kSlices; ++i) {
            const float x0 = kRibbonLeft + i * kSliceWidth, x1 = x0 + kSliceWidth;
            const float y0 = kRibbonTop, y1 = kRibbonTop + kRibbonHeight;
            corners.insert(corners.end(), {x0, y0, x1, y0, x1, y1, x0, y1});
        }
        d->DrawTexturedQuads(kSlices, corners.data(), m_white, kTextureTimesColour, nullptr,
                             m_program);
    }

private:
    IShaderPath* m_program;
    TextureHandle m_white;
    unsigned m_frame;
};

// The ribbon's colour at pixel column x: the vertex colours of its slice's edges, interpolated
// at the pixel's centre.
uint32_t RibbonColour(int x)
{
    const double centre = x + 0.5;
    const int slice = static_cast<int>((centre - kRibbonLeft) / kSliceWidth);
    const double x0 = kRibbonLeft + slice * kSliceWidth, x1 = x0 + kSliceWidth;
    const double t = (centre - x0) / kSliceWidth;
    uint32_t colour = 0xFF000000;
    for (int channel = 0; channel < 3; ++channel) {
        const double offset = channel * 2.0943951;
        const double a = 0.5 + 0.5 * std::sin(x0 * 0.02 + offset);
        const double b = 0.5 + 0.5 * std::sin(x1 * 0.02 + offset);
        const auto value = static_cast<uint32_t>(std::lround(255.0 * (a + (b - a) * t)));
        colour |= value << (16 - 8 * channel);
    }
    return colour;
}

} // namespace

void SubmitShaderItems(IVelumbraModule* module, TextureHandle quadrants, TextureHandle white,
                       unsigned frame)
{
    module->SubmitRenderItem(new TintItem(module->GetShaderPath(L"demo_tint.shp"), quadrants));
    module->SubmitRenderItem(new WaveItem(module->GetShaderPath(L"demo_wave.shp"), white, frame));
}

void AppendShaderPixels(std::vector<ExpectedPixel>& pixels)
{
    const int left = static_cast<int>(kTintX) + 12, right = left + 24;
    const int top = static_cast<int>(kTintY) + 12, bottom = top + 24;
    pixels.push_back({left, top, 0xFFFF0000, "tint program: the red quarter"});
    pixels.push_back({right, top, 0xFF008000, "tint program: the green quarter, halved"});
    pixels.push_back({left, bottom, 0xFF000040, "tint program: the blue quarter, a quarter"});
    pixels.push_back({right, bottom, 0xFFFF8040, "tint program: the white quarter"});
    for (int x : {60, 203, 333, 467, 590})
        pixels.push_back({x, 440, RibbonColour(x), "wave program: the ribbon's colour"});
}

} // namespace demo
