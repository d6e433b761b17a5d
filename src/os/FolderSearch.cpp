/*
 * Keeps a folder's reading as fixed-size records pointing into one block of names, and runs the
 * search on a detached thread that its caller can leave behind. The thread fills the entries
 * without a lock; the mutex guards only the progress counters and the result. The caller therefore
 * touches the entries only after seeing done, and otherwise exchanges them for an empty set.
 */
#include "os/FolderSearch.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "os/Bounded.h"
#include "os/Refusal.h"

namespace os {

void FolderEntries::add(std::string_view name, unsigned attrs, std::int64_t size, std::int64_t mtime) {
    Record record{};
    record.nameAt = names_.size();
    // The length field has 16 bits, so a longer name is cut rather than wrapped.
    record.nameLength = std::min<std::size_t>(name.size(), 0xFFFF);
    record.attrs = attrs & 0xFF;
    record.size = size;
    record.mtime = mtime;
    names_.append(name.data(), record.nameLength);
    records_.append(&record, 1);
}

void FolderEntries::settle(std::size_t i, unsigned attrs, std::int64_t size, std::int64_t mtime) {
    Record& record = records_[i];
    // The mask turns ~0 into 0xFF, which is Unsettled.
    record.attrs = attrs & 0xFF;
    record.size = size;
    record.mtime = mtime;
}

// Packs the kept records forward in their order: A, unsettled, C becomes A, C. Later indices
// shift, so every settle by index has to come first.
void FolderEntries::dropUnsettled() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (records_[i].attrs != Unsettled) records_[kept++] = records_[i];
    records_.truncate(kept);
}

void FolderEntries::reserve(std::size_t entries, std::size_t nameBytes) {
    records_.reserve(entries);
    names_.reserve(nameBytes);
}

void FolderEntries::fit() {
    records_.fit();
    names_.fit();
}

void FolderEntries::clear() {
    records_.truncate(0);
    names_.truncate(0);
}

core::SysError searchFolderWhileAnswering(const std::string& path, SearchDepth depth,
                                          std::shared_ptr<FolderEntries>& out) {
    // Not waitWhileAnswering: once every entry is read, the wait has no patience of its own,
    // since following the links has its own bound (see Followed::settle).
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        unsigned long steps = 0;
        bool allRead = false;
        bool done = false;
        core::SysError result;
    };
    // Owned by both sides, since the thread may outlive this call.
    const auto shared = std::make_shared<Shared>();
    const std::shared_ptr<FolderEntries> entries = out;
    try {
        std::thread([shared, entries, path, depth] {
            const core::SysError result = searchFolder(path, depth, *entries, [&shared](bool allRead) {
                {
                    const std::lock_guard lock(shared->mutex);
                    ++shared->steps;
                    // Once true it stays true, whatever a later call passes.
                    shared->allRead = shared->allRead || allRead;
                }
                shared->changed.notify_one();
            });
            {
                const std::lock_guard lock(shared->mutex);
                shared->result = result;
                shared->done = true;
            }
            shared->changed.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        // The thread never started, so nothing else is using out.
        return searchFolder(path, depth, *out);  // no thread to be had: the search itself, as it waits
    }
    std::unique_lock lock(shared->mutex);
    for (;;) {
        // Any new step ends the wait and starts a fresh AnswerWait, so the limit applies to each
        // silence, not to the whole search.
        const unsigned long seen = shared->steps;
        if (shared->allRead) {
            shared->changed.wait(lock, [&] { return shared->done; });
        } else if (!shared->changed.wait_for(lock, AnswerWait, [&] { return shared->done || shared->steps != seen; })) {
            break;  // nothing read for so long: not answering
        }
        if (shared->done) return shared->result;
    }
    // The thread may still be writing to the old entries, so the caller gets others.
    out = std::make_shared<FolderEntries>();
    return notAnswering();
}

}  // namespace os
