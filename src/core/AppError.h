#pragma once

#include <stdexcept>
#include <string>

#include "core/SysError.h"

// An error that ends the handler it was raised in; the application reports its message
// (UTF-8) in the error box and goes on with the next event.
class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error for a refused system call, worded by the code the system gave.
AppError systemError(core::SysError err);
