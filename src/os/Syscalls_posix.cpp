/*
 * Wraps each system call in a plain function of the type its table entry needs and gathers them in
 * a constant table. Callers go through syscalls(), a changeable copy of that table; realSyscalls()
 * gives the constant itself, from which a replaced entry can be put back.
 */
#include "os/Syscalls.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace os {

namespace {

int realRenameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned flags) {
    return ::renameat2(olddirfd, oldpath, newdirfd, newpath, flags);
}

int realRenameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath) {
    return ::renameat(olddirfd, oldpath, newdirfd, newpath);
}

int realLinkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) {
    return ::linkat(olddirfd, oldpath, newdirfd, newpath, flags);
}

int realUnlinkat(int dirfd, const char* path, int flags) {
    return ::unlinkat(dirfd, path, flags);
}

int realFstatat(int dirfd, const char* path, struct stat* st, int flags) {
    return ::fstatat(dirfd, path, st, flags);
}

int realStatx(int dirfd, const char* path, int flags, unsigned mask, struct statx* st) {
    return ::statx(dirfd, path, flags, mask, st);
}

int realOpenat(int dirfd, const char* path, int flags, mode_t mode) {
    return ::openat(dirfd, path, flags, mode);
}

int realMkdirat(int dirfd, const char* path, mode_t mode) {
    return ::mkdirat(dirfd, path, mode);
}

int realFstatfs(int fd, struct statfs* st) {
    return ::fstatfs(fd, st);
}

int realOpen(const char* path, int flags) {
    return ::open(path, flags);
}

dirent* realReaddir(DIR* dir) {
    return ::readdir(dir);
}

int realFchdir(int fd) {
    return ::fchdir(fd);
}

char* realGetcwd(char* buf, std::size_t size) {
    return ::getcwd(buf, size);
}

// fcntl takes variable arguments, so its own address would not fit the entry's fixed type;
// F_GETLEASE ignores the third argument.
int realLease(int fd, int cmd, int type) {
    return ::fcntl(fd, cmd, type);
}

// Filled by position, in the order of the struct's members. No two members share a type, so
// swapped entries do not compile, but one left off the end would be a null pointer.
constexpr Syscalls Real{realRenameat2, realRenameat, realLinkat, realUnlinkat, realFstatat, realStatx,  realOpenat,
                        realMkdirat,   realFstatfs,  realOpen,   realReaddir,  realFchdir,  realGetcwd, realLease};

}  // namespace

Syscalls& syscalls() {
    // Copied once, at the first call; a replaced entry then holds for the whole process until it
    // is put back.
    static Syscalls table = Real;
    return table;
}

const Syscalls& realSyscalls() {
    return Real;
}

}  // namespace os
