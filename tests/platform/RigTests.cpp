// The run scripts bring Wine's services and its desktop process up before any test starts,
// detached from every test's output. Wine starts what is missing on demand, from inside the
// process that first needs it, and the started process inherits that process's output: CTest
// then waits for the test until the started process ends, which for the desktop is when no
// window is left anywhere in the run.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <cwchar>

namespace {

struct ProcessEntry {
    bool found = false;
    DWORD parent = 0;
};

template <class Match>
ProcessEntry FindProcess(Match match)
{
    ProcessEntry result;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return result;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (match(entry)) {
            result.found = true;
            result.parent = entry.th32ParentProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    return result;
}

ProcessEntry FindProcessNamed(const wchar_t* name)
{
    return FindProcess([&](const PROCESSENTRY32W& e) { return _wcsicmp(e.szExeFile, name) == 0; });
}

ProcessEntry FindProcessWithId(DWORD id)
{
    return FindProcess([&](const PROCESSENTRY32W& e) { return e.th32ProcessID == id; });
}

} // namespace

// Runs before this process asks for any window, so what it sees was started by the rig or by
// another test; run alone, it sees the rig's work only.
TEST(WineRig, ServicesAndDesktopRunBeforeTheFirstWindow)
{
    EXPECT_TRUE(FindProcessNamed(L"services.exe").found);
    EXPECT_TRUE(FindProcessNamed(L"explorer.exe").found)
        << "the desktop process would start from this test";
}

TEST(WineRig, TheDesktopWindowBelongsToAProcessThisTestDidNotStart)
{
    DWORD owner = 0;
    ASSERT_NE(0u, GetWindowThreadProcessId(GetDesktopWindow(), &owner));
    const ProcessEntry desktop = FindProcessWithId(owner);
    ASSERT_TRUE(desktop.found);
    EXPECT_NE(GetCurrentProcessId(), owner);
    EXPECT_NE(GetCurrentProcessId(), desktop.parent) << "this test started the desktop process";
}
