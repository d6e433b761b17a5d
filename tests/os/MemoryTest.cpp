// Memory handed back: pages freed in the middle of the heap, which the allocator would keep
// for itself, go back to the system. This program is built without the sanitizers, whose
// allocator is not the one the program runs on.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "os/Memory.h"

namespace {

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

TEST(ReturnFreeMemory, PagesFreedBeforeABlockStillInUseGoBack) {
    // About 100 MB in blocks small enough to lie in the heap itself, then one block after them
    // that stays: the heap cannot shrink at its end, as after a large folder's listing.
    constexpr std::size_t Blocks = 100000;
    constexpr std::size_t BlockSize = 1000;
    std::vector<char*> blocks;
    blocks.reserve(Blocks);
    for (std::size_t i = 0; i < Blocks; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(BlockSize)));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 1, BlockSize);
    }
    char* kept = static_cast<char*>(std::malloc(BlockSize));
    ASSERT_NE(kept, nullptr);
    std::memset(kept, 2, BlockSize);
    for (char* block : blocks) std::free(block);

    const long before = residentKiB();
    os::returnFreeMemory();
    const long after = residentKiB();
    EXPECT_GT(before - after, 50 * 1024) << "resident " << before << " KiB before, " << after << " KiB after";
    // What is still in use keeps its contents: only free pages were given back.
    EXPECT_EQ(kept[BlockSize - 1], 2);
    std::free(kept);
}

}  // namespace
