#include "os/Folder.h"

#include "os/Syscalls.h"

#include <QString>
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

// A name this folder can hold: not empty, not "." or "..", no '/'. Anything else would
// leave the folder or name the folder itself.
bool isBareName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool noHardLinks(int err) {
    return err == EPERM || err == EOPNOTSUPP || err == ENOSYS;
}

// Moves from to to inside the folder dirFd without ever replacing an entry. Returns 0 or
// the errno, EEXIST when to is taken.
int moveNoReplace(int dirFd, const char* from, const char* to) {
    const Syscalls& sc = syscalls();
    if (sc.renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0) return 0;
    int err = errno;
    if (err != EINVAL) return err;

    // EINVAL with names already checked: the file system has no RENAME_NOREPLACE (FUSE,
    // some network file systems). A hard link is as safe: linkat never replaces.
    struct stat st {};
    if (sc.fstatat(dirFd, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (S_ISREG(st.st_mode)) {
        if (sc.linkat(dirFd, from, dirFd, to, 0) == 0) {
            if (sc.unlinkat(dirFd, from, 0) == 0) return 0;
            err = errno;
            sc.unlinkat(dirFd, to, 0);  // the new link only: from still names the file
            return err;
        }
        err = errno;
        if (!noHardLinks(err)) return err;
    }

    // Last resort, for a file system that offers neither: check, then rename. Not atomic:
    // an entry created in between would be replaced. Used only where nothing better exists.
    struct stat target {};
    if (sc.fstatat(dirFd, to, &target, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    if (sc.renameat(dirFd, from, dirFd, to) != 0) return errno;
    return 0;
}

// True when the folder holds an entry spelled exactly name.
bool hasExactEntry(int dirFd, const char* name) {
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;  // cannot tell: assume the name is taken
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return true;
    }
    bool found = false;
    while (dirent* entry = ::readdir(dir)) {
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
    if (QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) != 0) return false;
    return !hasExactEntry(dirFd, b);
}

// oldName -> a free temporary name -> newName, each step without replacing; when the
// second step fails the entry goes back to oldName.
int moveThroughTemporary(int dirFd, const std::string& oldName, const std::string& newName) {
    std::string temp;
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        temp = ".extchange-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
        err = moveNoReplace(dirFd, oldName.c_str(), temp.c_str());
    }
    if (err != 0) return err;
    err = moveNoReplace(dirFd, temp.c_str(), newName.c_str());
    if (err != 0) moveNoReplace(dirFd, temp.c_str(), oldName.c_str());
    return err;
}

} // namespace

Folder::Folder(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) error_ = errno;
}

Folder::~Folder() {
    if (fd_ >= 0) ::close(fd_);
}

int Folder::renameNoReplace(const std::string& oldName, const std::string& newName) {
    if (fd_ < 0) return error_;
    if (!isBareName(oldName) || !isBareName(newName)) return EINVAL;
    if (oldName == newName) {
        // renameat2 would answer EEXIST for the entry itself; only its presence matters.
        struct stat st {};
        return syscalls().fstatat(fd_, oldName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }

    int err = moveNoReplace(fd_, oldName.c_str(), newName.c_str());
    if (err == EEXIST && sameEntry(fd_, oldName.c_str(), newName.c_str()))
        return moveThroughTemporary(fd_, oldName, newName);
    return err;
}

} // namespace os
