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
#include "tests/support/NullDisplay.h"

namespace effecttest {

struct LedgerTexture {
    int width = 0;
    int height = 0;
    PixelFormat format = PIXEL_FORMAT_A8R8G8B8;
    bool renderTarget = false;
    int pool = 0;
    bool alive = true;
};

class LedgerDisplay final : public testsupport::NullDisplay {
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

private:
    TextureHandle m_lastHandle = 0;
};

} // namespace effecttest
