#pragma once
// The batcher's built-in shader programs: a vs_3_0 program that applies the display's pixel
// projection (c0-c3) and passes colour and coordinates through, and ten ps_3_0 programs, one per
// blend mode. They are kept as assembly text and assembled when the device is made.
#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>

constexpr int kBuiltinPixelProgramCount = 10;

const char* BuiltinVertexProgramText();
// Null outside 0-9.
const char* BuiltinPixelProgramText(int mode);

// Assembles program text with D3DXAssembleShader (no defines, no include handler, flags 0).
// When the assembler reports errors their text is shown in a message box (no owner window,
// no caption, MB_OK) so that a broken program never goes unnoticed. Null on failure.
ID3DXBuffer* AssembleBuiltinProgram(const char* text);

// Assembled and created on the device; null when either step fails.
IDirect3DVertexShader9* CreateBuiltinVertexProgram(IDirect3DDevice9* device);
IDirect3DPixelShader9* CreateBuiltinPixelProgram(IDirect3DDevice9* device, int mode);

// Tests only: the text that later creations use in place of a built-in program (the vertex
// program for mode -1); null restores the built-in text.
void OverrideBuiltinProgramForTests(int mode, const char* text);
