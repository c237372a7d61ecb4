/*
 * Handles what a command owns: texture references and clones of shader constants. HoldTextures and
 * CopyProgram acquire them, Release gives them back, and a move passes them on without touching a
 * reference count. The two acquiring methods do not release what is already held, so a command has
 * to be empty before it is filled again.
 */
#include "SpriteCommand.h"

#include "effects/IShaderConstant.h"
#include "effects/IShaderPath.h"

namespace {

// The entry is copied member by member, but the constants are cloned, so later changes by the host
// do not reach the queued command.
ShaderEntry CopyEntry(const ShaderEntry* entry)
{
    if (!entry)
        return ShaderEntry();
    ShaderEntry copy = *entry;
    if (copy.Constants)
        copy.Constants = copy.Constants->Clone();
    return copy;
}

// Resetting the entry drops the pointer, which makes a second release harmless.
void ReleaseEntry(ShaderEntry& entry)
{
    if (entry.Constants)
        entry.Constants->Release();
    entry = ShaderEntry();
}

} // namespace

bool SpriteCommand::IsDrawType(int type)
{
    return type == eSpriteLines || type == eSpriteTriangles || type == eSpriteQuads ||
           type == eSpriteTriangleList;
}

void SpriteCommand::HoldTextures(IDirect3DTexture9* const* textures, int count)
{
    for (int i = 0; i < count; ++i) {
        IDirect3DTexture9* texture = textures[i];
        if (texture)
            texture->AddRef();
        Textures.push_back(texture);
    }
}

void SpriteCommand::CopyProgram(IShaderPath* program)
{
    if (!program)
        return;
    VertexEntry = CopyEntry(program->GetVertexEntry());
    PixelEntry = CopyEntry(program->GetPixelEntry());
}

void SpriteCommand::Release()
{
    for (IDirect3DTexture9* texture : Textures) {
        if (texture)
            texture->Release();
    }
    // clear() keeps the capacity: the same commands are refilled every frame.
    Textures.clear();
    ReleaseEntry(PixelEntry);
    ReleaseEntry(VertexEntry);
    pCallback = nullptr;
}

int SpriteCommand::VertexCount() const
{
    switch (nType) {
    case eSpriteLines:
        return 2 * nCount;
    case eSpriteTriangles:
    case eSpriteTriangleList:
        return 3 * nCount;
    case eSpriteQuads:
        return 4 * nCount;
    default:
        return 0;
    }
}

SpriteCommand& SpriteCommand::operator=(SpriteCommand&& other) noexcept
{
    if (this != &other) {
        Release();
        TakeFrom(other);
    }
    return *this;
}

// Expects this command to hold nothing. The swap puts its old texture list into the other, where
// clear() forgets the pointers without releasing them; the move assignment therefore calls Release
// first.
void SpriteCommand::TakeFrom(SpriteCommand& other)
{
    nFirst = other.nFirst;
    nCount = other.nCount;
    nType = other.nType;
    dwBlend = other.dwBlend;
    dwRenderFlags = other.dwRenderFlags;
    PixelEntry = other.PixelEntry;
    VertexEntry = other.VertexEntry;
    Textures.swap(other.Textures);
    Viewport = other.Viewport;
    bClip = other.bClip;
    pCallback = other.pCallback;

    // The other keeps no reference: what it held is this command's now.
    other.Textures.clear();
    other.PixelEntry = ShaderEntry();
    other.VertexEntry = ShaderEntry();
    other.pCallback = nullptr;
    other.nType = eSpriteNothing;
    other.nCount = 0;
}
