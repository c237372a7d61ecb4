/*
 * Installs a process-wide filter that formats an unhandled exception as one line, writes it to the
 * standard error and terminates the process. The append helpers pass the write position from call
 * to call and add no terminating zero, so the length is the distance from the buffer's start.
 */
#include "harness/testmain/CrashExit.h"

#include <windows.h>

namespace harness {
namespace {

// The filter may run on the last page of an overflowed stack: it keeps to a small buffer and to
// calls that go straight to the system.
char* AppendText(char* out, const char* text)
{
    while (*text)
        *out++ = *text++;
    return out;
}

char* AppendHex(char* out, DWORD value)
{
    out = AppendText(out, "0x");
    // Goes from the highest four bits down, so there are always eight digits: 5 becomes
    // 0x00000005.
    for (int shift = 28; shift >= 0; shift -= 4)
        *out++ = "0123456789ABCDEF"[(value >> shift) & 0xF];
    return out;
}

const char* ExceptionName(DWORD code)
{
    switch (code) {
    case EXCEPTION_STACK_OVERFLOW: return " (stack overflow)";
    case EXCEPTION_ACCESS_VIOLATION: return " (access violation)";
    default: return "";
    }
}

LONG WINAPI EndProcess(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    // The longest line, an access violation, takes 103 characters; nothing checks the bound, so
    // recount when a text grows.
    char line[128];
    char* end = AppendText(line, "unhandled exception ");
    end = AppendHex(end, record->ExceptionCode);
    end = AppendText(end, ExceptionName(record->ExceptionCode));
    end = AppendText(end, " at ");
    end = AppendHex(end, static_cast<DWORD>(reinterpret_cast<UINT_PTR>(record->ExceptionAddress)));
    end = AppendText(end, " in thread ");
    end = AppendHex(end, GetCurrentThreadId());
    end = AppendText(end, "; the process ends\n");
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(end - line), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), record->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void EndProcessOnUnhandledException()
{
    SetUnhandledExceptionFilter(EndProcess);
}

} // namespace harness
