#pragma once

#include "core/SysError.h"

namespace os {

// What a refused call of this layer means, whichever system's code it carries: the one place
// where the codes are sorted, for the commands and the tests alike.
enum class Refusal {
    None,          // not refused
    Taken,         // the name is another entry's
    Missing,       // the entry or a folder on its path is not there
    NotAllowed,    // no right to it, or a medium that cannot be written
    BadName,       // not a name the file system takes (too long, a separator, ...)
    NotAFolder,    // a file stands where a folder was named
    NotAnswering,  // the medium or the share did not answer, or not in time
    Other,
};

Refusal refusalOf(core::SysError err);

// The system's code for a call given up on because it did not answer in time (POSIX
// ETIMEDOUT, Windows ERROR_SEM_TIMEOUT): Refusal::NotAnswering.
core::SysError notAnswering();

}  // namespace os
