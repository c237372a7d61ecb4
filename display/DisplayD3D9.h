#pragma once
// The Direct3D 9 display: the one implementation of IDisplay. It owns the device, the batcher
// and the additional swap chains; textures live in the global pool (TextureManager()).
//
// The implementation is split along its design, in device/:
//   DisplayD3D9Device.cpp      creation, reset and loss, recovery, viewport, destruction
//   DisplayD3D9Scene.cpp       scene begin, end and present, clears, suspension, listeners
//   DisplayD3D9Targets.cpp     clip rectangle and stack, render targets, read-back, capture
//   DisplayD3D9Textures.cpp    the texture slots (thin forwards to the pool) and image slots
//   DisplayD3D9Window.cpp      window modes, back-buffer resizing, cursor operations
//   DisplayD3D9Draw2D.cpp      the two-dimensional draws, their transform state, flush, filter
//   DisplayD3D9ImageSse.cpp    the whole-image draws on processors with SSE
//   DisplayD3D9SwapChains.cpp  the additional swap chains
//   DisplayD3D9Text.cpp        the text slots and the five bitmap fonts
// What it drives lives beside it: textures/ (the pool), image/ (raw images), sprites/ (the
// batcher), text/ (fonts and glyphs), video/ (the video player).
#include <windows.h>
#include <d3d9.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "display/device/ClipState.h"
#include "display/device/DisplayListenerList.h"
#include "display/sprites/SpriteRender.h"
#include "display/text/XFontD3D.h"
#include "IDisplay.h"

class CD3DSwapChain;
class CD3DTexture;

class CDisplayD3D9 final : public IDisplay {
public:
    CDisplayD3D9();
    ~CDisplayD3D9();
    CDisplayD3D9(const CDisplayD3D9&) = delete;
    CDisplayD3D9& operator=(const CDisplayD3D9&) = delete;

