#pragma once

#include <string>

namespace os {

// An open folder, for renaming its entries by their bare names.
class Folder {
public:
    // Opens the folder at path (bytes); check error() afterwards.
    explicit Folder(const std::string& path);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    int error() const { return error_; } // 0 when open, else the errno

    // Renames oldName to newName inside this folder and never replaces an existing entry,
    // file or folder, at any step. A new name identical to the old one succeeds at once when
    // the entry exists.
    // Where the target is the source itself under another letter case (a case-insensitive
    // file system), goes through a temporary name and rolls back on failure.
    // Returns 0 or the errno (EEXIST when the target is taken).
    int renameNoReplace(const std::string& oldName, const std::string& newName);

private:
    int fd_ = -1;
    int error_ = 0;
};

} // namespace os
