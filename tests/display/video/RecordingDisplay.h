/*
 * Keeps a suspended flag and a log of letters, and answers the rest of the display interface with
 * inert stubs. Suspend and Resume write both members, IsSuspended reads the flag, and Calls reads
 * the log, so a test can check the final state and the path that led to it. The stubs touch
 * neither member, so drawing, texture or clip calls leave no trace. Their results are fixed:
 * HRESULT methods fail with E_NOTIMPL, pointers are null, and other values are false or
 * value-initialised. No setup call is needed before use, and the log is never cleared, so it
 * covers the object's whole life.
 */
#pragma once
// A display that only records what the player asks of it: suspension and its calls.
#include <string>

#include "display/IDisplay.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// The unused-parameter warning is off around this class because the stubs name parameters they
// never read; the pop at the end restores the setting for whoever includes this header. A pure
// virtual added to the interface needs a stub here too, or the class becomes abstract and can't be
// created.
class RecordingDisplay final : public IDisplay {
public:
    // The flag is set, not counted, so calls don't nest: Suspend, Suspend, Resume ends with
    // IsSuspended false while the log reads "SSR". A test that cares about balanced or repeated
    // calls has to compare the log, as the flag alone can't show them.
    void Suspend() override
    {
        m_suspended = true;
        m_calls += 'S';
    }
    // Logged even when the display was not suspended, so a surplus Resume shows up as an extra 'R'
    // although the flag stays false.
    void Resume() override
    {
        m_suspended = false;
        m_calls += 'R';
    }
    // Starts out false and follows only the last of Suspend and Resume.
    bool IsSuspended() override { return m_suspended; }
    // 'S' for every Suspend, 'R' for every Resume, in order.
    const std::string& Calls() const { return m_calls; }

