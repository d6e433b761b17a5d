#pragma once

#include <cstdint>
#include <optional>

#include "core/RowFormat.h"

namespace os {

// The local date and time (the system's time zone) of a time stamp in seconds since
// 1970-01-01 UTC, over the whole range the system can convert, before 1970 included;
// nothing outside it.
std::optional<core::CivilTime> localTime(std::int64_t secondsSinceEpoch);

}  // namespace os
