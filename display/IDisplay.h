/*
 * Declares the abstract table through which the display is driven: device life cycle, frames,
 * textures, drawing, text, clipping, render targets and listeners. Callers turn images into
 * texture handles and pass those to the draws, which wait in a queue until a flush. Queued clears,
 * target switches and host commands keep their place among the draws. During the replay the
 * batcher comes back, through DisplaySpriteLink, to the immediate Clear and SetRenderTarget.
 */
#pragma once
// The display as the host, the game modules and the rest of the module see it. Callers outside
// this library reach every operation by its position in the table, so the order below is fixed:
// never insert, remove or reorder an operation. There is no virtual destructor: the owner deletes
// the concrete display.
#include <windows.h>
#include <d3d9.h>
#include <cstdint>
#include <vector>

#include "IDisplayEventListener.h"
#include "IDisplayTypes.h"

// <windows.h> maps these names to their A/W forms; here they are operations of the display.
#ifdef DrawText
#undef DrawText
#endif
#ifdef LoadImage
#undef LoadImage
#endif

// The trailing numbers are zero-based table positions. Every operation has a name of its own
// because MSVC groups overloads in the table, which would break the declared order. That is also
// why the macros are undefined above: in a Unicode build DrawText would turn into DrawTextW and
// become an overload of slot 55.
class IDisplay {
public:
    // Device, sizes and the value kept for the host.
    virtual IDirect3DDevice9* GetDevice() = 0;                                         // 0
    virtual int SetUserValue(int value) = 0;                                           // 1
    virtual int GetUserValue() = 0;                                                    // 2
    virtual bool IsWindowed() = 0;                                                     // 3
    // The size comes back in 16 bits although SetDisplayMode takes ints, so no value above 65535
    // can be reported.
    virtual unsigned short GetWidth() = 0;                                             // 4
    virtual unsigned short GetHeight() = 0;                                            // 5

    // Window modes and the cursor.
    virtual int SetDisplayMode(bool windowed, int width, int height) = 0;              // 6
    virtual int GetRequestedSize(int* width, int* height) = 0;                         // 7
    // lParam is passed by pointer so that the position can be rewritten in place. Client-area
    // mouse messages pack x into the low word and y into the high word: (100, 50) is 0x00320064.
    virtual int TranslateMouseMessage(UINT message, WPARAM wParam, LPARAM* lParam) = 0; // 8
    virtual void GetCursorClientPos(POINT* point) = 0;                                 // 9
    virtual BOOL SetCursorClientPos(int x, int y) = 0;                                 // 10
    // Both coordinates are input and output, so pass copies if the original point is still needed.
    virtual void TransformPoint(int* x, int* y) = 0;                                   // 11
    virtual BOOL ClipCursorRect(RECT* rect) = 0;                                       // 12

    // Device life cycle and the frame.
    virtual HRESULT CreateFullscreen(HWND window, int width, int height) = 0;          // 13
    virtual HRESULT CreateWindowed(HWND window, int width, int height) = 0;            // 14
    virtual HRESULT OnWindowResized() = 0;                                             // 15
    virtual HRESULT Destroy() = 0;                                                     // 16
    virtual HRESULT NotImplemented() = 0;                                              // 17
    // The immediate form, which DisplaySpriteLink calls for the batcher. Code that needs a clear
    // to stay in order with queued draws uses QueueClear instead.
    virtual HRESULT Clear(D3DCOLOR color, DWORD flags) = 0;                            // 18
    virtual HRESULT QueueClear(D3DCOLOR color, DWORD flags) = 0;                       // 19
    // Direct3D 9 wants these calls in pairs: a second BeginScene without an EndScene between them
    // fails.
    virtual HRESULT BeginScene() = 0;                                                  // 20
    // With overlays set, listeners get OnBeginOverlay first and then OnDrawOverlay, both while the
    // scene is still open. OnEndScene follows the device's EndScene even if that failed.
    virtual HRESULT EndScene(bool overlays) = 0;                                       // 21
    // Belongs after EndScene. In Direct3D 9 this is also where a lost device commonly shows up, so
    // the result deserves a check.
    virtual HRESULT Present() = 0;                                                     // 22

    // Additional swap chains.
    virtual ISwapChain* CreateSwapChain(HWND window) = 0;                              // 23
    // ISwapChain is only forward-declared here, so a caller holding just this header cannot delete
    // a chain properly and has to hand it back.
    virtual bool DestroySwapChain(ISwapChain* chain) = 0;                              // 24

    // Takes the rectangle and the switch in one call; SetClipRect and EnableClip take them
    // separately. Depth bounds are ints, whereas the D3DVIEWPORT9 that the batcher receives stores
    // floats.
    virtual void SetClip(int x, int y, int width, int height, bool enable, int minZ,
                         int maxZ) = 0;                                                // 25
    virtual uint32_t GetCapsBits() = 0;                                                // 26

