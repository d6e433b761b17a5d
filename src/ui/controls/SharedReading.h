#pragma once

#include <memory>
#include <string>

#include "core/SysError.h"
#include "os/FolderSearch.h"

// One reading of the current directory shared by the folder list, the file list and the
// details table while one user action runs (opening a folder, choosing a drive, the first
// showing), so that the action reads the folder once however many of them list it. Outside
// an action each of them reads the folder itself.
class SharedReading {
public:
    // Opens the span of an action. Spans nest; the reading is dropped when the outermost ends.
    SharedReading();
    ~SharedReading();
    SharedReading(const SharedReading&) = delete;
    SharedReading& operator=(const SharedReading&) = delete;

    struct Reading {
        std::string folder;                 // the current directory it is a reading of
        core::SysError error;               // what ended the reading, if anything
        // Every entry, with details; those read before an error. Whoever lists them may keep
        // them past the action.
        std::shared_ptr<const os::FolderEntries> entries;
    };

    // Whether an action is under way.
    static bool active();

    // Inside an action: the reading of the current directory, which the caller knows as folder
    // (as the system reports it), made by the first call for that folder. Null outside.
    static const Reading* ofCurrentDir(const std::string& folder);
};
