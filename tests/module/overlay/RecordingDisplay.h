#pragma once
// A display that draws nothing: it records the scene brackets and the text and rectangle draws
// that the debug overlay makes, and answers every other operation with an empty result.
#include <windows.h>
#include <d3d9.h>

#include <functional>
#include <string>
#include <vector>

#include "display/IDisplay.h"

namespace overlaytest {

struct DisplayCall {
    std::string what;     // "BeginScene", "EndScene", "Text", "TextW" or "FillRect"
    float x = 0, y = 0, width = 0, height = 0;
    std::string text;     // Text: the narrow (GBK) text
    std::wstring wide;    // TextW: the wide text
    D3DCOLOR color = 0;
    int size = 0;
    DWORD flags = 0;
    bool overlays = false;   // EndScene
};

class RecordingDisplay final : public IDisplay {
public:
    HRESULT beginSceneResult = S_OK;
    std::vector<DisplayCall> calls;
    // Called from inside every text and rectangle draw, with the call just recorded: what the
    // overlay holds while it draws can be looked at there.
    std::function<void(const DisplayCall&)> whileDrawing;

    // The calls named `what`, in order.
    std::vector<DisplayCall> Calls(const std::string& what) const
    {
        std::vector<DisplayCall> out;
        for (const DisplayCall& call : calls)
            if (call.what == what)
                out.push_back(call);
        return out;
    }
    std::vector<std::string> Sequence() const
    {
        std::vector<std::string> out;
        for (const DisplayCall& call : calls)
            out.push_back(call.what);
        return out;
    }

    HRESULT BeginScene() override
    {
        Record("BeginScene");
        return beginSceneResult;
    }
    HRESULT EndScene(bool overlays) override
    {
        Record("EndScene").overlays = overlays;
        return S_OK;
    }
    void DrawText(float x, float y, const char* text, D3DCOLOR color, int size,
                  DWORD flags) override
    {
        DisplayCall& call = Record("Text", x, y, color, size, flags);
        call.text = text ? text : "(null)";
        Drawn(call);
    }
    void DrawTextW(float x, float y, const wchar_t* text, D3DCOLOR color, int size,
                   DWORD flags) override
    {
        DisplayCall& call = Record("TextW", x, y, color, size, flags);
        call.wide = text ? text : L"(null)";
        Drawn(call);
    }
    void FillRect(float x, float y, float width, float height, D3DCOLOR color) override
    {
        DisplayCall& call = Record("FillRect", x, y, color, 0, 0);
        call.width = width;
        call.height = height;
        Drawn(call);
    }

