#include "os/Memory.h"

// Any header of the C library tells which one it is (glibc defines __GLIBC__ in it).
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace os {

void returnFreeMemory() {
#if defined(__GLIBC__)
    // glibc keeps freed pages in the middle of its heap; other allocators give back on their own.
    malloc_trim(0);
#endif
}

}  // namespace os
