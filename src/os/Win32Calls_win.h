#pragma once

#include <windows.h>

namespace os {

// Every Win32 call of the Windows OS layer that names a path or reads a folder or a drive (the
// rename, the folder search, the current directory, the drives), as one table that tests can
// swap to inject errors (ERROR_ACCESS_DENIED, ERROR_NOT_READY, ERROR_NETNAME_DELETED...) or
// entries the file system would not give. Each behaves as the call does, its error left for
// GetLastError.
struct Win32Calls {
    BOOL (*moveFileEx)(const wchar_t* from, const wchar_t* to, DWORD flags);
    DWORD (*getFileAttributes)(const wchar_t* path);
    // clang-format off
    HANDLE (*findFirstFileEx)(const wchar_t* pattern, FINDEX_INFO_LEVELS level, void* data, FINDEX_SEARCH_OPS search,
                              void* filter, DWORD flags);
    // clang-format on
    BOOL (*findNextFile)(HANDLE find, WIN32_FIND_DATAW* data);
    BOOL (*findClose)(HANDLE find);
    BOOL (*setCurrentDirectory)(const wchar_t* path);
    DWORD (*getCurrentDirectory)(DWORD size, wchar_t* buffer);
    DWORD (*getLogicalDriveStrings)(DWORD size, wchar_t* buffer);
    UINT (*getDriveType)(const wchar_t* root);
    // clang-format off
    BOOL (*getVolumeInformation)(const wchar_t* root, wchar_t* label, DWORD labelSize, DWORD* serial,
                                 DWORD* nameLength, DWORD* flags, wchar_t* fileSystem, DWORD fileSystemSize);
    // clang-format on
    DWORD (*getConnection)(const wchar_t* drive, wchar_t* remote, DWORD* size);  // WNetGetConnectionW
};

// The table in force; the real calls unless a test replaced some.
Win32Calls& win32Calls();

// The real calls.
const Win32Calls& realWin32Calls();

}  // namespace os
