#pragma once
// Objects derived from Tav::MemoryObject live on the host's separate, thread-safe allocator
// instead of the run-time heap.
#include <cstddef>
#include <new>
#include "HostApi.h"

namespace Tav {

HOST_COMMON_API void* MemoryObjectAlloc(std::size_t size);
HOST_COMMON_API void MemoryObjectFree(void* p);

class MemoryObject {
public:
    virtual ~MemoryObject() {}

    static void* operator new(std::size_t size) noexcept { return MemoryObjectAlloc(size); }
    static void operator delete(void* p) noexcept { MemoryObjectFree(p); }
};

} // namespace Tav