    // --- IDisplay ------------------------------------------------------------------------------
    IDirect3DDevice9* GetDevice() override;
    int SetUserValue(int value) override;
    int GetUserValue() override;
    bool IsWindowed() override;
    unsigned short GetWidth() override;
    unsigned short GetHeight() override;
    int SetDisplayMode(bool windowed, int width, int height) override;
    int GetRequestedSize(int* width, int* height) override;
    int TranslateMouseMessage(UINT message, WPARAM wParam, LPARAM* lParam) override;
    void GetCursorClientPos(POINT* point) override;
    BOOL SetCursorClientPos(int x, int y) override;
    void TransformPoint(int* x, int* y) override;
    BOOL ClipCursorRect(RECT* rect) override;
    HRESULT CreateFullscreen(HWND window, int width, int height) override;
    HRESULT CreateWindowed(HWND window, int width, int height) override;
    HRESULT OnWindowResized() override;
    HRESULT Destroy() override;
    HRESULT NotImplemented() override;
    HRESULT Clear(D3DCOLOR color, DWORD flags) override;
    HRESULT QueueClear(D3DCOLOR color, DWORD flags) override;
    HRESULT BeginScene() override;
    HRESULT EndScene(bool overlays) override;
    HRESULT Present() override;
    ISwapChain* CreateSwapChain(HWND window) override;
    bool DestroySwapChain(ISwapChain* chain) override;
    void SetClip(int x, int y, int width, int height, bool enable, int minZ, int maxZ) override;
    uint32_t GetCapsBits() override;
    bool AddRefTexture(TextureHandle texture) override;
    int ReleaseTexture(TextureHandle texture) override;
    TextureHandle CreateTextureFromImage(RawImage* image) override;
    bool ReadTexture(TextureHandle texture, RawImage** image) override;
    PixelFormat GetTextureFormat(TextureHandle texture) override;
    TextureHandle CreateTexture(int width, int height, PixelFormat format, bool renderTarget,
                                int pool) override;
    bool CopyTexture(TextureHandle source, TextureHandle destination) override;
    bool UpdateTexture(TextureHandle texture, int x, int y, RawImage* image) override;
    HRESULT EvictManagedResources() override;
    bool ConvertImage(RawImage* source, RawImage** out, PixelFormat format,
                      bool* padded) override;
    void DecodeDXT5(RawImage* image, uint32_t** out) override;
    int GetTextureMemory() override;
    bool ConvertImageFormat(RawImage* source, RawImage* destination) override;
    int GetTextureWidth(TextureHandle texture) override;
    int GetTextureHeight(TextureHandle texture) override;
    int GetTextureSize(TextureHandle texture) override;
    void DrawImage(float x, float y, TextureHandle texture, DWORD flags, D3DCOLOR color) override;
    void DrawImageRect(float x, float y, TextureHandle texture, const RECT* source, DWORD flags,
                       D3DCOLOR color, const float* texelOffset, IShaderPath* program) override;
    void DrawTexturedQuad(const float* corners, TextureHandle texture, const float* textureRect,
                          DWORD blend, const D3DCOLOR* colors, IShaderPath* program) override;
    void DrawMultiTexturedQuad(const float* corners, const std::vector<TextureHandle>* textures,
                               const std::vector<TextureRect>* textureRects, DWORD blend,
                               IShaderPath* program) override;
    void DrawQuadFan(const float* corners, TextureHandle texture, const float* textureRect,
                     DWORD blend, const D3DCOLOR* colors, IShaderPath* program) override;
    void DrawTexturedQuads(int count, const float* corners, TextureHandle texture, DWORD blend,
                           const D3DCOLOR* colors, IShaderPath* program) override;
    void DrawLine(float x0, float y0, float x1, float y1, D3DCOLOR color) override;
    void DrawPolygon(int pointCount, const float* points, int colorCount,
                     const D3DCOLOR* colors) override;
    void DrawPolygonSolid(int pointCount, const float* points, D3DCOLOR color) override;
    void FillRect(float x, float y, float width, float height, D3DCOLOR color) override;
    void DrawRect(float x, float y, float width, float height, D3DCOLOR color) override;
    void DrawText(float x, float y, const char* text, D3DCOLOR color, int size,
                  DWORD flags) override;
    void DrawTextW(float x, float y, const wchar_t* text, D3DCOLOR color, int size,
                   DWORD flags) override;
    void DrawTextBox(float x, float y, int width, int height, const char* text, int size,
                     int spacing, D3DCOLOR color, DWORD flags) override;
    void DrawTextBoxW(float x, float y, int width, int height, const wchar_t* text, int size,
                      int spacing, D3DCOLOR color, DWORD flags) override;
    void DrawRichTextBox(float x, float y, int width, int height, const char* text, int size,
                         int spacing, DWORD flags) override;
    void DrawRichTextBoxW(float x, float y, int width, int height, const wchar_t* text, int size,
                          int spacing, DWORD flags) override;
    void QueueCommand(IDisplayCommand* command) override;
    D3DCOLOR SetTextColor(int index, D3DCOLOR color) override;
    int SetFontStyle(int style) override;
    void StripMarkup(const char* in, char* out) override;
    void StripMarkupW(const wchar_t* in, wchar_t* out) override;
    int MeasureText(const char* text, int size, int spacing, int* width, int* height) override;
    int WrapText(const char* text, int maxWidth, int size, int spacing) override;
    void MeasureTextW(const wchar_t* text, int size, int spacing, int* width,
                      int* height) override;
    int WrapTextW(const wchar_t* text, int maxWidth, int size, int spacing) override;
    D3DCOLOR GetTextColor(int index) override;
    void SetOrigin(float x, float y) override;
    void SetScale(float x, float y) override;
    void SetRotation(float degrees) override;
    void Flush() override;
    bool SetLinearFilter(bool linear) override;
    void SetClipRect(int x, int y, int width, int height, int minZ, int maxZ) override;
    void GetClipRect(int* x, int* y, int* width, int* height, int* minZ, int* maxZ) override;
    void EnableClip(bool enable) override;
    bool IsClipEnabled() override;
    void PushClip() override;
    void PopClip() override;
    void PushClipIntersect(int x, int y, int width, int height, int minZ, int maxZ) override;
    int GetDisplayKind() override;
    void QueueSetRenderTarget(TextureHandle target) override;
    TextureHandle GetRenderTarget() override;
    int ReadBackRenderTarget(TextureHandle target, int unused0, int unused1, uint32_t* out,
                             int n) override;
    TextureHandle SetRenderTarget(TextureHandle target) override;
    void BeginBoundsTracking() override;
    const BoundsRect* EndBoundsTracking() override;
    void Suspend() override;
    void Resume() override;
    bool IsSuspended() override;
    void AddEventListener(IDisplayEventListener* listener) override;
    bool RemoveEventListener(IDisplayEventListener* listener) override;
    bool CaptureBackBuffer(uint32_t** out) override;
    void DrawTriangles(int count, const float* points, D3DCOLOR color) override;

