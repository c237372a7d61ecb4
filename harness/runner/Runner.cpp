// velumbra_runner.exe <program> [arguments...]
//
// Runs one program and ends with the exit code that Windows gives that program's process; when
// VELUMBRA_EXIT_CODE_FILE names a file, the code is written there too, as a decimal number.
//
// The test scripts ask Windows, not the Unix side, for a program's exit code. Wine 8 ends a
// process in two steps: it reports the exit code to its server and closes its connection, and
// only then runs the exit handlers of the Unix libraries in the process (Mesa's among them). The
// server kills a process with SIGKILL about half a second after the connection closed, so on a
// loaded machine a process that exited with code 0 reaches its Unix parent as killed by signal 9.
// The code the server keeps is the one a Windows parent reads; this program is that parent, and
// the file keeps its answer even if its own Unix exit is cut short the same way.
//
// The program runs in a job that ends it when this runner ends (as when a test's time runs out
// and the runner is killed); the processes that the program starts leave the job.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The command line after this program's own name, as it came.
const wchar_t* AfterOwnName(const wchar_t* line)
{
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"')
            ++line;
        if (*line)
            ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

void Report(const char* what)
{
    std::fprintf(stderr, "velumbra_runner: %s (error %lu)\n", what, GetLastError());
}

class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : m_handle(handle) {}
    ~Handle()
    {
        if (m_handle && m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

bool RecordExitCode(DWORD code)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"VELUMBRA_EXIT_CODE_FILE", path, MAX_PATH);
    if (length == 0)
        return true;
    if (length >= MAX_PATH) {
        Report("the exit code file's name is too long");
        return false;
    }
    Handle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        Report("cannot write the exit code file");
        return false;
    }
    char text[16];
    const int size = std::snprintf(text, sizeof(text), "%lu\n", code);
    DWORD written = 0;
    if (!WriteFile(file.Get(), text, static_cast<DWORD>(size), &written, nullptr) ||
        written != static_cast<DWORD>(size)) {
        Report("cannot write the exit code file");
        return false;
    }
    return true;
}

} // namespace

int main()
{
    std::wstring command = AfterOwnName(GetCommandLineW());
    if (command.empty()) {
        std::fprintf(stderr, "usage: velumbra_runner <program> [arguments...]\n");
        return 2;
    }

    Handle job(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK;
    if (!job.Get() ||
        !SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
        Report("cannot make the job");
        return 2;
    }

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &started)) {
        Report("cannot start the program");
        return 2;
    }
    Handle process(started.hProcess);
    Handle thread(started.hThread);
    if (!AssignProcessToJobObject(job.Get(), process.Get())) {
        Report("cannot put the program into the job");
        TerminateProcess(process.Get(), 1);
        return 2;
    }
    ResumeThread(thread.Get());

    DWORD code = 0;
    if (WaitForSingleObject(process.Get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.Get(), &code)) {
        Report("cannot learn how the program ended");
        return 2;
    }
    if (!RecordExitCode(code))
        return 2;
    return static_cast<int>(code);
}
