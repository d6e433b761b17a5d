/*
 * Sorts Win32 error codes into the Refusal groups, and supplies the code for a wait given up,
 * which refusalOf itself sorts under NotAnswering.
 */
#include "os/Refusal.h"

#include <windows.h>

namespace os {

Refusal refusalOf(core::SysError err) {
    if (!err) return Refusal::None;
    // The same number means different things in the two kinds: 5 is ERROR_ACCESS_DENIED in Win32
    // but EIO as an errno, so only Win32 codes reach the switch.
    if (err.kind() != core::SysError::Kind::Win32) return Refusal::Other;
    switch (static_cast<DWORD>(err.value())) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return Refusal::Taken;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return Refusal::Missing;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return Refusal::NotAllowed;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME: return Refusal::BadName;
    case ERROR_DIRECTORY: return Refusal::NotAFolder;
    case ERROR_NOT_READY:
    case ERROR_SEM_TIMEOUT:
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NETPATH:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_DEV_NOT_EXIST: return Refusal::NotAnswering;
    default: return Refusal::Other;
    }
}

core::SysError notAnswering() {
    return core::SysError::fromWin32(ERROR_SEM_TIMEOUT);
}

}  // namespace os
