#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace core {

// "%3d": right-aligned in at least three characters.
std::string formatRowNumber(int row);

// "%8d" over 64 bits: right-aligned in at least eight characters, written whole.
std::string formatSize(std::int64_t size);

// Local date "yyyy/MM/dd" and time "HH:mm:ss" of a time stamp (seconds since the epoch),
// over the full range of time_t. An out-of-range stamp gives empty texts.
struct LocalStamp {
    std::string date;
    std::string time;
};
LocalStamp formatLocalStamp(std::time_t t);

} // namespace core
