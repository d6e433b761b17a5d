#include "os/DetailsLookUp_posix.h"

#include "os/EntryKind_posix.h"
#include "os/Syscalls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

namespace os {

namespace {

constexpr std::size_t DetailsOnThreadsFrom = 4096;
constexpr std::size_t DetailsRun = 256;
constexpr unsigned DetailsThreads = 4;

// The details of the regular file name in the folder dirFd; false when it vanished.
bool detailsOf(int dirFd, const char* name, Found& found) {
    struct stat st {};
    if (syscalls().fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return false;
        found = Found{AttrArchive, 0, 0};  // no stat allowed: what readdir said
        return true;
    }
    found = foundOfStat(st, true);
    return true;
}

}  // namespace

bool lookUpDetails(int dirFd, FolderEntries& out, std::size_t count) {
    const std::size_t entries = out.size();
    std::atomic<std::size_t> next{0};
    std::atomic<bool> vanished{false};
    // Each run is one thread's alone.
    const auto work = [&] {
        std::string name;
        for (std::size_t from; (from = next.fetch_add(DetailsRun)) < entries;) {
            for (std::size_t i = from; i < std::min(entries, from + DetailsRun); ++i) {
                if (out.attrs(i) != FolderEntries::NeedsDetails) continue;
                name.assign(out.name(i));
                Found found;
                if (!detailsOf(dirFd, name.c_str(), found)) {
                    out.settle(i, FolderEntries::Unsettled, 0, 0);
                    vanished = true;
                } else {
                    out.settle(i, found.attrs, found.size, found.mtime);
                }
            }
        }
    };
    std::vector<std::thread> helpers;
    if (count >= DetailsOnThreadsFrom) {
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, DetailsThreads);
        try {
            while (helpers.size() + 1 < threads) helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // No more threads to be had: those there are do the work.
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    return vanished;
}

}  // namespace os
