#include "os/FolderSearch.h"

#include "os/Bounded.h"
#include "os/Syscalls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace os {

namespace {

unsigned kindOfType(unsigned char type) {
    if (type == DT_DIR) return AttrDirectory;
    if (type == DT_REG) return AttrArchive;
    return AttrSystem;
}

unsigned kindOfMode(mode_t mode) {
    if (S_ISDIR(mode)) return AttrDirectory;
    if (S_ISREG(mode)) return AttrArchive;
    return AttrSystem;
}

struct Found {
    unsigned attrs = 0;
    std::int64_t size = 0;
    std::int64_t mtime = 0;
};

// The kind a stat gives and, with details, a regular file's size, change time and read-only mark.
void takeStat(const struct stat& st, bool details, Found& found) {
    found.attrs = kindOfMode(st.st_mode);
    if (details && S_ISREG(st.st_mode)) {
        found.size = static_cast<std::int64_t>(st.st_size);
        found.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec);
        if ((st.st_mode & 0222) == 0) found.attrs |= AttrReadOnly;
    }
}

// What a look at one entry of a folder came to.
enum class Look { Known, Vanished, NeedsAnswer, NeedsDetails };

// Classifies one entry of a folder by what readdir said, where that is enough: never a
// folder (the mount point of a dead network share blocks any stat until the server answers),
// never a hidden entry, which no listing shows. A regular file whose details are asked for
// needs a stat of it in its own folder: NeedsDetails. A link, or an entry of unknown type,
// needs an answer from wherever it leads: NeedsAnswer.
Look classify(const dirent& e, bool hidden, SearchDepth depth, Found& found) {
    const bool typeKnown = e.d_type != DT_LNK && e.d_type != DT_UNKNOWN;
    if (hidden || (typeKnown && (depth == SearchDepth::Kinds || e.d_type != DT_REG))) {
        found.attrs = kindOfType(e.d_type);
        return Look::Known;
    }
    return typeKnown ? Look::NeedsDetails : Look::NeedsAnswer;
}

// The details of the regular file name in the folder dirFd, from a stat of it there.
Look detailsOf(int dirFd, const char* name, Found& found) {
    struct stat st {};
    if (syscalls().fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return Look::Vanished;
        found.attrs = AttrArchive;  // no stat allowed: what readdir said
        return Look::Known;
    }
    takeStat(st, true, found);
    return Look::Known;
}

// What a link (or an entry of unknown type) leads to. False when the entry vanished.
bool follow(int dirFd, const char* name, unsigned char type, SearchDepth depth, Found& found) {
    const Syscalls& sc = syscalls();
    // The kind from what the system already holds: a link to the root of a share is answered
    // without asking its server. A kind never changes, so nothing stale can come of it; only
    // a regular file's details need the synced stat below.
    struct statx kind {};
    if (sc.statx(dirFd, name, AT_STATX_DONT_SYNC, STATX_TYPE, &kind) == 0 && (kind.stx_mask & STATX_TYPE)
        && (depth == SearchDepth::Kinds || !S_ISREG(kind.stx_mode))) {
        found.attrs = kindOfMode(kind.stx_mode);
        return true;
    }
    struct stat st {};
    if (sc.fstatat(dirFd, name, &st, 0) == 0) {
        takeStat(st, depth == SearchDepth::Details, found);
        return true;
    }
    // Not reachable through a link (dangling, a loop, a denied path) or gone altogether.
    if (sc.fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return false;
        found.attrs = kindOfType(type);  // no stat allowed: what readdir said
        return true;
    }
    found.attrs = S_ISLNK(st.st_mode) ? AttrSystem : kindOfMode(st.st_mode);
    return true;
}

// The entries that need an answer from where they lead, followed on a thread of their own
// while it keeps answering: a link into a share whose server has gone waits in the kernel.
// Where one gets no answer, the rest are followed on a new thread, more briefly waited for
// (such links tend to come several to a share); past twice the wait for an answer, none. One
// that gets no answer in time counts as a file, without details.
class Followed {
public:
    void add(std::string_view name, unsigned char type) {
        names_.emplace_back(name);
        types_.push_back(type);
    }

