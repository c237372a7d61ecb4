#pragma once
// One profile section of the host's profiler that is closed exactly once: explicitly where the
// work ends, or when the scope is left on any other path.
#include <string>

#include "../host/GameContext.h"

class ProfileScope {
public:
    explicit ProfileScope(const char* name) : m_strName(name) {}
    ~ProfileScope() { Close(); }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

    void Close()
    {
        if (m_bClosed)
            return;
        CGameContext::ProfileTimeEnd(m_strName, PROFILE_OP_ACCUMULATE);
        m_bClosed = true;
    }

private:
    bool m_bClosed = false;
    std::string m_strName;
};
