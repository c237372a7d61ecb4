// The debug overlay, drawn in a scene of its own over the finished frame, and the list of
// recently played sounds that it shows.
#include "VelumbraModule.h"

#include "DebugOverlay.h"
#include "RecentSounds.h"

void CVelumbraModuleImpl::DrawDebugInfo(int level)
{
    DrawDebugOverlay(m_pDisplay, level, {m_fFps, &m_RecentSounds, m_szDebugText});
}

void CVelumbraModuleImpl::AddRecentSound(const wchar_t* name)
{
    RecordRecentSound(m_RecentSounds, name);
}
