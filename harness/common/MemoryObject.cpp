// The memory-object allocator: a private, serialised Win32 heap apart from the run-time heap.
#include <windows.h>
#include "../include/HarnessControl.h"
#include "../../host/MemoryObject.h"

namespace {

HANDLE Heap()
{
    static HANDLE heap = HeapCreate(0, 0, 0);
    return heap;
}

volatile LONG g_live = 0;
volatile LONG g_failNext = 0;

} // namespace

namespace Tav {

void* MemoryObjectAlloc(std::size_t size)
{
    if (InterlockedExchange(&g_failNext, 0))
        return nullptr;
    void* p = HeapAlloc(Heap(), 0, size ? size : 1);
    if (p)
        InterlockedIncrement(&g_live);
    return p;
}

void MemoryObjectFree(void* p)
{
    if (!p)
        return;
    HeapFree(Heap(), 0, p);
    InterlockedDecrement(&g_live);
}

} // namespace Tav

int harness::MemoryObjectsLive() { return g_live; }
void harness::FailNextMemoryObject() { InterlockedExchange(&g_failNext, 1); }
