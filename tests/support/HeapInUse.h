#pragma once

#include <cstddef>

// Bytes the program holds on the heap right now, blocks of any size included.
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator keeps its own count (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
inline std::size_t heapInUse() {
    return __sanitizer_get_current_allocated_bytes();
}
// How far two counts of the same blocks may differ: the sanitizer counts exactly.
constexpr std::size_t heapCountSlack = 0;
#elif defined(_WIN32)
// The busy entries of every heap of the process (the C library keeps one of its own).
#include <vector>
#include <windows.h>
inline std::size_t heapInUse() {
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    std::size_t used = 0;
    for (const HANDLE heap : heaps) {
        HeapLock(heap);
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) used += entry.cbData;
        HeapUnlock(heap);
    }
    return used;
}
// Other threads of the system's libraries may take or give back a block between two counts.
constexpr std::size_t heapCountSlack = 4096;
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
