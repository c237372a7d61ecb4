// Replaces the global allocation operators of this test executable to count live blocks.
//
// Blocks may cross into this executable from a host DLL (a string that the file service
// filled is swapped into the module's own), and such a block is deleted here without having
// been counted here. Each block of ours therefore carries a marked header; a block without the
// mark is freed as it is and not counted. Every block in the process comes from the C run-time
// heap, which keeps a header of its own in front of each block, so the bytes before a foreign
// block can be read.
#include "AllocationCount.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::uint64_t kMark = 0x5645'4C55'4D42'5241ull;
constexpr std::size_t kHeader = 16;   // keeps the block's alignment

std::atomic<long> g_live{0};

void* Allocate(std::size_t size)
{
    char* base = static_cast<char*>(std::malloc(size + kHeader));
    if (!base)
        return nullptr;
    *reinterpret_cast<std::uint64_t*>(base + kHeader - sizeof(kMark)) = kMark;
    ++g_live;
    return base + kHeader;
}

void Free(void* block)
{
    if (!block)
        return;
    auto* mark = reinterpret_cast<std::uint64_t*>(static_cast<char*>(block) - sizeof(kMark));
    if (*mark != kMark) {
        std::free(block);
        return;
    }
    *mark = 0;
    --g_live;
    std::free(static_cast<char*>(block) - kHeader);
}

} // namespace

long allocations::Live() { return g_live.load(); }

void* operator new(std::size_t size)
{
    void* block = Allocate(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }
