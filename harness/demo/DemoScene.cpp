/*
 * Makes the demo's textures, queues the render items that draw them each frame, and lists the
 * colours that chosen places of the finished picture must hold. Create has to succeed before
 * Submit, because the items copy the texture handles when they are constructed. The items run in
 * the order submitted and depend on it: the canvas is filled before BlendItem shows it, and
 * ImagesItem resets the origin that later draws rely on. ExpectedPixels repeats positions and
 * colours from the Render methods by hand, so a change to one needs the matching change in the
 * other.
 */
#include "DemoScene.h"
#include "DemoEffects.h"
#include "DemoShaders.h"
#include "DemoText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace demo {

namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kYellow = 0xFFFFFF00;
constexpr D3DCOLOR kCyan = 0xFF00FFFF;
constexpr D3DCOLOR kMagenta = 0xFFFF00FF;
constexpr D3DCOLOR kOrange = 0xFFFF8000;

// Blend words: low nibble the mode, high nibble the frame-buffer family.
constexpr DWORD kModulateAlpha = 0x00;  // t x c, over the target by source alpha
constexpr DWORD kGrey = 0x03;           // the texture's luminance
constexpr DWORD kModulateAdd = 0x30;    // t x c, added to the target
constexpr DWORD kModulateMultiply = 0x50;  // t x c, times the target
constexpr DWORD kCopy = 0x71;           // the texture alone, replacing the target
// These flags lie above the mode and family byte. Passed alone, as ImagesItem does, they leave
// that byte at 0x00, which is kModulateAlpha.
constexpr DWORD kMirrorX = 0x100;
constexpr DWORD kMirrorY = 0x200;
constexpr DWORD kTransform = 0x400;

// An A8R8G8B8 image record as the host hands it over: header, then rows of pixels.
class ImageRecord {
public:
    ImageRecord(int width, int height)
    {
        const size_t pitch = static_cast<size_t>(width) * 4;
        // One block holds the header and the pixels: 64 x 64 needs 256 bytes a row and 16384 for
        // the rows. It is zeroed, so header fields not set below read as 0.
        m_image = static_cast<RawImage*>(std::calloc(1, kRawImageHeaderSize + pitch * height));
        // A failed allocation leaves Get() null. Callers must test it before Set, which writes
        // through the pointer unchecked.
        if (!m_image)
            return;
        m_image->width = width;
        m_image->height = height;
        m_image->pitch = static_cast<int32_t>(pitch);
        m_image->format = PIXEL_FORMAT_A8R8G8B8;
    }
    ~ImageRecord() { std::free(m_image); }
    // The destructor frees the block, so a copy would free it a second time.
    ImageRecord(const ImageRecord&) = delete;
    ImageRecord& operator=(const ImageRecord&) = delete;

    RawImage* Get() const { return m_image; }
    // Coordinates are not checked against the size. In a 64-pixel-wide image, (3, 2) lands at byte
    // 2 * 256 + 3 * 4 = 524.
    void Set(int x, int y, uint32_t argb)
    {
        std::memcpy(m_image->pixels + y * m_image->pitch + x * 4, &argb, 4);
    }

private:
    RawImage* m_image = nullptr;
};

// Gives each quarter its own colour, so a mirrored or turned copy can be told apart by reading
// single pixels. Returns 0 when the record cannot be allocated, which Create reports as failure.
TextureHandle MakeQuadrants(IDisplay* display)
{
    ImageRecord image(64, 64);
    if (!image.Get())
        return 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.Set(x, y, y < 32 ? (x < 32 ? kRed : kGreen) : (x < 32 ? kBlue : kWhite));
    return display->CreateTextureFromImage(image.Get());
}

TextureHandle MakeWhite(IDisplay* display)
{
    ImageRecord image(16, 16);
    if (!image.Get())
        return 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.Set(x, y, kWhite);
    return display->CreateTextureFromImage(image.Get());
}

TextureHandle MakeDisc(IDisplay* display)
{
    ImageRecord image(64, 64);
    if (!image.Get())
        return 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Measured from the pixel's centre to the disc's centre at 32, 32, which keeps the
            // disc symmetric.
            float dx = x + 0.5f - 32.0f, dy = y + 0.5f - 32.0f;
            float edge = 31.0f - std::sqrt(dx * dx + dy * dy);
            // Alpha climbs from 0 at radius 31 to full 8 pixels further in. Pixel (59, 32) is
            // about 27.5 from the centre, so edge is about 3.5, alpha about 0.44 and the stored
            // byte 111.
            float alpha = edge <= 0.0f ? 0.0f : edge >= 8.0f ? 1.0f : edge / 8.0f;
            image.Set(x, y, (static_cast<uint32_t>(alpha * 255.0f) << 24) | 0x00FFFFFF);
        }
    return display->CreateTextureFromImage(image.Get());
}

// Clockwise from the top left: top left, top right, bottom right, bottom left, as x, y pairs.
void Corners(float x, float y, float w, float h, float out[8])
{
    const float corners[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    std::memcpy(out, corners, sizeof(corners));
}

void Quad(IDisplay* d, TextureHandle texture, float x, float y, float w, float h, DWORD blend,
          D3DCOLOR color)
{
    float corners[8];
    Corners(x, y, w, h, corners);
    const D3DCOLOR colors[4] = {color, color, color, color};
    d->DrawTexturedQuad(corners, texture, nullptr, blend, colors, nullptr);
}

// Draws into the canvas target, then returns to the module's scene target (which the switch
// clears, so this item comes first).
class CanvasItem : public IRenderItem {
public:
    CanvasItem(TextureHandle canvas, TextureHandle scene) : m_canvas(canvas), m_scene(scene) {}
    void Render(IDisplay* d) override
    {
        d->QueueSetRenderTarget(m_canvas);
        // Drawing follows the clip rectangle: one of the canvas's size draws in its pixels.
        d->PushClip();
        // Must match the size that Create gives m_canvas.
        d->SetClipRect(0, 0, 128, 128, 0, 1);
        d->FillRect(0, 0, 64, 128, kRed);
        d->FillRect(64, 0, 64, 128, kBlue);
        // Falls on canvas row 64. BlendItem draws the canvas at y 150, so the line is checked at
        // row 214 of the picture.
        d->DrawLine(0, 64.25f, 128, 64.25f, kWhite);
        d->PopClip();
        // Without this switch the items that follow would draw into the canvas instead of the
        // scene.
        d->QueueSetRenderTarget(m_scene);
    }

private:
    TextureHandle m_canvas;
    TextureHandle m_scene;
};

// Row 1: one image, plain, mirrored each way, turned a quarter, and a turning, growing copy.
class ImagesItem : public IRenderItem {
public:
    ImagesItem(TextureHandle quadrants, unsigned frame) : m_quadrants(quadrants), m_frame(frame)
    {
    }
    void Render(IDisplay* d) override
    {
        // With this origin an image drawn at 72, 72 covers 40 to 104 both ways.
        d->SetOrigin(32, 32);  // draw positions name the image's centre
        d->DrawImage(72, 72, m_quadrants, 0, kWhite);
        d->DrawImage(172, 72, m_quadrants, kMirrorX, kWhite);
        d->DrawImage(272, 72, m_quadrants, kMirrorY, kWhite);
        d->SetScale(1, 1);
        // The turn is clockwise on the screen: the red top left quarter ends up at the top right.
        d->SetRotation(90);
        d->DrawImage(372, 72, m_quadrants, kTransform, kWhite);
        // Swings between 0.5 and 1.0. Even at full size the half diagonal is about 45 pixels, so
        // the turning copy around y 90 stays above row 2, which starts at y 150.
        float pulse = 0.75f + 0.25f * std::sin(m_frame * 0.05f);
        d->SetScale(pulse, pulse);
        d->SetRotation(static_cast<float>(m_frame % 360));
        d->DrawImage(520, 90, m_quadrants, kTransform, kWhite);
        // The origin and transform stay with the display: leave them as found.
        d->SetRotation(0);
        d->SetScale(0, 0);
        d->SetOrigin(0, 0);
    }

private:
    TextureHandle m_quadrants;
    unsigned m_frame;
};

// Row 2: quads over coloured grounds in four blend words, and the render-to-texture result.
class BlendItem : public IRenderItem {
public:
    BlendItem(TextureHandle white, TextureHandle quadrants, TextureHandle canvas)
        : m_white(white), m_quadrants(quadrants), m_canvas(canvas)
    {
    }
    void Render(IDisplay* d) override
    {
        // Each ground is 100 pixels square with a 60-pixel quad inset by 20, so the bare ground
        // stays visible around the blend.
        d->FillRect(40, 160, 100, 100, kGreen);
        Quad(d, m_white, 60, 180, 60, 60, kModulateAdd, kRed);          // green + red
        d->FillRect(150, 160, 100, 100, kBlue);
        // Alpha 0x80 is 128 of 255: red becomes 128 and the blue beneath keeps 127, hence the
        // expected 0xFF80007F.
        Quad(d, m_white, 170, 180, 60, 60, kModulateAlpha, 0x80FF0000);  // half red over blue
        d->FillRect(260, 160, 100, 100, kYellow);
        // Channel by channel, yellow (1, 1, 0) times magenta (1, 0, 1) leaves (1, 0, 0), which is
        // red.
        Quad(d, m_white, 280, 180, 60, 60, kModulateMultiply, kMagenta);  // yellow x magenta
        // The quarters are 40 pixels wide here. Red turns into grey 0x4D, about 0.30 of full, and
        // green into 0x96, about 0.59.
        Quad(d, m_quadrants, 380, 170, 80, 80, kGrey, kWhite);
        // Placed by its top left corner, which holds only because ImagesItem set the origin back
        // to 0, 0.
        d->DrawImage(480, 150, m_canvas, kCopy, kWhite);
    }

private:
    TextureHandle m_white;
    TextureHandle m_quadrants;
    TextureHandle m_canvas;
};

// Row 3: lines and rectangle outlines, and translucent discs moving along the bottom.
class LinesItem : public IRenderItem {
public:
    LinesItem(TextureHandle disc, unsigned frame) : m_disc(disc), m_frame(frame) {}
    void Render(IDisplay* d) override
    {
        // The quarter-pixel offset keeps the line off the boundary between rows; the check reads
        // it in row 300.
        d->DrawLine(40, 300.25f, 600, 300.25f, kCyan);
        d->DrawLine(320.25f, 310, 320.25f, 330, kOrange);
        for (int i = 0; i < 12; ++i) {
            // Twelve spokes 15 degrees apart, from 0 to 165. The sine is subtracted because y
            // grows downwards, so spoke 6 points straight up to 160, 330.
            float angle = i * 3.14159265f / 12.0f;
            d->DrawLine(160, 390, 160 + 60 * std::cos(angle), 390 - 60 * std::sin(angle),
                        i % 2 ? kYellow : kMagenta);
        }
        d->DrawRect(20.25f, 20.25f, kWidth - 40.0f, kHeight - 40.0f, kYellow);
        d->DrawRect(260.25f, 340.25f, 120, 80, kGreen);
        d->FillRect(270, 350, 100, 60, kOrange);
        // Slides between 340 and 500. The disc can pass over the right side of the filled
        // rectangle but never reaches its checked pixel at 320, 380.
        float x = 420 + 80 * std::sin(m_frame * 0.04f);
        Quad(d, m_disc, x, 350, 64, 64, kModulateAlpha, 0xC000FFFF);
        Quad(d, m_disc, 470, 350, 64, 64, kModulateAdd, 0xFFFF4000);
    }

private:
    TextureHandle m_disc;
    unsigned m_frame;
};

} // namespace

