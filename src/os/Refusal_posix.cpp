#include "os/Refusal.h"

#include <cerrno>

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
    case ETIMEDOUT:
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOTCONN:
    case ENOMEDIUM:
    case ESTALE:
    case EHOSTDOWN: return Refusal::NotAnswering;
    default: return Refusal::Other;
    }
}

}  // namespace os
