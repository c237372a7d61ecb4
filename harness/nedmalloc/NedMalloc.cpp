// The general-purpose allocator: a private, serialised Win32 heap apart from the run-time heap,
// with a count of live blocks and a switch that fails the next allocation, for the tests.
#include <windows.h>
#include "../include/HarnessControl.h"
#include "../../host/NedMalloc.h"

namespace {

HANDLE Heap()
{
    static HANDLE heap = HeapCreate(0, 0, 0);
    return heap;
}

volatile LONG g_live = 0;
volatile LONG g_failNext = 0;

} // namespace

void* nedmalloc(std::size_t size)
{
    if (InterlockedExchange(&g_failNext, 0))
        return nullptr;
    void* p = HeapAlloc(Heap(), 0, size ? size : 1);
    if (p)
        InterlockedIncrement(&g_live);
    return p;
}

void nedfree(void* mem)
{
    if (!mem)
        return;
    HeapFree(Heap(), 0, mem);
    InterlockedDecrement(&g_live);
}

int harness::MemoryObjectsLive() { return g_live; }
void harness::FailNextMemoryObject() { InterlockedExchange(&g_failNext, 1); }
