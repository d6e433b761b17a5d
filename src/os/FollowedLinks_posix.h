#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/EntryKind_posix.h"
#include "os/FolderSearch.h"

namespace os {

// The entries of a folder that need an answer from where they lead (links, entries of unknown
// type), followed on a thread of their own while it keeps answering: a link into a share whose
// server has gone waits in the kernel. Where one gets no answer, the rest are followed on a new
// thread, more briefly waited for (such links tend to come several to a share); past twice the
// wait for an answer, none. One that gets no answer in time counts as a file, without details.
class FollowedLinks {
public:
    void add(std::string_view name, unsigned char type);
    bool empty() const { return names_.empty(); }

    // Follows every entry added, in the folder dirFd; what each leads to, in the order added,
    // nothing for one that vanished. The entries are handed over: none is left to follow.
    std::vector<std::optional<Found>> follow(int dirFd, SearchDepth depth);

private:
    std::vector<std::string> names_;
    std::vector<unsigned char> types_;
};

}  // namespace os
