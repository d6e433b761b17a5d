/*
 * Maps a readdir type or a stat result to exactly one Attr bit, leaving AttrHidden for the caller
 * to add.
 */
#include "os/EntryKind_posix.h"

#include "os/FolderSearch.h"

#include <dirent.h>

namespace os {

unsigned kindOfType(unsigned char type) {
    if (type == DT_DIR) return AttrDirectory;
    if (type == DT_REG) return AttrArchive;
    // Links and unknown types end here too, so a caller wanting their target's kind needs a stat.
    return AttrSystem;
}

unsigned kindOfMode(mode_t mode) {
    if (S_ISDIR(mode)) return AttrDirectory;
    if (S_ISREG(mode)) return AttrArchive;
    return AttrSystem;
}

Found foundOfStat(const struct stat& st, bool details) {
    Found found{kindOfMode(st.st_mode), 0, 0};
    if (details && S_ISREG(st.st_mode)) {
        found.size = static_cast<std::int64_t>(st.st_size);
        found.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    }
    return found;
}

}  // namespace os
