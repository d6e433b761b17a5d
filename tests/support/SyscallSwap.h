#pragma once

#include "os/Syscalls.h"

// Puts the real system calls back into os::syscalls() when it goes out of scope, so a test
// can replace entries freely.
class SyscallSwap {
public:
    SyscallSwap() { os::syscalls() = os::realSyscalls(); }
    ~SyscallSwap() { os::syscalls() = os::realSyscalls(); }
    SyscallSwap(const SyscallSwap&) = delete;
    SyscallSwap& operator=(const SyscallSwap&) = delete;
};
