#pragma once
// Objects derived from Tav::MemoryObject live on the host's separate, thread-safe allocator
// instead of the run-time heap.
#include <cstddef>
#include <new>
#include "NedMalloc.h"

namespace Tav {

class MemoryObject {
public:
    virtual ~MemoryObject() {}

    static void* operator new(std::size_t size) noexcept { return nedmalloc(size); }
    static void operator delete(void* p) noexcept
    {
        if (p)
            nedfree(p);
    }
};

} // namespace Tav
