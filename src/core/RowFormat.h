#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace core {

// "%3d": right-aligned in at least three characters.
std::string formatRowNumber(int row);

// "%8d" over 64 bits: right-aligned in at least eight characters, written whole.
std::string formatSize(std::int64_t size);

// A civil date and time of day (month 1-12, day 1-31), as the OS layer's local time gives it.
struct CivilTime {
    std::int64_t year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Date "yyyy/MM/dd" (the year in at least four digits) and time "HH:mm:ss"; no time (out of
// the system's range) gives empty texts.
struct LocalStamp {
    std::string date;
    std::string time;
};
LocalStamp formatStamp(const std::optional<CivilTime>& t);

}  // namespace core
