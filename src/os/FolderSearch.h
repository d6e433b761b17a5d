#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/SysError.h"

namespace os {

// Attribute bits of a folder entry.
enum Attr : unsigned {
    AttrReadOnly = 0x1,
    AttrHidden = 0x2,   // the name starts with '.'
    AttrSystem = 0x4,   // not a regular file or folder after following a symlink
    AttrDirectory = 0x10,
    AttrArchive = 0x20, // a regular file
};

struct DirEntry {
    std::string name;        // the bytes the file system gave
    unsigned attrs = 0;
    std::int64_t size = 0;   // bytes; only with Details, for a file that is not hidden
    std::int64_t mtime = 0;  // last change, seconds since the epoch; likewise
};

enum class SearchDepth {
    Kinds,   // name and kind (folder, file, other); a stat only where the entry type needs it
    Details, // also size, change time and read-only of the files that are not hidden
};

// Every entry of the folder at path except "." and "..", in the file system's order.
// An entry whose directory entry says it is a folder is never statted (a dead network mount
// point would block), nor is a hidden entry: its kind is what the directory entry says, a
// link or an unknown type counting as system.
// Returns no error, or the system's when the folder cannot be opened or read (out keeps
// what was read).
core::SysError searchFolder(const std::string& path, SearchDepth depth, std::vector<DirEntry>& out);

// The names of the subfolders (after following symlinks) of path that are not hidden.
core::SysError listSubfolders(const std::string& path, std::vector<std::string>& out);

} // namespace os
