/*
 * Turns a time stamp into local calendar fields through localtime_r, and gives nothing when the
 * value does not fit time_t or the conversion fails.
 */
#include "os/LocalTime.h"

#include <ctime>
#include <limits>

namespace os {

std::optional<core::CivilTime> localTime(std::int64_t secondsSinceEpoch) {
    if (secondsSinceEpoch < std::numeric_limits<std::time_t>::min()
        || secondsSinceEpoch > std::numeric_limits<std::time_t>::max())
        return std::nullopt;
    const auto t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return std::nullopt;
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become January 2024.
    return core::CivilTime{static_cast<std::int64_t>(local.tm_year) + 1900,
                           local.tm_mon + 1,
                           local.tm_mday,
                           local.tm_hour,
                           local.tm_min,
                           local.tm_sec};
}

}  // namespace os