    // Follows every entry added, in the folder dirFd; then calls settle(k, found) for the
    // k-th, found null where it vanished.
    template <typename Settle>
    void settle(int dirFd, SearchDepth depth, Settle settle) {
        if (names_.empty()) return;
        struct Shared {
            std::mutex mutex;
            int dirFd = -1;
            std::vector<std::string> names;
            std::vector<unsigned char> types;
            std::vector<Found> found;
            std::vector<char> state;  // 0 unanswered, 1 found, 2 vanished
            unsigned round = 0;       // a thread of an earlier round stops at its next entry
            ~Shared() {
                if (dirFd >= 0) ::close(dirFd);
            }
        };
        const auto shared = std::make_shared<Shared>();
        shared->dirFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);  // the caller closes its own
        shared->names = std::move(names_);
        shared->types = std::move(types_);
        const std::size_t count = shared->names.size();
        shared->found.resize(count);
        shared->state.resize(count);
        const auto deadline = std::chrono::steady_clock::now() + 2 * AnswerWait;
        std::chrono::milliseconds patience = AnswerWait;
        std::size_t from = 0;
        while (shared->dirFd >= 0 && from < count) {
            const unsigned round = shared->round;
            const bool ended = waitWhileAnswering(
                [shared, depth, from, round](const std::function<void()>& answered) {
                    for (std::size_t k = from; k < shared->names.size(); ++k) {
                        {
                            const std::lock_guard lock(shared->mutex);
                            if (shared->round != round) return;
                        }
                        Found found;
                        const bool there =
                            follow(shared->dirFd, shared->names[k].c_str(), shared->types[k], depth, found);
                        {
                            const std::lock_guard lock(shared->mutex);
                            if (shared->state[k] == 0) {
                                shared->found[k] = found;
                                shared->state[k] = there ? 1 : 2;
                            }
                        }
                        answered();
                    }
                },
                patience);
            if (ended) break;
            const std::lock_guard lock(shared->mutex);
            ++shared->round;
            while (from < count && shared->state[from] != 0) ++from;
            ++from;  // the one that got no answer
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left <= std::chrono::milliseconds(0)) break;
            patience = std::min(left, AnswerWait / 10);
        }
        const std::lock_guard lock(shared->mutex);
        ++shared->round;
        for (std::size_t k = 0; k < count; ++k) {
            if (shared->state[k] == 2) {
                settle(k, nullptr);
            } else if (shared->state[k] == 1) {
                settle(k, &shared->found[k]);
            } else {
                const Found unanswered{AttrArchive, 0, 0};
                settle(k, &unanswered);
            }
        }
    }

private:
    std::vector<std::string> names_;
    std::vector<unsigned char> types_;
};

// The size of a folder's own file, for a guess at what its reading takes: ext4 spends about
// 8 bytes on an entry beside its name, tmpfs 20, btrfs twice the name.
size_t folderFileSize(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) return 0;
    return std::min<size_t>(static_cast<size_t>(st.st_size), size_t{256} << 20);
}

// A large folder's files are looked up on several threads at once, each taking the next run of
// entries: their stats are most of the reading's time, and each waits on the system alone.
constexpr std::size_t DetailsOnThreadsFrom = 4096;
constexpr std::size_t DetailsRun = 256;
constexpr unsigned DetailsThreads = 4;

