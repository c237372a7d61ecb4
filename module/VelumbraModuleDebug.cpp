// The debug overlay, drawn in a scene of its own over the finished frame, and the list of
// recently played sounds that it shows.
#include "VelumbraModule.h"

#include "../display/IDisplay.h"

namespace {

constexpr size_t kMaxRecentSounds = 25;

} // namespace

// Level 0 draws nothing and begins no scene; the pages of the other levels join here.
void CVelumbraModuleImpl::DrawDebugInfo(int level)
{
    if (level == 0 || !m_pDisplay)
        return;
    if (FAILED(m_pDisplay->BeginScene()))
        return;
    m_pDisplay->EndScene(false);
}

void CVelumbraModuleImpl::AddRecentSound(const wchar_t* name)
{
    if (!name)
        return;
    m_RecentSounds.push_back(name);
    if (m_RecentSounds.size() > kMaxRecentSounds)
        m_RecentSounds.pop_front();
}
