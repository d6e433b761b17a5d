#pragma once

#include <cstddef>
#include <dirent.h>
#include <string>

namespace os {

// The entries of one folder, read once in the system's order, "." and ".." left out.
class FolderReader {
public:
    // Opens the folder; error() tells why not.
    explicit FolderReader(const std::string& path);
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    // The next entry, or null at the end or on an error; valid until the next call.
    const dirent* next();
    // 0, or the errno of the open or of the read that ended the reading early.
    int error() const { return error_; }
    // The folder, open while this lives; -1 where it could not be opened.
    int fd() const { return fd_; }
    // The size of the folder's own file, for a guess at what its reading takes: ext4 spends
    // about 8 bytes on an entry beside its name, tmpfs 20, btrfs twice the name. 0 where unknown.
    std::size_t fileSize() const;

private:
    int fd_ = -1;
    DIR* dir_ = nullptr;
    int error_ = 0;
};

}  // namespace os
