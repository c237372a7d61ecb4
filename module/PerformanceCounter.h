#pragma once
// The high-resolution counter behind the frame-rate measurement, as a pair of functions so that
// a test can give the module a clock of its own.
#include <windows.h>

struct PerformanceCounter {
    static LONGLONG QueryFrequency()
    {
        LARGE_INTEGER value;
        return QueryPerformanceFrequency(&value) ? value.QuadPart : 0;
    }
    static LONGLONG QueryCounter()
    {
        LARGE_INTEGER value;
        return QueryPerformanceCounter(&value) ? value.QuadPart : 0;
    }

    LONGLONG (*Frequency)() = &QueryFrequency;  // ticks a second
    LONGLONG (*Counter)() = &QueryCounter;      // the current tick
};
