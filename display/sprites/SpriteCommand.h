#pragma once
// One entry of the batcher's command stream: a run of joined draws, a host callback, a queued
// render-target switch or a queued clear. A command holds a reference on each of its textures
// and its own copies of the program's constants from the moment it is queued until it has been
// replayed or dropped, so the host may release a texture or change a program's constants right
// after the draw.
#include <windows.h>
#include <d3d9.h>

#include <cstdint>
#include <vector>

#include "display/IDisplayTypes.h"
#include "effects/paths/ShaderEntry.h"

class IShaderPath;

enum ESpriteCommandType {
    eSpriteLines = 2,             // line list
    eSpriteTriangles = 3,         // triangle list
    eSpriteQuads = 4,             // indexed quads from the quad index buffer
    eSpriteCallback = 5,          // a host object's first virtual operation
    eSpriteTriangleList = 100,    // replayed as a triangle list; nothing queues it
    eSpriteSetRenderTarget = 101, // IDisplay::SetRenderTarget(nCount)
    eSpriteNothing = 102,         // replayed as nothing; nothing queues it
    eSpriteClear = 103,           // IDisplay::Clear(colour nCount, flags nFirst)
};

struct SpriteCommand {
    int nFirst = 0;               // first vertex; the D3DCLEAR flags of a clear
    int nCount = 0;               // lines, triangles or quads; the handle of a switch; a clear's colour
    int nType = 0;                // ESpriteCommandType
    uint32_t dwBlend = 0;
    uint32_t dwRenderFlags = 0;
    ShaderEntry PixelEntry;       // Constants is this command's own copy
    ShaderEntry VertexEntry;
    std::vector<IDirect3DTexture9*> Textures;   // stage order; one reference held on each
    D3DVIEWPORT9 Viewport = {};   // the display's clip rectangle when the command opened
    bool bClip = false;           // whether clipping was on then
    IDisplayCommand* pCallback = nullptr;

    SpriteCommand() = default;
    ~SpriteCommand() { Release(); }
    SpriteCommand(const SpriteCommand&) = delete;
    SpriteCommand& operator=(const SpriteCommand&) = delete;
    // A moved command takes over what the other held; the other is left an empty command of
    // type eSpriteNothing.
    SpriteCommand(SpriteCommand&& other) noexcept { TakeFrom(other); }
    SpriteCommand& operator=(SpriteCommand&& other) noexcept;

    static bool IsDrawType(int type);
    bool IsDraw() const { return IsDrawType(nType); }

    // Takes a reference on each texture of the list (null entries stay null).
    void HoldTextures(IDirect3DTexture9* const* textures, int count);
    // Copies the program's two entries, each with a clone of its constants.
    void CopyProgram(IShaderPath* program);
    // Gives back the texture references and the constant copies, and forgets every pointer.
    void Release();
    // Vertices that a draw command stages: whole quads, triangles or lines; 0 for the others.
    int VertexCount() const;

private:
    void TakeFrom(SpriteCommand& other);
};
