/*
 * Forwards the Win32 path, folder and drive calls through captureless lambdas, held in a constant
 * table and in a changeable copy of it. Code that calls through the copy follows an entry as soon
 * as it is replaced, and assigning the constant table back restores the real calls.
 */
#include "os/Win32Calls_win.h"

#include <winnetwk.h>

namespace os {

const Win32Calls& realWin32Calls() {
    // Entries are matched to the struct's members by position. getCurrentDirectory and
    // getLogicalDriveStrings share one signature, so swapping those two would still compile and
    // call the wrong function.
    static const Win32Calls real = {
        [](const wchar_t* from, const wchar_t* to, DWORD flags) { return MoveFileExW(from, to, flags); },
        [](const wchar_t* path) { return GetFileAttributesW(path); },
        [](const wchar_t* pattern, FINDEX_INFO_LEVELS level, void* data, FINDEX_SEARCH_OPS search, void* filter,
           DWORD flags) { return FindFirstFileExW(pattern, level, data, search, filter, flags); },
        [](HANDLE find, WIN32_FIND_DATAW* data) { return FindNextFileW(find, data); },
        [](HANDLE find) { return FindClose(find); },
        [](const wchar_t* path) { return SetCurrentDirectoryW(path); },
        [](DWORD size, wchar_t* buffer) { return GetCurrentDirectoryW(size, buffer); },
        [](DWORD size, wchar_t* buffer) { return GetLogicalDriveStringsW(size, buffer); },
        [](const wchar_t* root) { return GetDriveTypeW(root); },
        [](const wchar_t* root, wchar_t* label, DWORD labelSize, DWORD* serial, DWORD* nameLength, DWORD* flags,
           wchar_t* fileSystem, DWORD fileSystemSize) {
            return GetVolumeInformationW(root, label, labelSize, serial, nameLength, flags, fileSystem, fileSystemSize);
        },
        [](const wchar_t* drive, wchar_t* remote, DWORD* size) { return WNetGetConnectionW(drive, remote, size); },
    };
    return real;
}

Win32Calls& win32Calls() {
    // Copied once, on the first call; later replacements stay in force until they are overwritten.
    static Win32Calls calls = realWin32Calls();
    return calls;
}

}  // namespace os
