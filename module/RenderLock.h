#pragma once
#include <windows.h>

// One Windows critical section; the owning thread may enter it again.
class CCriticalSection {
public:
    CCriticalSection() { InitializeCriticalSection(&m_section); }
    virtual ~CCriticalSection() { DeleteCriticalSection(&m_section); }
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    bool Lock()
    {
        EnterCriticalSection(&m_section);
        return true;
    }
    bool Unlock()
    {
        LeaveCriticalSection(&m_section);
        return true;
    }
    bool TryLock() { return TryEnterCriticalSection(&m_section) != FALSE; }

private:
    CRITICAL_SECTION m_section;
};

// The render lock that the module offers the host; the module never takes it itself.
bool RenderLockLock();
bool RenderLockUnlock();
bool RenderLockTryLock();