    // Textures of the global pool.
    virtual bool AddRefTexture(TextureHandle texture) = 0;                             // 27
    // The counterpart of AddRefTexture: an extra reference taken there has to be given back here.
    virtual int ReleaseTexture(TextureHandle texture) = 0;                             // 28
    virtual TextureHandle CreateTextureFromImage(RawImage* image) = 0;                 // 29
    virtual bool ReadTexture(TextureHandle texture, RawImage** image) = 0;             // 30
    virtual PixelFormat GetTextureFormat(TextureHandle texture) = 0;                   // 31
    // In Direct3D 9 render targets live in the default pool, and default-pool resources do not
    // survive a device reset. Holders of such handles learn of it through OnDeviceLost and can
    // create them again in OnDeviceReset.
    virtual TextureHandle CreateTexture(int width, int height, PixelFormat format,
                                        bool renderTarget, int pool) = 0;              // 32
    // Source first, destination second; both have the same type, so swapped arguments compile
    // without complaint.
    virtual bool CopyTexture(TextureHandle source, TextureHandle destination) = 0;     // 33
    virtual bool UpdateTexture(TextureHandle texture, int x, int y, RawImage* image) = 0; // 34
    // Direct3D keeps system-memory copies of managed resources, so eviction frees video memory
    // without invalidating them. Default-pool resources are unaffected.
    virtual HRESULT EvictManagedResources() = 0;                                       // 35
    // Hands the result back through out, while ConvertImageFormat works on two records that the
    // caller supplies.
    virtual bool ConvertImage(RawImage* source, RawImage** out, PixelFormat format,
                              bool* padded) = 0;                                       // 36
    // Returns nothing, so out is the only place where a caller can see the outcome.
    virtual void DecodeDXT5(RawImage* image, uint32_t** out) = 0;                      // 37
    virtual int GetTextureMemory() = 0;                                                // 38
    virtual bool ConvertImageFormat(RawImage* source, RawImage* destination) = 0;      // 39
    virtual int GetTextureWidth(TextureHandle texture) = 0;                            // 40
    virtual int GetTextureHeight(TextureHandle texture) = 0;                           // 41
    virtual int GetTextureSize(TextureHandle texture) = 0;                             // 42

    // Two-dimensional drawing, queued until the next flush.
    virtual void DrawImage(float x, float y, TextureHandle texture, DWORD flags,
                           D3DCOLOR color) = 0;                                        // 43
    // The source rectangle is an integer RECT, unlike the 0-to-1 floats of TextureRect.
    virtual void DrawImageRect(float x, float y, TextureHandle texture, const RECT* source,
                               DWORD flags, D3DCOLOR color, const float* texelOffset,
                               IShaderPath* program) = 0;                              // 44
    // The arrays arrive as bare pointers without lengths, so the caller must supply every value
    // that the quad needs.
    virtual void DrawTexturedQuad(const float* corners, TextureHandle texture,
                                  const float* textureRect, DWORD blend,
                                  const D3DCOLOR* colors, IShaderPath* program) = 0;   // 45
    // The vectors cross the library boundary by pointer. Caller and library must therefore be
    // built with the same standard library layout, including the iterator debugging level.
    virtual void DrawMultiTexturedQuad(const float* corners,
                                       const std::vector<TextureHandle>* textures,
                                       const std::vector<TextureRect>* textureRects,
                                       DWORD blend, IShaderPath* program) = 0;         // 46
    virtual void DrawQuadFan(const float* corners, TextureHandle texture,
                             const float* textureRect, DWORD blend, const D3DCOLOR* colors,
                             IShaderPath* program) = 0;                                // 47
    // One texture, blend value and program serve all the quads of the call; a change of any of
    // them needs another call.
    virtual void DrawTexturedQuads(int count, const float* corners, TextureHandle texture,
                                   DWORD blend, const D3DCOLOR* colors,
                                   IShaderPath* program) = 0;                          // 48
    virtual void DrawLine(float x0, float y0, float x1, float y1, D3DCOLOR color) = 0; // 49
    // Colours have a count of their own, so the two arrays need not be equally long.
    virtual void DrawPolygon(int pointCount, const float* points, int colorCount,
                             const D3DCOLOR* colors) = 0;                              // 50
    virtual void DrawPolygonSolid(int pointCount, const float* points, D3DCOLOR color) = 0; // 51
    virtual void FillRect(float x, float y, float width, float height, D3DCOLOR color) = 0; // 52
    virtual void DrawRect(float x, float y, float width, float height, D3DCOLOR color) = 0; // 53