    // --- slots of the display itself, after the interface's ------------------------------------
    virtual void DrawTextOutlined(float x, float y, const char* text, D3DCOLOR outlineColor,
                                  D3DCOLOR color, int size, DWORD flags);               // 96
    virtual void DrawTextOutlinedW(float x, float y, const wchar_t* text,
                                   D3DCOLOR outlineColor, D3DCOLOR color, int size,
                                   DWORD flags);                                        // 97

    // --- for the module, the batcher, the pool and the swap chains ------------------------------
    // Sets the viewport and the matching pixel projection (c0-c3 of the vertex programs). A
    // rectangle that reaches past the bound texture target keeps the whole target as the
    // device's viewport, so the rectangle's projection is stretched over the target.
    void ApplyViewport(const D3DVIEWPORT9* viewport);
    // Back buffer from the window's client area; growToSwapChains keeps it at least as large
    // as every additional swap chain.
    HRESULT ResizeBackBuffer(HWND window, bool growToSwapChains);
    void SetClearColor(D3DCOLOR color) { m_dwClearColor = color; }
    D3DCOLOR GetClearColor() const { return m_dwClearColor; }
    int GetColorDepth() const { return m_nColorDepth; }
    const D3DPRESENT_PARAMETERS& GetPresentParams() const { return m_PresentParams; }
    const D3DVIEWPORT9& GetClipViewport() const { return m_ClipViewport; }
    bool IsDeviceLost() const { return m_bDeviceLost; }
    // The last reset failed: the next BeginScene resets again before anything is drawn.
    bool IsResetPending() const { return m_bResetPending; }
    SpriteRender* GetSpriteRender() const { return m_pSpriteRender.get(); }
    void GetClipState(ClipState* out);
    // The glyph quads of the bitmap fonts: quadCount quads of one texture, blend word 0, no
    // program.
    void QueueTexturedVertices(IDirect3DTexture9* texture, int quadCount,
                               const SpriteVertex* vertices);
    // The corner colours of the quad draws that take a colour array (none: opaque white),
    // premultiplied for family 0x40 and turned into the grey weights for blend mode 3.
    static void PrepareVertexColors(int count, D3DCOLOR* out, const D3DCOLOR* in, DWORD blend);
    // The surfaces of the swap chain that renders, bound by SetRenderTarget(0) while
    // s_bSwapChainActive is set.
    void SetSwapChainTarget(IDirect3DSurface9* backBuffer, IDirect3DSurface9* depth, int width,
                            int height);
    // A chain that stops rendering: when these are the surfaces SetRenderTarget(0) binds, they
    // are forgotten; when the chain's surface is still bound on the device, what target 0 means
    // now (the main back buffer, or another chain that renders) replaces it.
    void ReleaseSwapChainTarget(IDirect3DSurface9* backBuffer);
    // Chains whose render bracket ended under them (a device reset, a resize or restore inside
    // it): what was drawn after that landed elsewhere, which their EndRender and SaveScreenshot
    // report until they begin again. The chain's own record has no room for it.
    void MarkBracketCut(const CD3DSwapChain* chain);
    bool IsBracketCut(const CD3DSwapChain* chain) const;
    void ClearBracketCut(const CD3DSwapChain* chain);

    // Colour of the clear made at every change of render target; the module reads and writes
    // it directly.
    D3DCOLOR m_dwClearColor = 0xFF000000;

