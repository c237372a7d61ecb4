/*
 * Stands in for the rendering interface so that code taking an IDisplay can run without a window
 * or graphics card. The overrides share no state and ignore their arguments, so they can be called
 * in any order and a setter has no effect on what its getter later answers. Those that return a
 * value do so with return {}, which value-initialises whatever the return type is. Results passed
 * back through pointers are not written, so a caller sees there whatever it stored beforehand.
 */
#pragma once
// A display for tests without a device: every operation answers an empty result (0, null,
// false, S_OK) and draws nothing. A test display derives from it and overrides only what the
// code under test calls.
#include <windows.h>
#include <d3d9.h>

#include <vector>

#include "display/IDisplay.h"

namespace testsupport {

// Each override must match its IDisplay signature, or the compiler rejects it. A pure virtual
// function added to IDisplay makes this class abstract, and tests that instantiate it stop
// compiling until an override is added here. A derived test display that needs memory, such as a
// setter its getter reflects, has to hold that state itself.
class NullDisplay : public IDisplay {
public:
    // Null even after CreateWindowed or CreateFullscreen has answered S_OK, so success there does
    // not mean that a device exists.
    IDirect3DDevice9* GetDevice() override { return {}; }
    int SetUserValue(int) override { return {}; }
    int GetUserValue() override { return {}; }
    bool IsWindowed() override { return {}; }
    // Width and height are both 0, so code that divides by them or derives an aspect ratio needs a
    // display that overrides these two.
    unsigned short GetWidth() override { return {}; }
    unsigned short GetHeight() override { return {}; }
    int SetDisplayMode(bool, int, int) override { return {}; }
    int GetRequestedSize(int*, int*) override { return {}; }
    int TranslateMouseMessage(UINT, WPARAM, LPARAM*) override { return {}; }
    // The POINT keeps its old contents, and the void return gives the caller no sign of that.
    void GetCursorClientPos(POINT*) override {}
    BOOL SetCursorClientPos(int, int) override { return {}; }
    // Leaving both integers alone makes this an identity transform: a point (10, 20) is still (10,
    // 20) afterwards.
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
    // False comes back with the image pointer unwritten, so there is no image for the caller to
    // read or release.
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
    // The command is neither run nor deleted here, so a test that allocates one and expects its
    // effect must override this.
    void QueueCommand(IDisplayCommand*) override {}
    D3DCOLOR SetTextColor(int, D3DCOLOR) override { return {}; }
    int SetFontStyle(int) override { return {}; }
    // The destination buffer receives nothing, not even a terminator, so a caller that reads it
    // afterwards must have initialised it.
    void StripMarkup(const char*, char*) override {}
    void StripMarkupW(const wchar_t*, wchar_t*) override {}
    // Besides returning 0, this leaves both size outputs unwritten; layout code under test sees
    // its own initial values.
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
    // All six outputs keep their prior values, whatever SetClipRect was given.
    void GetClipRect(int*, int*, int*, int*, int*, int*) override {}
    void EnableClip(bool) override {}
    // Stays false even after EnableClip(true).
    bool IsClipEnabled() override { return {}; }
    void PushClip() override {}
    void PopClip() override {}
    void PushClipIntersect(int, int, int, int, int, int) override {}
    int GetDisplayKind() override { return {}; }
    void QueueSetRenderTarget(TextureHandle) override {}
    TextureHandle GetRenderTarget() override { return {}; }
    int ReadBackRenderTarget(TextureHandle, int, int, uint32_t*, int) override { return {}; }
    // Answers an empty handle whatever was set before, so code that saves the result to restore it
    // later passes that empty handle back.
    TextureHandle SetRenderTarget(TextureHandle) override { return {}; }
    void BeginBoundsTracking() override {}
    // Null means there are no bounds to read, even straight after BeginBoundsTracking.
    const BoundsRect* EndBoundsTracking() override { return {}; }
    void Suspend() override {}
    void Resume() override {}
    bool IsSuspended() override { return {}; }
    // The listener is not stored, so no event reaches it, and RemoveEventListener answers false
    // even for one that was just added.
    void AddEventListener(IDisplayEventListener*) override {}
    bool RemoveEventListener(IDisplayEventListener*) override { return {}; }
    bool CaptureBackBuffer(uint32_t**) override { return {}; }
    void DrawTriangles(int, const float*, D3DCOLOR) override {}
    HRESULT BeginScene() override { return {}; }
    HRESULT EndScene(bool) override { return {}; }
    // Where the DrawText macro of windows.h is in force, this name expands to DrawTextA or
    // DrawTextW. In the second case it becomes an overload of the next function, told apart by
    // const char* against const wchar_t*. The base class must see the same macro state for
    // override to match.
    void DrawText(float, float, const char*, D3DCOLOR, int, DWORD) override {}
    void DrawTextW(float, float, const wchar_t*, D3DCOLOR, int, DWORD) override {}
    void FillRect(float, float, float, float, D3DCOLOR) override {}
};

} // namespace testsupport