// Looks up the details of the entries of out marked NeedsDetails (count of them), in the
// folder dirFd; one that went in the meantime is marked Unsettled. Returns whether any went.
bool lookUpDetails(int dirFd, FolderEntries& out, std::size_t count) {
    const std::size_t entries = out.size();
    std::atomic<std::size_t> next{0};
    std::atomic<bool> vanished{false};
    // Each run is one thread's alone, and out neither grows nor moves meanwhile.
    const auto work = [&] {
        std::string name;
        for (std::size_t from; (from = next.fetch_add(DetailsRun)) < entries;) {
            for (std::size_t i = from; i < std::min(entries, from + DetailsRun); ++i) {
                if (out.attrs(i) != FolderEntries::NeedsDetails) continue;
                name.assign(out.name(i));
                Found found;
                if (detailsOf(dirFd, name.c_str(), found) == Look::Vanished) {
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

// Calls take(name, found) for every entry but "." and ".." that accept(name) lets through,
// after reserve(size of the folder's file); for an entry that needs following, defer(name)
// in its place and, once every entry is read, settle(k, found) for the k-th deferred (found
// null where it vanished); for a file whose details are still to be looked up, later(name) in
// its place and, once every entry is read, details(the folder's descriptor). Returns 0 or the
// errno.
template <typename Reserve, typename Accept, typename Take, typename Defer, typename Settle, typename Later,
          typename Details>
int forEachEntry(const std::string& path, SearchDepth depth, Reserve reserve, Accept accept, Take take, Defer defer,
                 Settle settle, Later later, Details details) {
    const Syscalls& sc = syscalls();
    int fd = sc.open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    reserve(folderFileSize(fd));
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        int err = errno;
        ::close(fd);
        return err;
    }
    int err = 0;
    Followed followed;
    for (;;) {
        errno = 0;
        const dirent* e = sc.readdir(dir);
        if (!e) {
            err = errno;
            break;
        }
        std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        if (!accept(name, e->d_type)) continue;
        Found found;
        const bool hidden = name.front() == '.';
        const Look look = classify(*e, hidden, depth, found);
        if (look == Look::NeedsDetails) {
            later(name);
            continue;
        }
        if (look == Look::NeedsAnswer) {
            followed.add(name, e->d_type);
            defer(name);
            continue;
        }
        if (hidden) found.attrs |= AttrHidden;
        take(name, found);
    }
    details(fd);
    followed.settle(fd, depth, settle);
    ::closedir(dir);
    return err;
}

}  // namespace

core::SysError searchFolder(const std::string& path, SearchDepth depth, FolderEntries& out,
                            const std::function<void(bool allRead)>& answered) {
    std::size_t read = 0;
    out.clear();
    std::vector<std::size_t> deferredAt;  // where each deferred entry stands in out
    std::size_t needDetails = 0;
    bool vanished = false;
    const int err = forEachEntry(
        // A folder's file takes some 24 bytes per entry beside its names: room for about that
        // many, grown as needed and cut to size at the end.
        path, depth, [&out](size_t folderBytes) { out.reserve(folderBytes / 24, folderBytes * 2 / 3); },
        [&read, &answered](std::string_view, unsigned char) {
            if ((++read & (AnsweredEvery - 1)) == 0 && answered) answered(false);
            return true;
        },
        [&out](std::string_view name, const Found& found) { out.add(name, found.attrs, found.size, found.mtime); },
        [&](std::string_view name) {
            deferredAt.push_back(out.size());
            out.add(name, FolderEntries::Unsettled);  // hidden names are never deferred
        },
        [&](std::size_t k, const Found* found) {
            if (!found) {
                vanished = true;  // taken out below
                return;
            }
            out.settle(deferredAt[k], found->attrs, found->size, found->mtime);
        },
        [&](std::string_view name) {
            out.add(name, FolderEntries::NeedsDetails);
            ++needDetails;
        },
        [&](int fd) {
            if (needDetails > 0 && lookUpDetails(fd, out, needDetails)) vanished = true;
            if (answered) answered(true);
        });
    if (vanished) out.dropUnsettled();
    out.fit();
    return core::SysError::fromErrno(err);
}

core::SysError listSubfolders(const std::string& path, std::vector<std::string>& out) {
    out.clear();
    std::vector<std::string> deferred;
    const int err = forEachEntry(
        path, SearchDepth::Kinds, [](size_t) {},
        [](std::string_view name, unsigned char type) {
            return name.front() != '.' && (type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN);
        },
        [&out](std::string_view name, const Found& found) {
            if (found.attrs & AttrDirectory) out.emplace_back(name);
        },
        [&deferred](std::string_view name) { deferred.emplace_back(name); },
        [&](std::size_t k, const Found* found) {
            if (found && (found->attrs & AttrDirectory)) out.push_back(std::move(deferred[k]));
        },
        [](std::string_view) {}, [](int) {});
    return core::SysError::fromErrno(err);
}

}  // namespace os
