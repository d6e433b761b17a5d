#include "os/Folder.h"

#include "core/NameRules.h"
#include "os/LetterCase.h"
#include "os/Syscalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

bool noHardLinks(int err) {
    return err == EPERM || err == EOPNOTSUPP || err == ENOSYS;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when name, not followed if a link, is the file known by st.
bool names(int dirFd, const char* name, const struct stat& st) {
    struct stat now {};
    return syscalls().fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, st);
}

// Moves the regular file from to to by a hard link, which never replaces. Returns 0 or
// the errno; EPERM and the like when the file system has no hard links.
int moveByLink(int dirFd, const char* from, const char* to) {
    const Syscalls& sc = syscalls();
    if (sc.linkat(dirFd, from, dirFd, to, 0) != 0) return errno;
    struct stat linked {};
    if (sc.fstatat(dirFd, to, &linked, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    // Another program may have saved a new file under from since the link was made; from
    // is let go only while it still names the file that to now names.
    int err = EBUSY;
    if (names(dirFd, from, linked)) {
        if (sc.unlinkat(dirFd, from, 0) == 0) return 0;
        err = errno;
    }
    if (names(dirFd, to, linked)) sc.unlinkat(dirFd, to, 0);  // our own link back
    return err;
}

// Moves from to to where the file system offers neither RENAME_NOREPLACE nor hard links
// (exFAT and FAT through FUSE): first takes the name to with an empty entry of its own,
// created exclusively (O_EXCL and mkdir never replace, on any file system), then renames
// from over that entry once it is certain to be still the one made here. Another program
// can then only take the name by replacing an entry itself, and only in the moment between
// that check and the rename. The name is given back when the move fails.
int moveOntoReservation(int dirFd, const char* from, const char* to, bool folder) {
    const Syscalls& sc = syscalls();
    struct stat reserved {};
    if (folder) {
        // rename() replaces an empty folder with a folder, never a file.
        if (sc.mkdirat(dirFd, to, 0700) != 0) return errno;
        if (sc.fstatat(dirFd, to, &reserved, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(reserved.st_mode))
            return EEXIST;  // already replaced: the name is someone else's now
    } else {
        const int fd = sc.openat(dirFd, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        const int statted = ::fstat(fd, &reserved);
        // Closed before the rename: libfuse keeps an open file that is renamed over under a
        // hidden name of its own until it is closed.
        ::close(fd);
        if (statted != 0) return EEXIST;
    }
    if (!names(dirFd, to, reserved)) return EEXIST;  // replaced since: not ours to take back
    if (sc.renameat(dirFd, from, dirFd, to) == 0) return 0;
    const int err = errno;
    if (names(dirFd, to, reserved)) sc.unlinkat(dirFd, to, folder ? AT_REMOVEDIR : 0);
    return err;
}

// Moves from to to inside the folder dirFd without ever replacing an entry. Returns 0 or
// the errno, EEXIST when to is taken.
int moveNoReplace(int dirFd, const char* from, const char* to) {
    const Syscalls& sc = syscalls();
    if (sc.renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0) return 0;
    int err = errno;
    if (err != EINVAL) return err;

    // EINVAL with names already checked: the file system has no RENAME_NOREPLACE (FUSE,
    // some network file systems). A hard link is as safe for a regular file: linkat never
    // replaces. Where there are none, the name is reserved first.
    struct stat st {};
    if (sc.fstatat(dirFd, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (S_ISREG(st.st_mode)) {
        err = moveByLink(dirFd, from, to);
        if (!noHardLinks(err)) return err;
    }
    return moveOntoReservation(dirFd, from, to, S_ISDIR(st.st_mode));
}

// True when the folder holds an entry spelled exactly name, or when it cannot be read to
// the end: a name that cannot be checked counts as taken.
bool hasExactEntry(int dirFd, const char* name) {
    const Syscalls& sc = syscalls();
    const int fd = sc.openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return true;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return true;
    }
    bool found = false;
    for (;;) {
        errno = 0;
        const dirent* entry = sc.readdir(dir);
        if (!entry) {
            found = errno != 0;
            break;
        }
        if (std::strcmp(entry->d_name, name) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// True when both names lead to one and the same entry: a case-insensitive file system
// that sees "a.JPG" and "a.jpg" as one name.
bool sameEntry(int dirFd, const char* a, const char* b) {
    const Syscalls& sc = syscalls();
    struct stat sa {}, sb {};
    if (sc.fstatat(dirFd, a, &sa, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (sc.fstatat(dirFd, b, &sb, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
    // Some file systems (exFAT through FUSE) give the two spellings of one file different
    // inode numbers. Names that differ in letter case alone, where no entry is spelled
    // exactly like the new one, can only be the source seen through case-insensitive lookup.
    if (!equalIgnoringCase(a, b)) return false;
    return !hasExactEntry(dirFd, b);
}

// Enough for any folder a user keeps, and still an end on a file system that answers
// EEXIST to everything.
constexpr unsigned kTemporaryTries = 1'000'000;

// oldName -> a free temporary name -> newName, each step without replacing; when the
// second step fails the entry goes back to oldName, and failing that *leftAt names it.
int moveThroughTemporary(int dirFd, const std::string& oldName, const std::string& newName,
                         std::string* leftAt) {
    std::string temp;
    int err = EEXIST;
    for (unsigned n = 1; n <= kTemporaryTries && err == EEXIST; ++n) {
        temp = Folder::temporaryName(oldName, n);
        err = moveNoReplace(dirFd, oldName.c_str(), temp.c_str());
    }
    if (err != 0) return err;
    err = moveNoReplace(dirFd, temp.c_str(), newName.c_str());
    if (err != 0 && moveNoReplace(dirFd, temp.c_str(), oldName.c_str()) != 0 && leftAt) *leftAt = temp;
    return err;
}

} // namespace

Folder::Folder(const std::string& path) {
    fd_ = syscalls().open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) error_ = core::SysError::fromErrno(errno);
}

Folder::~Folder() {
    if (fd_ >= 0) ::close(fd_);
}

core::SysError Folder::renameNoReplace(const std::string& oldName, const std::string& newName, std::string* leftAt) {
    if (fd_ < 0) return error_;
    if (!core::isPlainName(oldName, core::posixRules) || !core::isPlainName(newName, core::posixRules))
        return core::SysError::fromErrno(EINVAL);
    if (oldName == newName) {
        // renameat2 would answer EEXIST for the entry itself; only its presence matters.
        struct stat st {};
        if (syscalls().fstatat(fd_, oldName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return {};
        return core::SysError::fromErrno(errno);
    }

    int err = moveNoReplace(fd_, oldName.c_str(), newName.c_str());
    if (err == EEXIST && sameEntry(fd_, oldName.c_str(), newName.c_str()))
        err = moveThroughTemporary(fd_, oldName, newName, leftAt);
    return core::SysError::fromErrno(err);
}

} // namespace os
