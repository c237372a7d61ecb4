#pragma once
// The one global texture pool. Textures are named by handles from 1 up; a released handle goes
// to the back of the free queue, so it is issued again only after every handle freed before it.
// The slot table grows by 2000 handles whenever the queue runs dry.
#include <d3d9.h>

#include <list>
#include <memory>
#include <vector>

#include "D3DTexture.h"
#include "display/image/RawImage.h"
#include "TextureHandle.h"

class CDisplayD3D9;

class CD3DTextureManager {
public:
    static constexpr int kGrowth = 2000;

    CD3DTextureManager();
    ~CD3DTextureManager();
    CD3DTextureManager(const CD3DTextureManager&) = delete;
    CD3DTextureManager& operator=(const CD3DTextureManager&) = delete;

    // Null for a handle that names no texture (negative handles included).
    CD3DTexture* GetTexture(TextureHandle handle) const
    {
        if (static_cast<unsigned>(handle) >= m_Textures.size())
            return nullptr;
        return m_Textures[static_cast<unsigned>(handle)].get();
    }
    bool AddRef(TextureHandle handle);
    // The references left; 0 also for a handle that names nothing.
    int Release(TextureHandle handle);

    // 0 when the texture cannot be made; the pool is then unchanged.
    TextureHandle CreateTextureFromImage(RawImage* image, CDisplayD3D9* display);
    TextureHandle CreateTexture(int width, int height, D3DFORMAT format, bool renderTarget,
                                int pool);

    // Before a device reset: every default-pool texture goes, whatever its references.
    void ReleaseDefaultPoolTextures();
    // Every texture goes; the slot table keeps its size.
    void ReleaseAll();

    // Bytes of every live texture, in 64 bits.
    long long GetTotalBytes() const { return m_nTotalBytes; }
    int GetSlotCount() const { return static_cast<int>(m_Textures.size()); }
    int GetLiveCount() const;

private:
    TextureHandle AllocHandle();
    TextureHandle Adopt(std::unique_ptr<CD3DTexture> texture);
    void Free(TextureHandle handle);

    long long m_nTotalBytes = 0;
    std::list<int> m_FreeHandles;
    std::vector<std::unique_ptr<CD3DTexture>> m_Textures;
};

// The pool that the display, the batcher and the fonts share (built first at load).
CD3DTextureManager& TextureManager();
