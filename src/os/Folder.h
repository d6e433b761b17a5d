#pragma once

#include <string>

#include "core/SysError.h"

namespace os {

// What the folder's file system has refused so far; such a call is not tried again.
struct RenameRefusals {
    bool renameFlag = false;  // a rename that never replaces, as one call
    bool hardLinks = false;   // refused, or made so that a link cannot be told from another file
    bool linksLookedAt = false;
    bool leases = false;  // a lease on a reservation (FUSE has none)
};

// An open folder, for renaming its entries by their bare names.
class Folder {
public:
    // Opens the folder at path (the system's bytes; UTF-8 on Windows); check error() afterwards.
    // With mustBeCurrentDir, the folder at path has to be the process's current directory (the
    // folder listed): where the path leads elsewhere by now (that folder moved away, another put
    // at its path), error() says so (POSIX: ESTALE) and nothing is renamed. (Windows keeps the
    // current directory from being moved while it is current.)
    explicit Folder(const std::string& path, bool mustBeCurrentDir = false);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    core::SysError error() const { return error_; }  // empty when open

    // True when the folder is on a network share or a file system served by a program (FUSE):
    // one that may stop answering.
    bool mayStopAnswering() const { return mayStopAnswering_; }

    // Renames oldName to newName inside this folder and never replaces an existing entry,
    // file or folder, at any step, on any file system and under a race with other programs.
    // A new name identical to the old one succeeds at once when the entry exists.
    // Where the target is the source itself under another letter case (a case-insensitive
    // file system), goes through a visible temporary name (see temporaryName) and moves back
    // on failure; if even that fails, *leftAt (when given) receives the name the entry now has.
    // Returns no error, or the system's own code: Refusal::Taken (refusalOf) when the target
    // is taken; on Linux EBUSY when another program put a new file under oldName meanwhile.
    core::SysError renameNoReplace(const std::string& oldName, const std::string& newName,
                                   std::string* leftAt = nullptr);

    // The n-th temporary name (n from 1) for the entry name during a case-only change:
    // the name itself with a suffix the user can recognise in a listing, cut to fit.
    static std::string temporaryName(const std::string& name, unsigned n);

private:
    int fd_ = -1;       // POSIX: the open folder
    std::string path_;  // Windows: the folder's path and a trailing '\\'
    core::SysError error_;
    RenameRefusals refused_;  // POSIX
    bool mayStopAnswering_ = true;
};

}  // namespace os