    // Null, so code under test that reaches for the device has to cope without one.
    IDirect3DDevice9* GetDevice() override { return nullptr; }
    int SetUserValue(int value) override { return {}; }
    int GetUserValue() override { return {}; }
    bool IsWindowed() override { return false; }
    unsigned short GetWidth() override { return {}; }
    unsigned short GetHeight() override { return {}; }
    int SetDisplayMode(bool windowed, int width, int height) override { return {}; }
    // The output pointers are not written here or in the other stubs that take them. A caller must
    // set its variables beforehand, or it reads whatever they held.
    int GetRequestedSize(int* width, int* height) override { return {}; }
    int TranslateMouseMessage(UINT message, WPARAM wParam, LPARAM* lParam) override { return {}; }
    void GetCursorClientPos(POINT* point) override {}
    BOOL SetCursorClientPos(int x, int y) override { return {}; }
    // Leaves the point as it came in, which acts as an identity transform.
    void TransformPoint(int* x, int* y) override {}
    BOOL ClipCursorRect(RECT* rect) override { return {}; }
    // E_NOTIMPL is a failure code, so a caller that tests with FAILED sees creation, clearing,
    // scenes and Present all fail. Code that needs one of them to succeed can't be driven through
    // this class.
    HRESULT CreateFullscreen(HWND window, int width, int height) override { return E_NOTIMPL; }
    HRESULT CreateWindowed(HWND window, int width, int height) override { return E_NOTIMPL; }
    HRESULT OnWindowResized() override { return E_NOTIMPL; }
    HRESULT Destroy() override { return E_NOTIMPL; }
    HRESULT NotImplemented() override { return E_NOTIMPL; }
    HRESULT Clear(D3DCOLOR color, DWORD flags) override { return E_NOTIMPL; }
    HRESULT QueueClear(D3DCOLOR color, DWORD flags) override { return E_NOTIMPL; }
    HRESULT BeginScene() override { return E_NOTIMPL; }
    HRESULT EndScene(bool overlays) override { return E_NOTIMPL; }
    HRESULT Present() override { return E_NOTIMPL; }
    // No chain is made, and DestroySwapChain answers false to match.
    ISwapChain* CreateSwapChain(HWND window) override { return nullptr; }
    bool DestroySwapChain(ISwapChain* chain) override { return false; }
    void SetClip(int x, int y, int width, int height, bool enable, int minZ, int maxZ) override {}
    uint32_t GetCapsBits() override { return {}; }
    bool AddRefTexture(TextureHandle texture) override { return false; }
    int ReleaseTexture(TextureHandle texture) override { return {}; }
    // Gives a value-initialised handle and leaves the image alone. No texture exists behind it, so
    // the size queries give 0 and the copy and update calls report false.
    TextureHandle CreateTextureFromImage(RawImage* image) override { return {}; }
    bool ReadTexture(TextureHandle texture, RawImage** image) override { return false; }
    PixelFormat GetTextureFormat(TextureHandle texture) override { return {}; }
    TextureHandle CreateTexture(int width, int height, PixelFormat format, bool renderTarget, int pool) override { return {}; }
    bool CopyTexture(TextureHandle source, TextureHandle destination) override { return false; }
    bool UpdateTexture(TextureHandle texture, int x, int y, RawImage* image) override { return false; }
    HRESULT EvictManagedResources() override { return E_NOTIMPL; }
    bool ConvertImage(RawImage* source, RawImage** out, PixelFormat format, bool* padded) override { return false; }
    void DecodeDXT5(RawImage* image, uint32_t** out) override {}
    int GetTextureMemory() override { return {}; }
    bool ConvertImageFormat(RawImage* source, RawImage* destination) override { return false; }
    int GetTextureWidth(TextureHandle texture) override { return {}; }
    int GetTextureHeight(TextureHandle texture) override { return {}; }
    int GetTextureSize(TextureHandle texture) override { return {}; }
    void DrawImage(float x, float y, TextureHandle texture, DWORD flags, D3DCOLOR color) override {}
    void DrawImageRect(float x, float y, TextureHandle texture, const RECT* source, DWORD flags, D3DCOLOR color, const float* texelOffset, IShaderPath* program) override {}
    void DrawTexturedQuad(const float* corners, TextureHandle texture, const float* textureRect, DWORD blend, const D3DCOLOR* colors, IShaderPath* program) override {}
    void DrawMultiTexturedQuad(const float* corners, const std::vector<TextureHandle>* textures, const std::vector<TextureRect>* textureRects, DWORD blend, IShaderPath* program) override {}
    void DrawQuadFan(const float* corners, TextureHandle texture, const float* textureRect, DWORD blend, const D3DCOLOR* colors, IShaderPath* program) override {}
    void DrawTexturedQuads(int count, const float* corners, TextureHandle texture, DWORD blend, const D3DCOLOR* colors, IShaderPath* program) override {}
    void DrawLine(float x0, float y0, float x1, float y1, D3DCOLOR color) override {}
    void DrawPolygon(int pointCount, const float* points, int colorCount, const D3DCOLOR* colors) override {}
    void DrawPolygonSolid(int pointCount, const float* points, D3DCOLOR color) override {}
    void FillRect(float x, float y, float width, float height, D3DCOLOR color) override {}
    void DrawRect(float x, float y, float width, float height, D3DCOLOR color) override {}
    void DrawText(float x, float y, const char* text, D3DCOLOR color, int size, DWORD flags) override {}
    void DrawTextW(float x, float y, const wchar_t* text, D3DCOLOR color, int size, DWORD flags) override {}
    void DrawTextBox(float x, float y, int width, int height, const char* text, int size, int spacing, D3DCOLOR color, DWORD flags) override {}
    void DrawTextBoxW(float x, float y, int width, int height, const wchar_t* text, int size, int spacing, D3DCOLOR color, DWORD flags) override {}
    void DrawRichTextBox(float x, float y, int width, int height, const char* text, int size, int spacing, DWORD flags) override {}
    void DrawRichTextBoxW(float x, float y, int width, int height, const wchar_t* text, int size, int spacing, DWORD flags) override {}
    // The pointer is dropped: the command is neither run nor kept, and nothing here deletes it.
    void QueueCommand(IDisplayCommand* command) override {}
    D3DCOLOR SetTextColor(int index, D3DCOLOR color) override { return {}; }
    int SetFontStyle(int style) override { return {}; }
    // Writes nothing to the output buffer, not even a terminator, so the caller must not read it
    // as a string unless it was filled before.
    void StripMarkup(const char* in, char* out) override {}
    void StripMarkupW(const wchar_t* in, wchar_t* out) override {}
    int MeasureText(const char* text, int size, int spacing, int* width, int* height) override { return {}; }
    int WrapText(const char* text, int maxWidth, int size, int spacing) override { return {}; }
    void MeasureTextW(const wchar_t* text, int size, int spacing, int* width, int* height) override {}
    int WrapTextW(const wchar_t* text, int maxWidth, int size, int spacing) override { return {}; }
    D3DCOLOR GetTextColor(int index) override { return {}; }
    void SetOrigin(float x, float y) override {}
    void SetScale(float x, float y) override {}
    void SetRotation(float degrees) override {}
    void Flush() override {}
    bool SetLinearFilter(bool linear) override { return false; }
    void SetClipRect(int x, int y, int width, int height, int minZ, int maxZ) override {}
    void GetClipRect(int* x, int* y, int* width, int* height, int* minZ, int* maxZ) override {}
    void EnableClip(bool enable) override {}
    // Stays false even after EnableClip(true), because the clip calls store nothing. PushClip and
    // PopClip may be unbalanced here without any effect.
    bool IsClipEnabled() override { return false; }
    void PushClip() override {}
    void PopClip() override {}
    void PushClipIntersect(int x, int y, int width, int height, int minZ, int maxZ) override {}
    int GetDisplayKind() override { return {}; }
    void QueueSetRenderTarget(TextureHandle target) override {}
    TextureHandle GetRenderTarget() override { return {}; }
    int ReadBackRenderTarget(TextureHandle target, int unused0, int unused1, uint32_t* out, int n) override { return {}; }
    // The target is not remembered, so GetRenderTarget gives the same empty handle before and
    // after this call.
    TextureHandle SetRenderTarget(TextureHandle target) override { return {}; }
    void BeginBoundsTracking() override {}
    const BoundsRect* EndBoundsTracking() override { return nullptr; }
    // The listener is not stored and never gets an event, which is why RemoveEventListener finds
    // nothing to remove and returns false.
    void AddEventListener(IDisplayEventListener* listener) override {}
    bool RemoveEventListener(IDisplayEventListener* listener) override { return false; }
    bool CaptureBackBuffer(uint32_t** out) override { return false; }
    void DrawTriangles(int count, const float* points, D3DCOLOR color) override {}
private:
    // Needs no lock as long as the player and the test use the object from one thread.
    bool m_suspended = false;
    // Grows by one letter per call; Calls hands out a reference to it, so a reference held across
    // later calls sees them too.
    std::string m_calls;
};

#pragma GCC diagnostic pop
