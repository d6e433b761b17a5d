#pragma once

#include "os/Win32Calls_win.h"

// Puts the real Win32 calls back into os::win32Calls() when it goes out of scope, so a test
// can replace entries freely.
class Win32CallsSwap {
public:
    Win32CallsSwap() { os::win32Calls() = os::realWin32Calls(); }
    ~Win32CallsSwap() { os::win32Calls() = os::realWin32Calls(); }
    Win32CallsSwap(const Win32CallsSwap&) = delete;
    Win32CallsSwap& operator=(const Win32CallsSwap&) = delete;
};
