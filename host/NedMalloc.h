#pragma once
// The host's general-purpose allocator library (nedmalloc.dll): thread-safe, and apart from the
// run-time heap. The module needs its plain C entry points only.
#include <cstddef>

#if defined(NEDMALLOC_BUILD)
#define NEDMALLOC_API __declspec(dllexport)
#else
#define NEDMALLOC_API __declspec(dllimport)
#endif

extern "C" {
NEDMALLOC_API void* nedmalloc(std::size_t size);
NEDMALLOC_API void nedfree(void* mem);
}