// Tries all four textures even when one fails, so after a false result some handles may still be
// set; Release frees just those.
bool DemoScene::Create(IDisplay* display)
{
    m_quadrants = MakeQuadrants(display);
    m_white = MakeWhite(display);
    m_disc = MakeDisc(display);
    m_canvas = display->CreateTexture(128, 128, PIXEL_FORMAT_A8R8G8B8, true, 0);
    return m_quadrants && m_white && m_disc && m_canvas;
}

void DemoScene::Release(IDisplay* display)
{
    // Goes through pointers to the members so that each handle is zeroed as well, which makes a
    // second call harmless. Items already submitted hold their own copies of the handles, so none
    // may still be waiting to draw.
    for (TextureHandle* texture : {&m_quadrants, &m_white, &m_disc, &m_canvas}) {
        if (*texture)
            display->ReleaseTexture(*texture);
        *texture = 0;
    }
}

void DemoScene::Submit(IVelumbraModule* module, unsigned frame)
{
    module->SubmitRenderItem(new CanvasItem(m_canvas, module->GetSceneRenderTarget()));
    module->SubmitRenderItem(new ImagesItem(m_quadrants, frame));
    // Shows the canvas, so it must come after the CanvasItem that fills it in the same frame.
    module->SubmitRenderItem(new BlendItem(m_white, m_quadrants, m_canvas));
    module->SubmitRenderItem(new LinesItem(m_disc, frame));
    SubmitShaderItems(module, m_quadrants, m_white, frame);
    SubmitTextItems(module);
    DemoEffects::Submit(module, frame);
}

