#pragma once

#include <sys/stat.h>

namespace os {

// The system calls behind the rename and the folder search, as one table that tests can
// swap to inject errors (EEXIST, EACCES, EINVAL...). Each returns 0 or -1 with errno set,
// as the system call does.
struct Syscalls {
    int (*renameat2)(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned flags);
    int (*renameat)(int olddirfd, const char* oldpath, int newdirfd, const char* newpath);
    int (*linkat)(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags);
    int (*unlinkat)(int dirfd, const char* path, int flags);
    int (*fstatat)(int dirfd, const char* path, struct stat* st, int flags);
    int (*openat)(int dirfd, const char* path, int flags, mode_t mode);  // the new fd, or -1
    int (*mkdirat)(int dirfd, const char* path, mode_t mode);
};

// The table in force; the real calls unless a test replaced some.
Syscalls& syscalls();

// The real calls.
const Syscalls& realSyscalls();

} // namespace os
