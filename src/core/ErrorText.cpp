/*
 * Brings system errors down to one set of codes and words them for display. errorCode picks the
 * mapping by the error's kind, errorText turns the code into text, and withPeriod finishes a
 * message.
 */
#include "core/ErrorText.h"

#include "core/Texts.h"

#include <cerrno>

namespace core {

int errorCodeFromErrno(int err) {
    switch (err) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM: return 5;
    case ENOSPC: return 101;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOTCONN:
    case ETIMEDOUT:
// Not in every C library's set (mingw-w64 has none of the three).
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
#ifdef ESTALE
    case ESTALE:
#endif
#ifdef EHOSTDOWN
    case EHOSTDOWN:
#endif
        return NotReadyCode;
    default: return err;
    }
}

int errorCode(SysError err) {
    return err.kind() == SysError::Kind::Errno ? errorCodeFromErrno(err.value()) : err.value();
}

std::string errorText(int code) {
    switch (code) {
    case 2: return texts::ErrFileNotFound;
    case 3: return texts::ErrInvalidName;
    case 4: return texts::ErrTooManyOpen;
    case 5: return texts::ErrAccessDenied;
    case 100: return texts::ErrReadPastEnd;
    case 101: return texts::ErrDiskFull;
    case 106: return texts::ErrNotNumber;
    default: break;
    }
    std::string text = texts::ErrIoFormat;
    // The format must contain "%d": without it find gives npos and replace throws.
    text.replace(text.find("%d"), 2, std::to_string(code));
    return text;
}

std::string withPeriod(std::string_view text) {
    std::string result(text);
    // Compared unsigned, so the last byte of a Japanese character (0x80 or more) gets a period
    // even where char is signed; ")" is 0x29, below "." at 0x2E, and gets none.
    if (!result.empty() && static_cast<unsigned char>(result.back()) > '.') result += '.';
    return result;
}

}  // namespace core