std::vector<ExpectedPixel> DemoScene::ExpectedPixels()
{
    // The image places of row 1 lie 16 pixels either side of a draw position, well inside a
    // quarter: 72 - 16 = 56 and 72 + 16 = 88. Parts that move with the frame number, such as the
    // turning copy and the sliding disc, are not listed.
    std::vector<ExpectedPixel> pixels = {
        {600, 450, kClearColor, "clear colour"},
        {56, 56, kRed, "image: top left quarter"},
        {88, 56, kGreen, "image: top right quarter"},
        {56, 88, kBlue, "image: bottom left quarter"},
        {88, 88, kWhite, "image: bottom right quarter"},
        {156, 56, kGreen, "mirrored across: top left shows the top right quarter"},
        {188, 56, kRed, "mirrored across: top right shows the top left quarter"},
        {256, 56, kBlue, "mirrored upright: top left shows the bottom left quarter"},
        {256, 88, kRed, "mirrored upright: bottom left shows the top left quarter"},
        {356, 56, kBlue, "turned 90 degrees: top left shows the bottom left quarter"},
        {388, 56, kRed, "turned 90 degrees: top right shows the top left quarter"},
        {388, 88, kGreen, "turned 90 degrees: bottom right shows the top right quarter"},
        {50, 170, kGreen, "ground of the additive quad"},
        {90, 210, kYellow, "additive: red onto green"},
        {200, 210, 0xFF80007F, "alpha blend: half red over blue"},
        {310, 210, kRed, "multiply: magenta times yellow"},
        {400, 190, 0xFF4D4D4D, "grey: red quarter"},
        {440, 190, 0xFF969696, "grey: green quarter"},
        {512, 180, kRed, "render to texture: left half"},
        {576, 240, kBlue, "render to texture: right half"},
        {512, 214, kWhite, "render to texture: its line"},
        {200, 300, kCyan, "horizontal line"},
        {320, 320, kOrange, "vertical line"},
        {320, 380, kOrange, "filled rectangle"},
        {20, 240, kYellow, "frame outline"},
    };
    // Both lists must be added before the loop below, or their colours would be compared ungraded.
    AppendShaderPixels(pixels);
    AppendTextPixels(pixels);
    // The last frame is graded; the effects add places of their own.
    for (ExpectedPixel& p : pixels)
        p.color = DemoEffects::Graded(p.color);
    // Added after the loop, so these colours are taken as given and not graded again.
    for (const ExpectedPixel& p : DemoEffects::ExpectedPixels())
        pixels.push_back(p);
    return pixels;
}

} // namespace demo
