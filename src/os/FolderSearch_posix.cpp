#include "os/FolderSearch.h"

#include "os/Syscalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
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

// Classifies one entry of the folder dirFd. False when the entry vanished since readdir.
// Stats only what the answer needs: never a folder (a mount point of a dead network share
// blocks the stat until the server answers), never a hidden entry, which no listing shows;
// a link or an entry of unknown type only to learn its kind, and a regular file only for
// its details.
bool classify(int dirFd, const dirent& e, bool hidden, SearchDepth depth, Found& found) {
    const Syscalls& sc = syscalls();
    const bool typeKnown = e.d_type != DT_LNK && e.d_type != DT_UNKNOWN;
    if (hidden || (typeKnown && (depth == SearchDepth::Kinds || e.d_type != DT_REG))) {
        found.attrs = kindOfType(e.d_type);
        return true;
    }
    // The kind behind a link (or of an unknown entry) from what the system already holds:
    // a link to the root of a dead share is answered without asking its server. A kind never
    // changes, so nothing stale can come of it; only a regular file's details need the
    // synced stat below.
    struct statx kind {};
    if (!typeKnown && sc.statx(dirFd, e.d_name, AT_STATX_DONT_SYNC, STATX_TYPE, &kind) == 0 &&
        (kind.stx_mask & STATX_TYPE) && (depth == SearchDepth::Kinds || !S_ISREG(kind.stx_mode))) {
        found.attrs = kindOfMode(kind.stx_mode);
        return true;
    }
    struct stat st {};
    if (sc.fstatat(dirFd, e.d_name, &st, 0) == 0) {
        found.attrs = kindOfMode(st.st_mode);
        if (depth == SearchDepth::Details && S_ISREG(st.st_mode)) {
            found.size = static_cast<std::int64_t>(st.st_size);
            found.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec);
            if ((st.st_mode & 0222) == 0) found.attrs |= AttrReadOnly;
        }
        return true;
    }
    // Not reachable through a link (dangling, a loop, a denied path) or gone altogether.
    if (sc.fstatat(dirFd, e.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return false;
        found.attrs = kindOfType(e.d_type);  // no stat allowed: what readdir said
        return true;
    }
    found.attrs = S_ISLNK(st.st_mode) ? AttrSystem : kindOfMode(st.st_mode);
    return true;
}

// A guess at the number of entries from the folder's size: ext4 spends about 28 bytes on
// an entry with a short name, tmpfs 20, btrfs twice the name. Growing a vector of 100,000
// entries step by step costs twice the reading itself.
size_t expectedEntries(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) return 0;
    return std::min<size_t>(static_cast<size_t>(st.st_size) / 24, 1'000'000);
}

// Calls take(name, found) for every entry but "." and ".." that accept(name) lets through,
// after reserve(expected number of entries). Returns 0 or the errno.
template <typename Reserve, typename Accept, typename Take>
int forEachEntry(const std::string& path, SearchDepth depth, Reserve reserve, Accept accept, Take take) {
    const Syscalls& sc = syscalls();
    int fd = sc.open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    reserve(expectedEntries(fd));
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        int err = errno;
        ::close(fd);
        return err;
    }
    int err = 0;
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
        if (!classify(fd, *e, hidden, depth, found)) continue;
        if (hidden) found.attrs |= AttrHidden;
        take(name, found);
    }
    ::closedir(dir);
    return err;
}

} // namespace

core::SysError searchFolder(const std::string& path, SearchDepth depth, std::vector<DirEntry>& out) {
    out.clear();
    return core::SysError::fromErrno(forEachEntry(
        path, depth, [&out](size_t expected) { out.reserve(expected); },
        [](std::string_view, unsigned char) { return true; },
        [&out](std::string_view name, const Found& found) {
            DirEntry& entry = out.emplace_back();
            entry.name.assign(name);
            entry.attrs = found.attrs;
            entry.size = found.size;
            entry.mtime = found.mtime;
        }));
}

core::SysError listSubfolders(const std::string& path, std::vector<std::string>& out) {
    out.clear();
    return core::SysError::fromErrno(forEachEntry(
        path, SearchDepth::Kinds, [](size_t) {},
        [](std::string_view name, unsigned char type) {
            return name.front() != '.' && (type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN);
        },
        [&out](std::string_view name, const Found& found) {
            if (found.attrs & AttrDirectory) out.emplace_back(name);
        }));
}

} // namespace os