    // --- not used by the overlay ----------------------------------------------------------------
    IDirect3DDevice9* GetDevice() override { return {}; }
    int SetUserValue(int) override { return {}; }
    int GetUserValue() override { return {}; }
    bool IsWindowed() override { return {}; }
    unsigned short GetWidth() override { return {}; }
    unsigned short GetHeight() override { return {}; }
    int SetDisplayMode(bool, int, int) override { return {}; }
    int GetRequestedSize(int*, int*) override { return {}; }
    int TranslateMouseMessage(UINT, WPARAM, LPARAM*) override { return {}; }
    void GetCursorClientPos(POINT*) override {}
    BOOL SetCursorClientPos(int, int) override { return {}; }
    void TransformPoint(int*, int*) override {}
    BOOL ClipCursorRect(RECT*) override { return {}; }
    HRESULT CreateFullscreen(HWND, int, int) override { return {}; }
    HRESULT CreateWindowed(HWND, int, int) override { return {}; }
    HRESULT OnWindowResized() override { return {}; }
    HRESULT Destroy() override { return {}; }
    HRESULT NotImplemented() override { return {}; }
    HRESULT Clear(D3DCOLOR, DWORD) override { return {}; }
    HRESULT QueueClear(D3DCOLOR, DWORD) override { return {}; }
    HRESULT Present() override { return {}; }
    ISwapChain* CreateSwapChain(HWND) override { return {}; }
    bool DestroySwapChain(ISwapChain*) override { return {}; }
    void SetClip(int, int, int, int, bool, int, int) override {}
    uint32_t GetCapsBits() override { return {}; }
    bool AddRefTexture(TextureHandle) override { return {}; }
    int ReleaseTexture(TextureHandle) override { return {}; }
    TextureHandle CreateTextureFromImage(RawImage*) override { return {}; }
    bool ReadTexture(TextureHandle, RawImage**) override { return {}; }
    PixelFormat GetTextureFormat(TextureHandle) override { return {}; }
    TextureHandle CreateTexture(int, int, PixelFormat, bool, int) override { return {}; }
    bool CopyTexture(TextureHandle, TextureHandle) override { return {}; }
    bool UpdateTexture(TextureHandle, int, int, RawImage*) override { return {}; }
    HRESULT EvictManagedResources() override { return {}; }
    bool ConvertImage(RawImage*, RawImage**, PixelFormat, bool*) override { return {}; }
    void DecodeDXT5(RawImage*, uint32_t**) override {}
    int GetTextureMemory() override { return {}; }
    bool ConvertImageFormat(RawImage*, RawImage*) override { return {}; }
    int GetTextureWidth(TextureHandle) override { return {}; }
    int GetTextureHeight(TextureHandle) override { return {}; }
    int GetTextureSize(TextureHandle) override { return {}; }
    void DrawImage(float, float, TextureHandle, DWORD, D3DCOLOR) override {}
    void DrawImageRect(float, float, TextureHandle, const RECT*, DWORD, D3DCOLOR, const float*,
        IShaderPath*) override {}
    void DrawTexturedQuad(const float*, TextureHandle, const float*, DWORD, const D3DCOLOR*,
        IShaderPath*) override {}
    void DrawMultiTexturedQuad(const float*, const std::vector<TextureHandle>*,
        const std::vector<TextureRect>*, DWORD, IShaderPath*) override {}
    void DrawQuadFan(const float*, TextureHandle, const float*, DWORD, const D3DCOLOR*,
        IShaderPath*) override {}
    void DrawTexturedQuads(int, const float*, TextureHandle, DWORD, const D3DCOLOR*,
        IShaderPath*) override {}
    void DrawLine(float, float, float, float, D3DCOLOR) override {}
    void DrawPolygon(int, const float*, int, const D3DCOLOR*) override {}
    void DrawPolygonSolid(int, const float*, D3DCOLOR) override {}
    void DrawRect(float, float, float, float, D3DCOLOR) override {}
    void DrawTextBox(float, float, int, int, const char*, int, int, D3DCOLOR, DWORD) override {}
    void DrawTextBoxW(float, float, int, int, const wchar_t*, int, int, D3DCOLOR, DWORD) override {}
    void DrawRichTextBox(float, float, int, int, const char*, int, int, DWORD) override {}
    void DrawRichTextBoxW(float, float, int, int, const wchar_t*, int, int, DWORD) override {}
    void QueueCommand(IDisplayCommand*) override {}
    D3DCOLOR SetTextColor(int, D3DCOLOR) override { return {}; }
    int SetFontStyle(int) override { return {}; }
    void StripMarkup(const char*, char*) override {}
    void StripMarkupW(const wchar_t*, wchar_t*) override {}
    int MeasureText(const char*, int, int, int*, int*) override { return {}; }
    int WrapText(const char*, int, int, int) override { return {}; }
    void MeasureTextW(const wchar_t*, int, int, int*, int*) override {}
    int WrapTextW(const wchar_t*, int, int, int) override { return {}; }
    D3DCOLOR GetTextColor(int) override { return {}; }
    void SetOrigin(float, float) override {}
    void SetScale(float, float) override {}
    void SetRotation(float) override {}
    void Flush() override {}
    bool SetLinearFilter(bool) override { return {}; }
    void SetClipRect(int, int, int, int, int, int) override {}
    void GetClipRect(int*, int*, int*, int*, int*, int*) override {}
    void EnableClip(bool) override {}
    bool IsClipEnabled() override { return {}; }
    void PushClip() override {}
    void PopClip() override {}
    void PushClipIntersect(int, int, int, int, int, int) override {}
    int GetDisplayKind() override { return {}; }
    void QueueSetRenderTarget(TextureHandle) override {}
    TextureHandle GetRenderTarget() override { return {}; }
    int ReadBackRenderTarget(TextureHandle, int, int, uint32_t*, int) override { return {}; }
    TextureHandle SetRenderTarget(TextureHandle) override { return {}; }
    void BeginBoundsTracking() override {}
    const BoundsRect* EndBoundsTracking() override { return {}; }
    void Suspend() override {}
    void Resume() override {}
    bool IsSuspended() override { return {}; }
    void AddEventListener(IDisplayEventListener*) override {}
    bool RemoveEventListener(IDisplayEventListener*) override { return {}; }
    bool CaptureBackBuffer(uint32_t**) override { return {}; }
    void DrawTriangles(int, const float*, D3DCOLOR) override {}

private:
    void Drawn(const DisplayCall& call)
    {
        if (whileDrawing)
            whileDrawing(call);
    }
    DisplayCall& Record(const char* what, float x = 0, float y = 0, D3DCOLOR color = 0,
                        int size = 0, DWORD flags = 0)
    {
        DisplayCall call;
        call.what = what;
        call.x = x;
        call.y = y;
        call.color = color;
        call.size = size;
        call.flags = flags;
        calls.push_back(call);
        return calls.back();
    }
};

} // namespace overlaytest
