#pragma once

#include <optional>
#include <string>

// Puts a test in a fixed time zone given the POSIX way ("UTC", "JST-9": name and hours west
// of Greenwich) and puts the former zone back. On Linux it sets TZ for this process. On
// Windows the zone cannot change inside a process: the test program must already run in it
// (ctest starts it with TZ set, which Wine takes as the system's zone), else it throws.
class TimeZone {
public:
    explicit TimeZone(const char* zone);
    ~TimeZone();
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> saved_;
};