    // Text in the bitmap fonts (GBK; the wide forms convert to the ANSI code page first).
    virtual void DrawText(float x, float y, const char* text, D3DCOLOR color, int size,
                          DWORD flags) = 0;                                            // 54
    // Because of the conversion, text matches the GBK fonts only where the ANSI code page is 936,
    // and characters outside that page do not survive it.
    virtual void DrawTextW(float x, float y, const wchar_t* text, D3DCOLOR color, int size,
                           DWORD flags) = 0;                                           // 55
    virtual void DrawTextBox(float x, float y, int width, int height, const char* text,
                             int size, int spacing, D3DCOLOR color, DWORD flags) = 0;  // 56
    virtual void DrawTextBoxW(float x, float y, int width, int height, const wchar_t* text,
                              int size, int spacing, D3DCOLOR color, DWORD flags) = 0; // 57
    virtual void DrawRichTextBox(float x, float y, int width, int height, const char* text,
                                 int size, int spacing, DWORD flags) = 0;              // 58
    virtual void DrawRichTextBoxW(float x, float y, int width, int height,
                                  const wchar_t* text, int size, int spacing,
                                  DWORD flags) = 0;                                    // 59
    // Only the pointer's Execute runs, and not before the replay, so the command must stay alive
    // until then. Its destructor is protected, which leaves deleting it to the host.
    virtual void QueueCommand(IDisplayCommand* command) = 0;                           // 60
    virtual D3DCOLOR SetTextColor(int index, D3DCOLOR color) = 0;                      // 61
    virtual int SetFontStyle(int style) = 0;                                           // 62
    // No buffer size is passed, so out must be large enough beforehand. As long as characters are
    // only removed, strlen(in) + 1 bytes suffice.
    virtual void StripMarkup(const char* in, char* out) = 0;                           // 63
    virtual void StripMarkupW(const wchar_t* in, wchar_t* out) = 0;                    // 64
    virtual int MeasureText(const char* text, int size, int spacing, int* width,
                            int* height) = 0;                                          // 65
    virtual int WrapText(const char* text, int maxWidth, int size, int spacing) = 0;   // 66
    // Unlike slot 65 this form returns nothing; the size comes back through the pointers alone.
    virtual void MeasureTextW(const wchar_t* text, int size, int spacing, int* width,
                              int* height) = 0;                                        // 67
    virtual int WrapTextW(const wchar_t* text, int maxWidth, int size, int spacing) = 0; // 68
    virtual D3DCOLOR GetTextColor(int index) = 0;                                      // 69

    // Transform of the image draws, flush and filtering.
    virtual void SetOrigin(float x, float y) = 0;                                      // 70
    virtual void SetScale(float x, float y) = 0;                                       // 71
    // In degrees, not radians: a quarter turn is 90.
    virtual void SetRotation(float degrees) = 0;                                       // 72
    // Code that draws directly on the device from GetDevice must flush first, or draws queued
    // earlier will land on top of its own.
    virtual void Flush() = 0;                                                          // 73
    virtual bool SetLinearFilter(bool linear) = 0;                                     // 74

    // The stored clip rectangle and the clip stack.
    virtual void SetClipRect(int x, int y, int width, int height, int minZ, int maxZ) = 0; // 75
    virtual void GetClipRect(int* x, int* y, int* width, int* height, int* minZ,
                             int* maxZ) = 0;                                           // 76
    // Batcher commands snapshot the clip when they are queued, so a change affects later draws and
    // leaves those already waiting as they were.
    virtual void EnableClip(bool enable) = 0;                                          // 77
    virtual bool IsClipEnabled() = 0;                                                  // 78
    virtual void PushClip() = 0;                                                       // 79
    // Undoes one push, so pushes and pops have to balance, those of PushClipIntersect included.
    virtual void PopClip() = 0;                                                        // 80
    // Intersection can only narrow the area: under a clip of 0, 0, 100, 100, pushing 50, 50, 100,
    // 100 leaves 50, 50, 50, 50.
    virtual void PushClipIntersect(int x, int y, int width, int height, int minZ,
                                   int maxZ) = 0;                                      // 81
    virtual int GetDisplayKind() = 0;                                                  // 82

    // Render targets and read-back.
    virtual void QueueSetRenderTarget(TextureHandle target) = 0;                       // 83
    virtual TextureHandle GetRenderTarget() = 0;                                       // 84
    virtual int ReadBackRenderTarget(TextureHandle target, int unused0, int unused1,
                                     uint32_t* out, int n) = 0;                        // 85
    // Used by the replay through DisplaySpriteLink, which drops the returned handle.
    // QueueSetRenderTarget is the form for switching between queued draws.
    virtual TextureHandle SetRenderTarget(TextureHandle target) = 0;                   // 86
    virtual void BeginBoundsTracking() = 0;                                            // 87
    // The box covers vertices by the time they were queued, not by when they are replayed. The
    // result is not the caller's to free; copy it if it must outlast later calls.
    virtual const BoundsRect* EndBoundsTracking() = 0;                                 // 88

    // Suspension while a video plays, listeners, capture.
    virtual void Suspend() = 0;                                                        // 89
    virtual void Resume() = 0;                                                         // 90
    virtual bool IsSuspended() = 0;                                                    // 91
    // The listener list does not own its entries. A listener added from inside a notification is
    // first called at the next one.
    virtual void AddEventListener(IDisplayEventListener* listener) = 0;                // 92
    // Must happen before the listener is destroyed, since the list holds a bare pointer. Calling
    // it from inside a notification is allowed.
    virtual bool RemoveEventListener(IDisplayEventListener* listener) = 0;             // 93
    virtual bool CaptureBackBuffer(uint32_t** out) = 0;                                // 94
    virtual void DrawTriangles(int count, const float* points, D3DCOLOR color) = 0;    // 95

protected:
    // Protected, so that deleting through an IDisplay pointer does not compile, and non-virtual,
    // so that it takes no position in the table.
    ~IDisplay() = default;
};
