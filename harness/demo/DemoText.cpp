#include "DemoText.h"

namespace demo {

// The display's own two slots after the interface's (96 and 97), as a host declares them to
// reach them by position. Outside the unnamed namespace: the compiler must not conclude that
// nothing implements it.
class OutlinedTextDisplay : public IDisplay {
public:
    virtual void DrawTextOutlined(float x, float y, const char* text, D3DCOLOR outline,
                                  D3DCOLOR color, int size, DWORD flags) = 0;
    virtual void DrawTextOutlinedW(float x, float y, const wchar_t* text, D3DCOLOR outline,
                                   D3DCOLOR color, int size, DWORD flags) = 0;
};

namespace {

constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kCyan = 0xFF80FFFF;
constexpr D3DCOLOR kYellow = 0xFFFFFF00;
constexpr D3DCOLOR kOrange = 0xFFFF9020;
constexpr D3DCOLOR kOutline = 0xFFC00000;
constexpr D3DCOLOR kGreen = 0xFF60FF60;
constexpr D3DCOLOR kBlack = 0xFF000000;
constexpr D3DCOLOR kPanel = 0xFF304868;
constexpr D3DCOLOR kBoxText = 0xFFFFE0A0;
// Rich-text colours, at indices 7-9 of the display's table.
constexpr D3DCOLOR kRichRed = 0xFFFF4040;
constexpr D3DCOLOR kRichGreen = 0xFF40FF40;
constexpr D3DCOLOR kRichBlue = 0xFF40C0FF;

constexpr DWORD kCentre = 0x01;
constexpr DWORD kMiddle = 0x04;
constexpr DWORD kSmallOutlined = 0x20;

// The band of text below the scene, and the boxes on its right.
constexpr float kLeft = 40;
constexpr float kBoxX = 360, kBoxY = 468, kBoxWidth = 240, kBoxHeight = 66;
constexpr float kRichY = 540;

// Every line starts with a solid square (GBK A1F6), whose middle is the text's colour in
// every face: the picture check reads it there.
class TextItem : public IRenderItem {
public:
    void Render(IDisplay* d) override
    {
        auto* display = static_cast<OutlinedTextDisplay*>(d);
        const int style = d->SetFontStyle(0);
        // The narrow form takes GBK bytes: "宋体".
        d->DrawText(kLeft, 472, "\xA1\xF6 \xCB\xCE\xCC\xE5 12px: Bitmap Song", kWhite, 12, 0);
        d->SetFontStyle(1);
        d->DrawTextW(kLeft, 488, L"■ 黑体 12px: 抗锯齿 Zen Hei Mono", kCyan, 12, 0);
        d->SetFontStyle(0);
        d->DrawTextW(kLeft, 504, L"■ 宋体 16px 位图", kYellow, 16, 0);
        d->SetFontStyle(1);
        d->DrawTextW(kLeft, 524, L"■ 黑体 20px", kOrange, 20, 0);
        d->SetFontStyle(0);
        display->DrawTextOutlinedW(kLeft, 548, L"■ 描边 Outlined", kOutline, kWhite, 16, 0);
        d->DrawTextW(250, 548, L"■ 小号描边 style 2", kGreen, 12, kSmallOutlined);

        d->FillRect(kBoxX - 4, kBoxY - 2, kBoxWidth + 8, kBoxHeight + 4, kPanel);
        d->SetFontStyle(1);
        d->DrawTextBoxW(kBoxX, kBoxY, static_cast<int>(kBoxWidth), static_cast<int>(kBoxHeight),
                        L"■ 自动换行的文本框：中文按字节数折行，双字节字符不会被拆开，每行居中对齐。",
                        12, 2, kBoxText, kCentre | kMiddle);
        d->SetFontStyle(0);
        const D3DCOLOR saved[3] = {d->SetTextColor(7, kRichRed), d->SetTextColor(8, kRichGreen),
                                   d->SetTextColor(9, kRichBlue)};
        d->DrawRichTextBoxW(kBoxX, kRichY, static_cast<int>(kBoxWidth), 36,
                            L"~C7■红色 ~C8■绿色 ~F1~C9■黑体 rich~~text~F0 宋体", 12, 2, 0);
        for (int i = 0; i < 3; ++i)
            d->SetTextColor(7 + i, saved[i]);
        d->SetFontStyle(style);
    }
};

} // namespace

void SubmitTextItems(IVelumbraModule* module)
{
    module->SubmitRenderItem(new TextItem());
}

void AppendTextPixels(std::vector<ExpectedPixel>& pixels)
{
    const std::vector<ExpectedPixel> text = {
        {46, 477, kWhite, "text: 12-pixel bitmap face"},
        {46, 493, kCyan, "text: 12-pixel antialiased face"},
        {47, 511, kYellow, "text: 16-pixel bitmap face"},
        {47, 531, kOrange, "text: 20 pixels on the 16-pixel antialiased face"},
        {47, 555, kWhite, "outlined text: the text"},
        {40, 555, kOutline, "outlined text: its outline on the left"},
        {54, 555, kOutline, "outlined text: its outline on the right"},
        {256, 553, kGreen, "outlined face: the glyph"},
        {251, 553, kBlack, "outlined face: its black border"},
        // Two wrapped lines of 39 and 36 bytes, centred in the box, the block in its middle.
        {369, 493, kBoxText, "text box: first line, centred"},
        {366, 545, kRichRed, "rich text: colour 7"},
        {408, 545, kRichGreen, "rich text: colour 8"},
        {450, 545, kRichBlue, "rich text: colour 9 in the antialiased face"},
    };
    pixels.insert(pixels.end(), text.begin(), text.end());
}

} // namespace demo
