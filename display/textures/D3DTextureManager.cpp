#include "D3DTextureManager.h"

namespace {

void AppendSlots(std::vector<std::unique_ptr<CD3DTexture>>& slots, std::list<int>& free,
                 int count)
{
    const int first = static_cast<int>(slots.size());
    slots.resize(slots.size() + static_cast<size_t>(count));
    for (int handle = first; handle < first + count; ++handle)
        if (handle != 0)   // 0 never names a texture
            free.push_back(handle);
}

} // namespace

CD3DTextureManager::CD3DTextureManager()
{
    AppendSlots(m_Textures, m_FreeHandles, kGrowth);
}

CD3DTextureManager::~CD3DTextureManager()
{
    ReleaseAll();
}

bool CD3DTextureManager::AddRef(TextureHandle handle)
{
    CD3DTexture* texture = GetTexture(handle);
    if (!texture)
        return false;
    texture->IncRef();
    return true;
}

int CD3DTextureManager::Release(TextureHandle handle)
{
    CD3DTexture* texture = GetTexture(handle);
    if (!texture)
        return 0;
    int remaining = texture->DecRef();
    if (remaining > 0)
        return remaining;
    Free(handle);
    return 0;
}

TextureHandle CD3DTextureManager::AllocHandle()
{
    if (m_FreeHandles.empty())
        AppendSlots(m_Textures, m_FreeHandles, kGrowth);
    int handle = m_FreeHandles.front();
    m_FreeHandles.pop_front();
    return handle;
}

TextureHandle CD3DTextureManager::Adopt(std::unique_ptr<CD3DTexture> texture)
{
    TextureHandle handle = AllocHandle();
    texture->SetHandle(handle);
    m_nTotalBytes += texture->GetBytes();
    m_Textures[static_cast<unsigned>(handle)] = std::move(texture);
    return handle;
}

void CD3DTextureManager::Free(TextureHandle handle)
{
    auto& slot = m_Textures[static_cast<unsigned>(handle)];
    m_nTotalBytes -= slot->GetBytes();
    slot.reset();
    m_FreeHandles.push_back(handle);
}

TextureHandle CD3DTextureManager::CreateTextureFromImage(RawImage* image, CDisplayD3D9* display)
{
    auto texture = std::make_unique<CD3DTexture>();
    if (!texture->CreateFromImage(image, display))
        return 0;
    return Adopt(std::move(texture));
}

TextureHandle CD3DTextureManager::CreateTexture(int width, int height, D3DFORMAT format,
                                                bool renderTarget, int pool)
{
    auto texture = std::make_unique<CD3DTexture>();
    if (!texture->Create(width, height, format, renderTarget, pool))
        return 0;
    return Adopt(std::move(texture));
}

void CD3DTextureManager::ReleaseDefaultPoolTextures()
{
    for (size_t handle = 0; handle < m_Textures.size(); ++handle)
        if (m_Textures[handle] && m_Textures[handle]->GetPool() == D3DPOOL_DEFAULT)
            Free(static_cast<TextureHandle>(handle));
}

void CD3DTextureManager::ReleaseAll()
{
    // Only live handles return to the queue: a free handle queued twice would be issued twice.
    for (size_t handle = 0; handle < m_Textures.size(); ++handle)
        if (m_Textures[handle])
            Free(static_cast<TextureHandle>(handle));
    m_nTotalBytes = 0;
}

int CD3DTextureManager::GetLiveCount() const
{
    int live = 0;
    for (const auto& slot : m_Textures)
        if (slot)
            ++live;
    return live;
}
