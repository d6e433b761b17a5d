#include "os/Refusal.h"

#include <cerrno>

#include "core/ErrorText.h"

namespace os {

Refusal refusalOf(core::SysError err) {
    if (!err) return Refusal::None;
    if (err.kind() != core::SysError::Kind::Errno) return Refusal::Other;
    switch (err.value()) {
    case EEXIST:
    case ENOTEMPTY: return Refusal::Taken;
    case ENOENT: return Refusal::Missing;
    case EACCES:
    case EPERM:
    case EROFS: return Refusal::NotAllowed;
    case EINVAL:
    case ENAMETOOLONG: return Refusal::BadName;
    case ENOTDIR: return Refusal::NotAFolder;
    default:
        // The media and network faults: those the error box shows as a drive not ready.
        return core::errorCodeFromErrno(err.value()) == core::NotReadyCode ? Refusal::NotAnswering : Refusal::Other;
    }
}

core::SysError notAnswering() {
    return core::SysError::fromErrno(ETIMEDOUT);
}

}  // namespace os
