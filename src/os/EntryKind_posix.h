#pragma once

#include <cstdint>
#include <sys/stat.h>

namespace os {

// What a reading found of one entry: its Attr bits and, for a regular file with details, its
// size and change time.
struct Found {
    unsigned attrs = 0;
    std::int64_t size = 0;
    std::int64_t mtime = 0;
};

// The Attr bit of a readdir type or a stat mode: a folder, an ordinary file, or the system's.
unsigned kindOfType(unsigned char type);
unsigned kindOfMode(mode_t mode);

// What a stat says of an entry: its kind and, with details, a regular file's size and time.
Found foundOfStat(const struct stat& st, bool details);

}  // namespace os
