#pragma once

#include <memory>
#include <string>

#include "core/SysError.h"
#include "os/FolderSearch.h"

// One reading of a folder for one change of folder (opening a folder, choosing a drive, the
// first showing): the action that enters the folder makes it and hands it to the folder list,
// the file list and each rebuild of the details table, so that the folder is read once however
// many of them list it. Outside a change each of them reads the folder itself.
struct FolderReading {
    std::string folder;    // the folder read, as the system reports the current directory
    core::SysError error;  // what ended the reading, if anything
    // Every entry, with details; those read before an error. Never null. Whoever lists them
    // may keep them past the change.
    std::shared_ptr<const os::FolderEntries> entries;
};

// Reads the current directory, which the caller knows as folder.
FolderReading readCurrentFolder(std::string folder);
