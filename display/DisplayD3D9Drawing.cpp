// Slots built with their own subsystems: additional swap chains, the two-dimensional draws and
// the text. Until each arrives its slot gives the empty result that fits it; the transform
// state, the flush, the filter and queued commands already work.
#include "DisplayD3D9.h"

// --- additional swap chains -------------------------------------------------------------------

ISwapChain* CDisplayD3D9::CreateSwapChain(HWND) { return nullptr; }          // swap chains
bool CDisplayD3D9::DestroySwapChain(ISwapChain*) { return false; }           // swap chains

// --- two-dimensional drawing ------------------------------------------------------------------

void CDisplayD3D9::DrawImage(float, float, TextureHandle, DWORD, D3DCOLOR) {}  // 2D drawing
void CDisplayD3D9::DrawImageRect(float, float, TextureHandle, const RECT*, DWORD, D3DCOLOR,
                                 const float*, IShaderPath*) {}                // 2D drawing
void CDisplayD3D9::DrawTexturedQuad(const float*, TextureHandle, const float*, DWORD,
                                    const D3DCOLOR*, IShaderPath*) {}          // 2D drawing
void CDisplayD3D9::DrawMultiTexturedQuad(const float*, const std::vector<TextureHandle>*,
                                         const std::vector<TextureRect>*, DWORD,
                                         IShaderPath*) {}                      // 2D drawing
void CDisplayD3D9::DrawQuadFan(const float*, TextureHandle, const float*, DWORD,
                               const D3DCOLOR*, IShaderPath*) {}               // 2D drawing
void CDisplayD3D9::DrawTexturedQuads(int, const float*, TextureHandle, DWORD, const D3DCOLOR*,
                                     IShaderPath*) {}                          // 2D drawing
void CDisplayD3D9::DrawLine(float, float, float, float, D3DCOLOR) {}          // 2D drawing
void CDisplayD3D9::DrawPolygon(int, const float*, int, const D3DCOLOR*) {}    // 2D drawing
void CDisplayD3D9::DrawPolygonSolid(int, const float*, D3DCOLOR) {}           // 2D drawing
void CDisplayD3D9::FillRect(float, float, float, float, D3DCOLOR) {}          // 2D drawing
void CDisplayD3D9::DrawRect(float, float, float, float, D3DCOLOR) {}          // 2D drawing
void CDisplayD3D9::DrawTriangles(int, const float*, D3DCOLOR) {}              // 2D drawing

void CDisplayD3D9::QueueCommand(IDisplayCommand* command)
{
    if (command)
        m_pSpriteRender->QueueCallback(command);
}

void CDisplayD3D9::SetOrigin(float x, float y)
{
    m_fOriginX = x;
    m_fOriginY = y;
}

void CDisplayD3D9::SetScale(float x, float y)
{
    m_fScaleX = x;
    m_fScaleY = y;
}

void CDisplayD3D9::SetRotation(float degrees) { m_fRotation = degrees * 0.017453292f; }

void CDisplayD3D9::Flush() { m_pSpriteRender->Flush(); }

bool CDisplayD3D9::SetLinearFilter(bool linear)
{
    const bool previous = m_bLinearFilter;
    if (linear == previous)
        return previous;
    m_bLinearFilter = linear;
    if (s_pDevice) {
        const DWORD filter = linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        for (DWORD sampler = 0; sampler < 3; ++sampler) {
            s_pDevice->SetSamplerState(sampler, D3DSAMP_MINFILTER, filter);
            s_pDevice->SetSamplerState(sampler, D3DSAMP_MAGFILTER, filter);
        }
    }
    return previous;
}

// --- text -------------------------------------------------------------------------------------

void CDisplayD3D9::DrawText(float, float, const char*, D3DCOLOR, int, DWORD) {}      // text
void CDisplayD3D9::DrawTextW(float, float, const wchar_t*, D3DCOLOR, int, DWORD) {}  // text
void CDisplayD3D9::DrawTextBox(float, float, int, int, const char*, int, int, D3DCOLOR,
                               DWORD) {}                                             // text
void CDisplayD3D9::DrawTextBoxW(float, float, int, int, const wchar_t*, int, int, D3DCOLOR,
                                DWORD) {}                                            // text
void CDisplayD3D9::DrawRichTextBox(float, float, int, int, const char*, int, int, DWORD) {}
void CDisplayD3D9::DrawRichTextBoxW(float, float, int, int, const wchar_t*, int, int, DWORD) {}
D3DCOLOR CDisplayD3D9::SetTextColor(int, D3DCOLOR) { return 0; }                     // text
int CDisplayD3D9::SetFontStyle(int) { return 0; }                                    // text
void CDisplayD3D9::StripMarkup(const char*, char*) {}                                // text
void CDisplayD3D9::StripMarkupW(const wchar_t*, wchar_t*) {}                         // text
int CDisplayD3D9::MeasureText(const char*, int, int, int*, int*) { return 0; }       // text
int CDisplayD3D9::WrapText(const char*, int, int, int) { return 0; }                 // text
void CDisplayD3D9::MeasureTextW(const wchar_t*, int, int, int*, int*) {}             // text
int CDisplayD3D9::WrapTextW(const wchar_t*, int, int, int) { return 0; }             // text
D3DCOLOR CDisplayD3D9::GetTextColor(int) { return 0; }                               // text
void CDisplayD3D9::DrawTextOutlined(float, float, const char*, D3DCOLOR, D3DCOLOR, int,
                                    DWORD) {}                                        // text
void CDisplayD3D9::DrawTextOutlinedW(float, float, const wchar_t*, D3DCOLOR, D3DCOLOR, int,
                                     DWORD) {}                                       // text
