#pragma once

#include <cstddef>

// Bytes the program holds on the heap right now, blocks of any size included.
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator keeps its own count (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
inline std::size_t heapInUse() { return __sanitizer_get_current_allocated_bytes(); }
// How far two counts of the same blocks may differ: the sanitizer counts exactly.
constexpr std::size_t heapCountSlack = 0;
#else
#include <malloc.h>
inline std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
// glibc counts the small blocks kept in its per-thread cache as in use, a few of which may
// come and go between two counts.
constexpr std::size_t heapCountSlack = 4096;
#endif
