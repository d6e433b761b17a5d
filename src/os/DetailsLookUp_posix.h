#pragma once

#include <cstddef>

#include "os/FolderSearch.h"

namespace os {

// Looks up the details of the entries of out marked NeedsDetails (count of them) by a stat of
// each in the folder dirFd; one that went in the meantime is marked Unsettled. Returns whether
// any went. A large folder's files are looked up on several threads at once, each taking the
// next run of entries: their stats are most of the reading's time, and each waits on the
// system alone. out neither grows nor moves meanwhile.
bool lookUpDetails(int dirFd, FolderEntries& out, std::size_t count);

}  // namespace os
