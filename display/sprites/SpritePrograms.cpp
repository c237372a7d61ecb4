/*
 * Turns the shader texts below into device shaders. A creation function picks the text through
 * ProgramText, which prefers a test override, assembles it, creates the shader and releases the
 * assembled code. Failure at either step comes back as null, and a shader that is returned belongs
 * to the caller.
 */
#include "SpritePrograms.h"

#include <cstring>

namespace {

// The position is built as x * c0 + y * c1 + z * c2 + w * c3, so the constants hold the columns of
// the projection for a column vector. Colour and the three coordinate sets pass through unchanged.
const char kVertexProgram[] =
    "vs_3_0 dcl_position v0 dcl_texcoord v1 dcl_texcoord1 v2 dcl_texcoord2 v3 dcl_color v4 "
    "dcl_position o0 dcl_texcoord o1 dcl_texcoord1 o2 dcl_texcoord2 o3 dcl_color o4 "
    "mul r0, c1, v0.y mad r0, v0.x, c0, r0 mad r0, v0.z, c2, r0 mad o0, v0.w, c3, r0 "
    "mov o1, v1 mov o2, v2 mov o3, v3 mov o4, v4";

const char kTextureTimesColor[] =
    "ps_3_0 dcl_texcoord v0.xy dcl_color v1 dcl_2d s0 texld r0, v0, s0 mul oC0, r0, v1";

// Indexed by the mode bits of a blend word, so the order is fixed. Modes 0 and 5 share one text.
const char* const kPixelPrograms[kBuiltinPixelProgramCount] = {
    // 0: texture x colour
    kTextureTimesColor,
    // 1: texture alone
    "ps_3_0 dcl_texcoord v0.xy dcl_2d s0 texld oC0, v0, s0",
    // 2: texture + colour
    "ps_3_0 dcl_texcoord v0.xy dcl_color v1 dcl_2d s0 texld r0, v0, s0 add oC0, r0, v1",
    // 3: grey
    "ps_3_0 def c0, 0.3, 0.59, 0.11, 0 dcl_texcoord v0.xy dcl_2d s0 texld r0, v0, s0 "
    "dp3 oC0.xyz, r0.xyz, c0.xyz mov oC0.w, r0.w",
    // 4: colour, texture alpha
    "ps_3_0 dcl_texcoord v0.xy dcl_color v1 dcl_2d s0 texld r0, v0, s0 mov oC0.xyz, v1 "
    "mov oC0.w, r0.w",
    // 5: texture x colour
    kTextureTimesColor,
    // 6: colour, texture alpha
    "ps_3_0 dcl_texcoord v0.xy dcl_color v1.xyz dcl_2d s0 mov oC0.xyz, v1 texld r0, v0, s0 "
    "mov oC0.w, r0.w",
    // 7: colour, texture alpha x colour alpha
    "ps_3_0 dcl_texcoord v0.xy dcl_color v1 dcl_2d s0 texld r0, v0, s0 mul oC0.w, r0.w, v1.w "
    "mov oC0.xyz, v1",
    // 8: texture moved toward the colour by the colour's alpha
    "ps_3_0 dcl_texcoord v0.xy dcl_color v1 dcl_2d s0 texld r0, v0, s0 add r1, -r0, v1 "
    "mad oC0, v1.w, r1, r0",
    // 9: texture colour, colour alpha
    "ps_3_0 dcl_texcoord v0.xy dcl_color v1.w dcl_2d s0 texld r0, v0, s0 mov oC0.xyz, r0 "
    "mov oC0.w, v1.w",
};

// Index 0 is the vertex program, 1 + mode the pixel programs.
const char* g_overrides[1 + kBuiltinPixelProgramCount] = {};

// Takes -1 for the vertex program or a valid pixel mode; the callers check the range, as nothing
// is checked here.
const char* ProgramText(int mode)
{
    const char* override = g_overrides[mode + 1];
    if (override)
        return override;
    return mode < 0 ? kVertexProgram : kPixelPrograms[mode];
}

} // namespace

const char* BuiltinVertexProgramText() { return kVertexProgram; }

// Returns the built-in text even while an override is set.
const char* BuiltinPixelProgramText(int mode)
{
    if (mode < 0 || mode >= kBuiltinPixelProgramCount)
        return nullptr;
    return kPixelPrograms[mode];
}

void OverrideBuiltinProgramForTests(int mode, const char* text)
{
    // Just the pointer is kept, so the text must outlive every creation that may use it. Shaders
    // already created are not affected.
    if (mode >= -1 && mode < kBuiltinPixelProgramCount)
        g_overrides[mode + 1] = text;
}

ID3DXBuffer* AssembleBuiltinProgram(const char* text)
{
    if (!text)
        return nullptr;
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    HRESULT hr = D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr,
                                    0, &code, &errors);
    // Tested apart from the result code, so messages are shown even when assembly succeeds. The
    // call waits until the box is closed.
    if (errors) {
        MessageBoxA(nullptr, static_cast<const char*>(errors->GetBufferPointer()), nullptr, MB_OK);
        errors->Release();
    }
    // Code left over from a failed assembly is dropped, so callers need to test for null alone.
    if (FAILED(hr) && code) {
        code->Release();
        code = nullptr;
    }
    return code;
}

IDirect3DVertexShader9* CreateBuiltinVertexProgram(IDirect3DDevice9* device)
{
    ID3DXBuffer* code = AssembleBuiltinProgram(ProgramText(-1));
    if (!code)
        return nullptr;
    IDirect3DVertexShader9* shader = nullptr;
    if (FAILED(device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                          &shader)))
        shader = nullptr;
    // Direct3D keeps its own copy of the byte code, so the buffer can go whether or not the
    // creation succeeded.
    code->Release();
    return shader;
}

IDirect3DPixelShader9* CreateBuiltinPixelProgram(IDirect3DDevice9* device, int mode)
{
    if (mode < 0 || mode >= kBuiltinPixelProgramCount)
        return nullptr;
    ID3DXBuffer* code = AssembleBuiltinProgram(ProgramText(mode));
    if (!code)
        return nullptr;
    IDirect3DPixelShader9* shader = nullptr;
    if (FAILED(device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()),
                                         &shader)))
        shader = nullptr;
    code->Release();
    return shader;
}