    // Module-wide: one display exists. The pool and the images use the device directly.
    static IDirect3D9* s_pD3D;
    static IDirect3DDevice9* s_pDevice;
    // Entries 0-5: the adapter takes A1R5G5B5, A4R4G4B4, A8R8G8B8, DXT1, DXT3, DXT5 textures.
    static bool s_bFormatSupported[8];
    static bool s_bSwapChainActive;
    static unsigned s_nSwapChainMaxWidth;
    static unsigned s_nSwapChainMaxHeight;
    static RECT s_SavedWindowRect;
    static uint32_t s_dwSavedWindowStyle;

private:
    // Device life cycle.
    HRESULT Create(HWND window, int width, int height, int colorDepth, bool windowed);
    HRESULT ResetDevice();
    void OnLostDevice();
    void OnResetDevice();
    HRESULT CheckDevice();
    void ReleaseAll();
    void ApplyDefaultStates();
    void CheckFormatSupport(D3DFORMAT adapterFormat);
    bool SupportsD24S8(D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat) const;
    void RebuildWindowedPresentParams(const D3DDISPLAYMODE& mode);
    void ReleaseSwapChainObjects();
    void RestoreSwapChains();
    void DeleteSwapChains();
    void ReleaseDefaultSurfaces();
    void AcquireDefaultSurfaces();
    // The back buffer's depth-stencil surface is at least width x height.
    bool DepthStencilCovers(UINT width, UINT height) const;
    // The size of the surface bound as render target 0 when it is a texture's (not a back
    // buffer).
    bool GetBoundTextureTargetSize(UINT* width, UINT* height) const;
    bool HasBoundDepthStencil() const;
    bool HasDepthStencil() const { return m_PresentParams.EnableAutoDepthStencil != FALSE; }
    // The five fonts, made at every device creation and released when the device goes.
    void CreateFonts();
    void ReleaseFonts();
    // The font of a text size and flags under the current style, and the scale its pen
    // advances by; null for a style that has no font.
    XFontD3D* ChooseFont(int size, DWORD flags, float* scale);
    // After every write of m_ClipViewport: the batcher's quick joins rely on being told.
    void ClipViewportChanged();
    // The image draws on processors with SSE, where the whole image's edges and quad are
    // computed and written in SSE registers: DrawImage without the transform flags (the draw
    // of one call per sprite; DrawImage chooses the way), and the whole image at (x, y),
    // neither rotated nor scaled.
    void DrawImageSse(float x, float y, TextureHandle texture, DWORD flags, D3DCOLOR color);
    void DrawImagePlain(float x, float y, TextureHandle texture, DWORD flags, D3DCOLOR color);
    void QueueWholeImageSse(const CD3DTexture& texture, float x, float y, DWORD flags,
                            D3DCOLOR color, IShaderPath* program);

    static constexpr int kGlyphCacheSize = 512;

    int m_nUserValue = 0;
    bool m_bWindowed = false;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nColorDepth = 32;
    int m_nRequestedWidth = 1024;
    int m_nRequestedHeight = 768;
    HWND m_hWnd = nullptr;
    D3DVIEWPORT9 m_ClipViewport = {};
    D3DPRESENT_PARAMETERS m_PresentParams = {};
    TextureHandle m_hRenderTarget = 0;
    TextureHandle m_hAppliedRenderTarget = 0;
    IDirect3DSurface9* m_pBackBuffer = nullptr;
    IDirect3DSurface9* m_pDepthStencil = nullptr;
    IDirect3DSurface9* m_pChainBackBuffer = nullptr;
    IDirect3DSurface9* m_pChainDepthStencil = nullptr;
    IDirect3DTexture9* m_pReadBackTexture = nullptr;
    int m_nChainWidth = 0;
    int m_nChainHeight = 0;
    std::vector<CD3DSwapChain*> m_SwapChains;
    std::vector<const CD3DSwapChain*> m_CutBrackets;
    bool m_bLinearFilter = false;
    bool m_bDeviceLost = false;
    bool m_bResetPending = false;
    uint32_t m_dwCapsBits = 0;
    std::unique_ptr<SpriteRender> m_pSpriteRender;
    int m_nFontStyle = 0;
    D3DCOLOR m_TextColors[100];
    XFontD3D m_SmallFonts[3];   // 12-pixel faces of styles 0 and 1, and style 0 outlined
    XFontD3D m_LargeFonts[2];   // 16-pixel faces of styles 0 and 1
    float m_fOriginX = 0.0f;
    float m_fOriginY = 0.0f;
    float m_fScaleX = 0.0f;
    float m_fScaleY = 0.0f;
    float m_fRotation = 0.0f;
    bool m_bClipEnabled = true;
    std::deque<ClipState> m_ClipStack;
    bool m_bSuspended = false;
    DisplayListenerList m_Listeners;
};
