#pragma once
// How a test process ends when one of its threads raises an exception that nothing handles.

namespace harness {

// From now on an unhandled exception in any thread of this process writes one line to the
// standard error ("unhandled exception 0xC00000FD (stack overflow) at 0x... in thread ...") and
// ends the whole process at once with the exception code as its exit code, as Windows does for a
// process without a debugger. Wine 8 would start its debugger from the faulting thread instead:
// after a stack overflow that start overflows the stack a second time, Wine ends only that thread,
// and a process with any other thread left never ends.
void EndProcessOnUnhandledException();

} // namespace harness
