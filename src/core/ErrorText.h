#pragma once

#include <string>
#include <string_view>

#include "core/SysError.h"

namespace core {

// The error code that a system errno maps to: ENOENT 2; ENOTDIR, ENAMETOOLONG, EINVAL 3;
// EMFILE, ENFILE 4; EACCES, EPERM 5; ENOSPC 101; media and network faults 21 (not ready);
// any other errno is returned as it is.
int errorCodeFromErrno(int err);

// The code of a drive that is not ready: a medium or a share that does not answer.
inline constexpr int NotReadyCode = 21;

// The error code shown for a refused system call: a Win32 code as it is (ERROR_INVALID_NAME
// shows 123), an errno by errorCodeFromErrno.
int errorCode(SysError err);

// The text shown for an error code (2, 3, 4, 5, 100, 101, 106, else "I/O ｴﾗｰ (%d)").
std::string errorText(int code);

// The error box's period rule: "." appended when text is not empty and its last byte
// sorts above '.'.
std::string withPeriod(std::string_view text);

}  // namespace core
