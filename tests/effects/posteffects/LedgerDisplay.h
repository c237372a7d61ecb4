#pragma once
// A display without a device that keeps a ledger of the textures an effect makes, copies and
// releases: every handle with its size, format, kind and pool, and whether it is still alive.
// It refuses what the test tells it to, and a device loss drops its default-pool textures the
// way the real display does before it tells its listeners.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "display/IDisplay.h"

namespace effecttest {

struct LedgerTexture {
    int width = 0;
    int height = 0;
    PixelFormat format = PIXEL_FORMAT_A8R8G8B8;
    bool renderTarget = false;
    int pool = 0;
    bool alive = true;
};

class LedgerDisplay final : public IDisplay {
public:
    unsigned short width = 800;
    unsigned short height = 600;
    // Answers true for a texture that the display refuses to make (CreateTexture gives 0).
    std::function<bool(const LedgerTexture&)> refuses;

    std::map<TextureHandle, LedgerTexture> textures;
    std::vector<TextureHandle> released;        // every ReleaseTexture, in order
    int badReleases = 0;                        // of handles that were not alive
    std::vector<std::pair<TextureHandle, TextureHandle>> copies;

    int Alive() const
    {
        int alive = 0;
        for (const auto& entry : textures)
            alive += entry.second.alive ? 1 : 0;
        return alive;
    }
    int AliveInPool(int pool) const
    {
        int alive = 0;
        for (const auto& entry : textures)
            alive += entry.second.alive && entry.second.pool == pool ? 1 : 0;
        return alive;
    }
    bool IsAlive(TextureHandle handle) const
    {
        auto it = textures.find(handle);
        return it != textures.end() && it->second.alive;
    }
    // The default-pool textures die with the device, before the listeners hear of the loss.
    void LoseDevice()
    {
        for (auto& entry : textures)
            if (entry.second.pool == 0)
                entry.second.alive = false;
    }

    TextureHandle CreateTexture(int w, int h, PixelFormat format, bool renderTarget,
                                int pool) override
    {
        LedgerTexture texture;
        texture.width = w;
        texture.height = h;
        texture.format = format;
        texture.renderTarget = renderTarget;
        texture.pool = pool;
        if (refuses && refuses(texture))
            return 0;
        const TextureHandle handle = ++m_lastHandle;
        textures[handle] = texture;
        return handle;
    }
    int ReleaseTexture(TextureHandle handle) override
    {
        released.push_back(handle);
        auto it = textures.find(handle);
        if (it == textures.end() || !it->second.alive) {
            ++badReleases;
            return 0;
        }
        it->second.alive = false;
        return 0;
    }
    bool CopyTexture(TextureHandle source, TextureHandle destination) override
    {
        copies.emplace_back(source, destination);
        return IsAlive(source) && IsAlive(destination);
    }
    int GetTextureWidth(TextureHandle handle) override
    {
        return IsAlive(handle) ? textures[handle].width : 0;
    }
    int GetTextureHeight(TextureHandle handle) override
    {
        return IsAlive(handle) ? textures[handle].height : 0;
    }
    unsigned short GetWidth() override { return width; }
    unsigned short GetHeight() override { return height; }

    // --- not used by the effect's targets ----------------------------------------------------
    IDirect3DDevice9* GetDevice() override { return {}; }
    int SetUserValue(int) override { return {}; }
    int GetUserValue() override { return {}; }
    bool IsWindowed() override { return {}; }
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
    HRESULT BeginScene() override { return {}; }
    HRESULT EndScene(bool) override { return {}; }
    HRESULT Present() override { return {}; }
    ISwapChain* CreateSwapChain(HWND) override { return {}; }
    bool DestroySwapChain(ISwapChain*) override { return {}; }
    void SetClip(int, int, int, int, bool, int, int) override {}
    uint32_t GetCapsBits() override { return {}; }
    bool AddRefTexture(TextureHandle) override { return {}; }
    TextureHandle CreateTextureFromImage(RawImage*) override { return {}; }
    bool ReadTexture(TextureHandle, RawImage**) override { return {}; }
    PixelFormat GetTextureFormat(TextureHandle) override { return {}; }
    bool UpdateTexture(TextureHandle, int, int, RawImage*) override { return {}; }
    HRESULT EvictManagedResources() override { return {}; }
    bool ConvertImage(RawImage*, RawImage**, PixelFormat, bool*) override { return {}; }
    void DecodeDXT5(RawImage*, uint32_t**) override {}
    int GetTextureMemory() override { return {}; }
    bool ConvertImageFormat(RawImage*, RawImage*) override { return {}; }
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
    void FillRect(float, float, float, float, D3DCOLOR) override {}
    void DrawRect(float, float, float, float, D3DCOLOR) override {}
    void DrawText(float, float, const char*, D3DCOLOR, int, DWORD) override {}
    void DrawTextW(float, float, const wchar_t*, D3DCOLOR, int, DWORD) override {}
    void DrawTextBox(float, float, int, int, const char*, int, int, D3DCOLOR, DWORD) override {}
    void DrawTextBoxW(float, float, int, int, const wchar_t*, int, int, D3DCOLOR,
                      DWORD) override {}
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
    TextureHandle m_lastHandle = 0;
};

} // namespace effecttest
