#include "os/FollowedLinks_posix.h"

#include "os/Bounded.h"
#include "os/Syscalls.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

// What a link (or an entry of unknown type) leads to; nothing when the entry vanished.
std::optional<Found> followOne(int dirFd, const char* name, unsigned char type, SearchDepth depth) {
    const Syscalls& sc = syscalls();
    // The kind from what the system already holds: a link to the root of a share is answered
    // without asking its server. A kind never changes, so nothing stale can come of it; only
    // a regular file's details need the synced stat below.
    struct statx kind {};
    if (sc.statx(dirFd, name, AT_STATX_DONT_SYNC, STATX_TYPE, &kind) == 0 && (kind.stx_mask & STATX_TYPE)
        && (depth == SearchDepth::Kinds || !S_ISREG(kind.stx_mode)))
        return Found{kindOfMode(kind.stx_mode), 0, 0};
    struct stat st {};
    if (sc.fstatat(dirFd, name, &st, 0) == 0) return foundOfStat(st, depth == SearchDepth::Details);
    // Not reachable through a link (dangling, a loop, a denied path) or gone altogether.
    if (sc.fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return Found{kindOfType(type), 0, 0};  // no stat allowed: what readdir said
    }
    return Found{S_ISLNK(st.st_mode) ? AttrSystem : kindOfMode(st.st_mode), 0, 0};
}

// What the threads that follow the entries share with the reading, which may stop waiting for
// them: whichever lets go last closes the folder.
struct Shared {
    std::mutex mutex;
    int dirFd = -1;
    std::vector<std::string> names;
    std::vector<unsigned char> types;
    std::vector<std::optional<Found>> found;
    std::vector<char> answered;
    unsigned round = 0;  // a thread of an earlier round stops at its next entry
    ~Shared() {
        if (dirFd >= 0) ::close(dirFd);
    }
};

// Follows the entries from from on, in turn, while round is the shared one.
void followFrom(const std::shared_ptr<Shared>& shared, std::size_t from, unsigned round, SearchDepth depth,
                const std::function<void()>& answered) {
    for (std::size_t k = from; k < shared->names.size(); ++k) {
        {
            const std::lock_guard lock(shared->mutex);
            if (shared->round != round) return;
        }
        std::optional<Found> found = followOne(shared->dirFd, shared->names[k].c_str(), shared->types[k], depth);
        {
            const std::lock_guard lock(shared->mutex);
            if (!shared->answered[k]) {
                shared->found[k] = found;
                shared->answered[k] = 1;
            }
        }
        answered();
    }
}

}  // namespace

void FollowedLinks::add(std::string_view name, unsigned char type) {
    names_.emplace_back(name);
    types_.push_back(type);
}

std::vector<std::optional<Found>> FollowedLinks::follow(int dirFd, SearchDepth depth) {
    if (names_.empty()) return {};
    const auto shared = std::make_shared<Shared>();
    shared->dirFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);  // the caller closes its own
    shared->names = std::move(names_);
    shared->types = std::move(types_);
    names_.clear();
    types_.clear();
    const std::size_t count = shared->names.size();
    shared->found.resize(count);
    shared->answered.resize(count);
    const auto deadline = std::chrono::steady_clock::now() + 2 * AnswerWait;
    std::chrono::milliseconds patience = AnswerWait;
    std::size_t from = 0;
    while (shared->dirFd >= 0 && from < count) {
        const unsigned round = shared->round;
        const bool ended = waitWhileAnswering(
            [shared, depth, from, round](const std::function<void()>& answered) {
                followFrom(shared, from, round, depth, answered);
            },
            patience);
        if (ended) break;
        const std::lock_guard lock(shared->mutex);
        ++shared->round;
        while (from < count && shared->answered[from]) ++from;
        ++from;  // the one that got no answer
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds(0)) break;
        patience = std::min(left, AnswerWait / 10);
    }
    const std::lock_guard lock(shared->mutex);
    ++shared->round;
    std::vector<std::optional<Found>> result(count);
    for (std::size_t k = 0; k < count; ++k)
        result[k] = shared->answered[k] ? shared->found[k] : Found{AttrArchive, 0, 0};
    return result;
}

}  // namespace os
