/*
 * Reads one folder through a single descriptor, which the directory stream takes over, so entries
 * and lookups relative to fd() concern the same open folder even if its path changes meanwhile.
 */
#include "os/FolderReader_posix.h"

#include "os/Syscalls.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

FolderReader::FolderReader(const std::string& path) {
    fd_ = syscalls().open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    dir_ = ::fdopendir(fd_);
    if (dir_ == nullptr) error_ = errno;
}

FolderReader::~FolderReader() {
    // closedir also closes fd_; the descriptor is closed directly only where fdopendir failed.
    if (dir_ != nullptr)
        ::closedir(dir_);
    else if (fd_ >= 0)
        ::close(fd_);
}

const dirent* FolderReader::next() {
    if (dir_ == nullptr) return nullptr;
    for (;;) {
        // A null from readdir means either end or error, and only errno tells them apart.
        errno = 0;
        const dirent* e = syscalls().readdir(dir_);
        if (e == nullptr) {
            error_ = errno;
            return nullptr;
        }
        const std::string_view name(e->d_name);
        if (name != "." && name != "..") return e;
    }
}

std::size_t FolderReader::fileSize() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size <= 0) return 0;
    // Capped at 256 MiB.
    return std::min<std::size_t>(static_cast<std::size_t>(st.st_size), std::size_t{256} << 20);
}

}  // namespace os
