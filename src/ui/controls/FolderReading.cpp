/*
 * Searches "." into new entries, so the caller must enter the folder first; the path is only
 * recorded.
 */
#include "ui/controls/FolderReading.h"

#include <utility>

FolderReading readCurrentFolder(std::string folder) {
    auto entries = std::make_shared<os::FolderEntries>();
    FolderReading reading;
    reading.folder = std::move(folder);
    reading.error = os::searchFolder(".", os::SearchDepth::Details, *entries);
    reading.entries = std::move(entries);
    return reading;
}
