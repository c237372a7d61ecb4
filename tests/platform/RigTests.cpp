// The run scripts bring Wine's services and its desktop process up before any test starts,
// detached from every test's output. Wine starts what is missing on demand, from inside the
// process that first needs it, and the started process inherits that process's output: CTest
// then waits for the test until the started process ends, which for the desktop is when no
// window is left anywhere in the run.
//
// A test process that raises an exception nothing handles ends at once, with the exception code
// as its exit code, whichever thread raised it and whatever threads still run.
#include "harness/support/TempFolder.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>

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

// Deep enough to pass any stack: the bound only keeps the compiler from calling it endless.
volatile unsigned g_depthLimit = UINT_MAX;
volatile char g_sink;

__attribute__((noinline)) unsigned Recurse(unsigned depth)
{
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    g_sink = frame[0];
    if (depth >= g_depthLimit)
        return depth;
    return Recurse(depth + 1) + static_cast<unsigned char>(frame[0]);
}

DWORD WINAPI RecurseOnThread(void*) { return Recurse(0); }

DWORD WINAPI WaitForever(void*)
{
    Sleep(INFINITE);
    return 0;
}

struct ChildRun {
    bool ended = false;
    DWORD exitCode = 0;
    std::string output;
};

// Runs one disabled case of this executable in a process of its own and waits a minute at most
// for it to end (a guard against a process that never ends, not a measure of speed).
ChildRun RunDisabledCase(const std::string& name)
{
    ChildRun run;
    harness::TempFolder folder(L"rig_child");
    const std::wstring outputPath = folder.PathOf(L"output.txt");
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE output = CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE)
        return run;

    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_brief=1 --gtest_also_run_disabled_tests " +
                           L"--gtest_filter=WineRigChild.DISABLED_" + std::wstring(name.begin(), name.end());
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION child = {};
    const BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &child);
    CloseHandle(output);
    if (!started)
        return run;
    run.ended = WaitForSingleObject(child.hProcess, 60000) == WAIT_OBJECT_0;
    if (!run.ended) {
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, INFINITE);
    }
    GetExitCodeProcess(child.hProcess, &run.exitCode);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    std::ifstream file(outputPath.c_str(), std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return run;
}

} // namespace

// Run alone, in processes of their own, by the tests below.
TEST(WineRigChild, DISABLED_OverflowsTheMainThreadStackWhileAnotherThreadWaits)
{
    CloseHandle(CreateThread(nullptr, 0, WaitForever, nullptr, 0, nullptr));
    Recurse(0);
}

TEST(WineRigChild, DISABLED_OverflowsTheStackOfASecondThread)
{
    HANDLE thread = CreateThread(nullptr, 0, RecurseOnThread, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

// Never ends by itself: the wrapper's tests end it by killing the runner that started it.
TEST(WineRigChild, DISABLED_WaitsForever)
{
    Sleep(INFINITE);
}

// Its summary shows no failure; its process ends with exit code 3 afterwards.
TEST(WineRigChild, DISABLED_PassesAndThenExitsWithCode3)
{
    std::atexit([] { ExitProcess(3); });
}

// Wine would try to start its debugger from the overflowed stack, overflow it again and end that
// thread alone; the thread left waiting would keep the process for ever.
TEST(WineRig, AStackOverflowEndsTheProcessWithTheExceptionCode)
{
    for (const char* name : {"OverflowsTheMainThreadStackWhileAnotherThreadWaits",
                             "OverflowsTheStackOfASecondThread"}) {
        SCOPED_TRACE(name);
        const ChildRun run = RunDisabledCase(name);
        ASSERT_TRUE(run.ended) << "the process had not ended a minute later; its output:\n" << run.output;
        EXPECT_EQ(static_cast<DWORD>(EXCEPTION_STACK_OVERFLOW), run.exitCode);
        EXPECT_NE(std::string::npos, run.output.find("unhandled exception 0xC00000FD (stack overflow)"))
            << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("[  PASSED  ]")) << run.output;
    }
}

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
