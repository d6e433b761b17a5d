#include "os/LocalTime.h"

#include <windows.h>

namespace os {

namespace {

// FILETIME counts 100-nanosecond steps from 1601-01-01 UTC.
constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t SecondsFrom1601To1970 = 11'644'473'600;

}  // namespace

// The C runtime's localtime gives nothing before 1970 (nor after 3000): convert through the
// system's own calls, which cover 1601 to 30827.
std::optional<core::CivilTime> localTime(std::int64_t secondsSinceEpoch) {
    if (secondsSinceEpoch < -SecondsFrom1601To1970
        || secondsSinceEpoch > INT64_MAX / TicksPerSecond - SecondsFrom1601To1970)
        return std::nullopt;
    const auto ticks = static_cast<std::uint64_t>((secondsSinceEpoch + SecondsFrom1601To1970) * TicksPerSecond);
    FILETIME utc;
    utc.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    utc.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME universal;
    SYSTEMTIME local;
    if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return std::nullopt;
    return core::CivilTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace os
