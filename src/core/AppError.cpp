/*
 * Maps the error to its shown code first, then words that code.
 */
#include "core/AppError.h"

#include "core/ErrorText.h"

AppError systemError(core::SysError err) {
    return AppError(core::errorText(core::errorCode(err)));
}
