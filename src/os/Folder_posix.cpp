#include "os/Folder.h"

#include "core/NameRules.h"
#include "os/LetterCase.h"
#include "os/Refusal.h"
#include "os/Syscalls.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace os {

namespace {

bool noHardLinks(int err) {
    return err == EPERM || err == EOPNOTSUPP || err == ENOSYS;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// True when name, not followed if a link, is the file known by st.
bool names(int dirFd, const char* name, const struct stat& st) {
    struct stat now {};
    return syscalls().fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, st);
}

// Moves the regular file from, known by st, to to by a hard link, which never replaces.
// Returns 0 or the errno; EPERM and the like when the file system has no hard links.
int moveByLink(int dirFd, const char* from, const char* to, const struct stat& st) {
    const Syscalls& sc = syscalls();
    if (sc.linkat(dirFd, from, dirFd, to, 0) != 0) return errno;
    // Another program may have put a file of its own under to since the link was made: to is
    // then taken, and ours is still under from.
    if (!names(dirFd, to, st)) return EEXIST;
    // Or it may have saved a new file under from: from is let go only while it still names
    // our file, else our link is taken back.
    int err = EBUSY;
    if (names(dirFd, from, st)) {
        if (sc.unlinkat(dirFd, from, 0) == 0) return 0;
        err = errno;
    }
    if (names(dirFd, to, st)) sc.unlinkat(dirFd, to, 0);
    return err;
}

enum class LinkCheck { Usable, Unusable, Unknown };

// Whether hard links can stand in for a rename that never replaces: the folder's file system
// has them and shows the two names of one as one file (one inode number, two links). Found
// with an empty file of our own under two visible temporary names, both taken out again.
// sshfs numbers each name on its own and counts one link: a link made there could not be told
// from a file another program put under the new name. Unknown when the check itself is
// refused (a folder that cannot be written): the rename's own calls give the answer then.
// Clears leases when the file system gives none, or none that helps.
LinkCheck checkLinks(int dirFd, bool& leases) {
    const Syscalls& sc = syscalls();
    const std::string base = "extchange-link-check";
    std::string first;
    int fd = -1;
    unsigned n = 1;
    for (; n <= 100 && fd < 0; ++n) {
        first = Folder::temporaryName(base, n);
        fd = sc.openat(dirFd, first.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) return LinkCheck::Unknown;
    }
    if (fd < 0) return LinkCheck::Unknown;
    // Whether the reservations can be leased too (see Reservation).
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0 || sc.lease(fd, F_SETLEASE, F_WRLCK) != 0) {
        if (errno != EAGAIN && errno != EBUSY) leases = false;
    } else {
        sc.lease(fd, F_SETLEASE, F_UNLCK);
    }
    ::close(fd);
    LinkCheck check = LinkCheck::Unknown;
    for (; n <= 200; ++n) {
        const std::string second = Folder::temporaryName(base, n);
        if (sc.linkat(dirFd, first.c_str(), dirFd, second.c_str(), 0) != 0) {
            if (errno == EEXIST) continue;
            if (noHardLinks(errno)) check = LinkCheck::Unusable;
            break;
        }
        struct stat a {
        }, b{};
        const bool oneFile = sc.fstatat(dirFd, first.c_str(), &a, AT_SYMLINK_NOFOLLOW) == 0
                             && sc.fstatat(dirFd, second.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(a, b)
                             && a.st_nlink >= 2 && b.st_nlink >= 2;
        check = oneFile ? LinkCheck::Usable : LinkCheck::Unusable;
        // Names numbered apart (sshfs): the files are another machine's. A lease there sees only
        // this machine's programs, and a reservation still open when it is renamed over is first
        // moved aside by libfuse, which leaves the name free on the server until the rename:
        // a file the server's programs make then would be replaced. Reservations are let go.
        if (!oneFile) leases = false;
        sc.unlinkat(dirFd, second.c_str(), 0);
        break;
    }
    sc.unlinkat(dirFd, first.c_str(), 0);
    return check;
}

// The name to, taken with an empty entry of our own created exclusively (O_EXCL and mkdir
// never replace, on any file system): a folder, or a file. The file stays open under a lease,
// so that another program's open of it is seen, and waits until the reservation is let go.
// Where there is no lease, it is closed at once: nothing is gained by holding it then, and a
// file that libfuse still has open when something is renamed over it is kept under a hidden
// name of its own until it is closed.
class Reservation {
public:
    Reservation(int dirFd, const char* to, bool folder, RenameRefusals& refused)
        : dirFd_(dirFd), to_(to), folder_(folder) {
        const Syscalls& sc = syscalls();
        if (folder) {
            // rename() replaces an empty folder with a folder, never a file, nor a folder
            // that holds anything.
            if (sc.mkdirat(dirFd, to, 0700) != 0) {
                error_ = errno;
            } else if (sc.fstatat(dirFd, to, &made_, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(made_.st_mode)) {
                error_ = EEXIST;  // already replaced: the name is someone else's now
            }
            return;
        }
        fd_ = sc.openat(dirFd, to, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            error_ = errno;
        } else if (::fstat(fd_, &made_) != 0) {
            error_ = EEXIST;
        } else if (refused.leases) {
            release();
        } else if (::fcntl(fd_, F_SETSIG, SIGURG) == 0 && sc.lease(fd_, F_SETLEASE, F_WRLCK) == 0) {
            // The system tells the lease holder of another program's open by a signal, SIGIO
            // unless told otherwise, which would end this program: SIGURG is ignored unless
            // handled, and nothing here handles it.
            leased_ = true;
        } else if (errno == EAGAIN || errno == EBUSY) {
            error_ = EEXIST;  // someone has it open already
        } else {
            refused.leases = true;
            release();
        }
        // Without leases (some file systems, or leases turned off) only the look below sees
        // what another program did.
    }
    ~Reservation() { release(); }
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;

    int error() const { return error_; }

    // True while the name leads to the entry as made, nothing has been done to it since (same
    // size, same change and modification times), and no one else has opened it. A program
    // that opened the name to save into it, or replaced it, has made it its own.
    bool untouched() const {
        struct stat now {};
        if (syscalls().fstatat(dirFd_, to_, &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, made_)
            || now.st_size != made_.st_size || !sameTime(now.st_ctim, made_.st_ctim)
            || !sameTime(now.st_mtim, made_.st_mtim))
            return false;
        // The lease last: the closest look before the rename.
        return !leased_ || syscalls().lease(fd_, F_GETLEASE, 0) == F_WRLCK;
    }

    // Gives the name back; only while untouched.
    void remove() {
        release();
        syscalls().unlinkat(dirFd_, to_, folder_ ? AT_REMOVEDIR : 0);
    }

    // Lets go of the file: a waiting open of it goes on.
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        leased_ = false;
    }

private:
    int dirFd_;
    const char* to_;
    bool folder_;
    int fd_ = -1;
    bool leased_ = false;
    int error_ = 0;
    struct stat made_ {};
};

// Moves from to to where the file system offers neither RENAME_NOREPLACE nor hard links
// (exFAT and FAT through FUSE): first reserves the name to, then renames from over the
// reservation, and only while it is untouched. A program that saves under that name, by
// replacing it or by opening it to write, makes the reservation its own; the name is then
// taken and the reservation stays as that program left it. With a lease, what goes unseen is
// an open that starts between the last look and the rename; without one, also an open made
// before the look whose writing comes after it. The kind of from, when not known, is found by
// the rename itself: a folder cannot be renamed over a file. The name is given back when the
// move fails.
int moveOntoReservation(int dirFd, RenameRefusals& refused, const char* from, const char* to, bool folder) {
    Reservation reservation(dirFd, to, folder, refused);
    if (reservation.error()) return reservation.error();
    if (!reservation.untouched()) return EEXIST;
    // Renamed over while still open and leased: an open that began meanwhile waits for the
    // release.
    if (syscalls().renameat(dirFd, from, dirFd, to) == 0) return 0;
    const int err = errno;
    // A reservation that someone has taken since is theirs: the name is taken, whatever the
    // rename said (fusefat answers ENOENT when the reservation was opened meanwhile).
    if (!reservation.untouched()) return EEXIST;
    reservation.remove();
    if (err == ENOTDIR && !folder) return moveOntoReservation(dirFd, refused, from, to, true);  // from is a folder
    return err;
}

// Moves from to to inside the folder dirFd without ever replacing an entry. Returns 0 or the
// errno, EEXIST when to is taken. What the file system refuses once (RENAME_NOREPLACE, hard
// links) is kept in refused and not asked again for the rest of the folder's renames.
int moveNoReplace(int dirFd, RenameRefusals& refused, const char* from, const char* to) {
    const Syscalls& sc = syscalls();
    if (!refused.renameFlag) {
        if (sc.renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0) return 0;
        const int err = errno;
        if (err != EINVAL) return err;
    }

    // EINVAL with names already checked: the file system has no RENAME_NOREPLACE (FUSE,
    // some network file systems). A hard link is as safe for a regular file: linkat never
    // replaces. Where there are none, the name is reserved first.
    int err = 0;
    if (!refused.hardLinks) {
        struct stat st {};
        if (sc.fstatat(dirFd, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
        if (S_ISREG(st.st_mode) && !refused.linksLookedAt) {
            refused.linksLookedAt = true;
            bool leases = true;
            const LinkCheck check = checkLinks(dirFd, leases);
            if (!leases) refused.leases = true;
            if (check != LinkCheck::Unknown) refused.hardLinks = check == LinkCheck::Unusable;
        }
        if (S_ISREG(st.st_mode) && !refused.hardLinks) {
            err = moveByLink(dirFd, from, to, st);
            if (noHardLinks(err))
                refused.hardLinks = true;
            else if (err != EINVAL)
                refused.renameFlag = true;
            if (!noHardLinks(err)) return err;
        }
        err = moveOntoReservation(dirFd, refused, from, to, S_ISDIR(st.st_mode));
    } else {
        err = moveOntoReservation(dirFd, refused, from, to, false);
    }
    // A plain EINVAL all along may be the name's, not the flag's: the flag is tried again.
    if (err != EINVAL) refused.renameFlag = true;
    return err;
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
    struct stat sa {
    }, sb{};
    if (sc.fstatat(dirFd, a, &sa, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (sc.fstatat(dirFd, b, &sb, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
    // Some file systems (exFAT through FUSE) give the two spellings of one file different
    // inode numbers. Names that differ in letter case alone, where no entry is spelled
    // exactly like the new one, can only be the source seen through case-insensitive lookup.
    if (!equalIgnoringCase(a, b)) return false;
    return !hasExactEntry(dirFd, b);
}

bool isTaken(int err) {
    return refusalOf(core::SysError::fromErrno(err)) == Refusal::Taken;
}

// Enough for any folder a user keeps, and still an end on a file system that answers
// EEXIST to everything.
constexpr unsigned TemporaryTries = 1'000'000;

// oldName -> a free temporary name -> newName, each step without replacing; when the
// second step fails the entry goes back to oldName, and failing that *leftAt names it.
int moveThroughTemporary(int dirFd, RenameRefusals& refused, const std::string& oldName, const std::string& newName,
                         std::string* leftAt) {
    std::string temp;
    int err = EEXIST;
    for (unsigned n = 1; n <= TemporaryTries && isTaken(err); ++n) {
        temp = Folder::temporaryName(oldName, n);
        err = moveNoReplace(dirFd, refused, oldName.c_str(), temp.c_str());
    }
    if (err != 0) return err;
    err = moveNoReplace(dirFd, refused, temp.c_str(), newName.c_str());
    if (err != 0 && moveNoReplace(dirFd, refused, temp.c_str(), oldName.c_str()) != 0 && leftAt) *leftAt = temp;
    return err;
}

}  // namespace

Folder::Folder(const std::string& path, bool mustBeCurrentDir) {
    const Syscalls& sc = syscalls();
    fd_ = sc.open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = core::SysError::fromErrno(errno);
        return;
    }
    // The file systems whose answers come from elsewhere: FUSE, NFS, SMB and CIFS, Ceph, 9P,
    // AFS, Coda.
    struct statfs fs {};
    if (sc.fstatfs(fd_, &fs) == 0) {
        constexpr unsigned long Served[] = {0x65735546, 0x6969,     0x517B,     0xFF534D42, 0xFE534D42,
                                            0x00C36400, 0x01021997, 0x5346414F, 0x73757245};
        mayStopAnswering_ =
            std::find(std::begin(Served), std::end(Served), static_cast<unsigned long>(fs.f_type)) != std::end(Served);
    }
    if (!mustBeCurrentDir) return;
    struct stat opened {
    }, current{};
    int err = 0;
    if (sc.fstatat(fd_, "", &opened, AT_EMPTY_PATH) != 0 || sc.fstatat(AT_FDCWD, ".", &current, 0) != 0)
        err = errno;
    else if (!sameFile(opened, current))
        err = ESTALE;  // the path leads to another folder than the one listed
    if (err) {
        error_ = core::SysError::fromErrno(err);
        ::close(fd_);
        fd_ = -1;
    }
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

    int err = moveNoReplace(fd_, refused_, oldName.c_str(), newName.c_str());
    if (isTaken(err) && sameEntry(fd_, oldName.c_str(), newName.c_str()))
        err = moveThroughTemporary(fd_, refused_, oldName, newName, leftAt);
    return core::SysError::fromErrno(err);
}

}  // namespace os
