#pragma once

#include <cstddef>
#include <dirent.h>
#include <sys/stat.h>

struct statfs;

namespace os {

// Every call of the Linux OS layer that names a path or reads a folder (the rename, the
// folder search, the current directory), as one table that tests can swap to inject errors
// (EEXIST, EACCES, EINVAL, EIO...) or to act between two calls as another program would.
// Calls on a descriptor opened through it (fstat, fdopendir, closedir) are made directly:
// they fail only on a bad descriptor. Each behaves as the system call does: 0 or -1 with
// errno set unless said otherwise.
struct Syscalls {
    int (*renameat2)(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned flags);
    int (*renameat)(int olddirfd, const char* oldpath, int newdirfd, const char* newpath);
    int (*linkat)(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags);
    int (*unlinkat)(int dirfd, const char* path, int flags);
    int (*fstatat)(int dirfd, const char* path, struct stat* st, int flags);
    int (*statx)(int dirfd, const char* path, int flags, unsigned mask, struct statx* st);
    int (*openat)(int dirfd, const char* path, int flags, mode_t mode);  // the new fd, or -1
    int (*mkdirat)(int dirfd, const char* path, mode_t mode);
    int (*fstatfs)(int fd, struct statfs* st);
    int (*open)(const char* path, int flags);  // the new fd, or -1
    dirent* (*readdir)(DIR* dir);              // the next entry, or null: errno 0 at the end, else the error
    int (*fchdir)(int fd);
    char* (*getcwd)(char* buf, std::size_t size);  // buf, or null
    // F_SETLEASE and F_GETLEASE on a descriptor: a lease tells of every other open of a file,
    // by any program, and a program's open of it in another process waits for its release.
    int (*lease)(int fd, int cmd, int type);  // F_GETLEASE: the lease's type
};

// The table in force; the real calls unless a test replaced some.
Syscalls& syscalls();

// The real calls.
const Syscalls& realSyscalls();

}  // namespace os
