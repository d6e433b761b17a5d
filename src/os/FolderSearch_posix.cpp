#include "os/FolderSearch.h"

#include "os/DetailsLookUp_posix.h"
#include "os/EntryKind_posix.h"
#include "os/FolderReader_posix.h"
#include "os/FollowedLinks_posix.h"

#include <dirent.h>
#include <string_view>

namespace os {

namespace {

// What readdir says of an entry is enough for most: the kind of a folder (the mount point of a
// dead network share blocks any stat until the server answers), of a hidden entry, which no
// listing shows, and of anything but a regular file whose details are asked for. A link, or an
// entry of unknown type, needs an answer from wherever it leads.
enum class Look { Known, NeedsAnswer, NeedsDetails };

Look lookOf(const dirent& e, bool hidden, SearchDepth depth) {
    const bool typeKnown = e.d_type != DT_LNK && e.d_type != DT_UNKNOWN;
    if (hidden || (typeKnown && (depth == SearchDepth::Kinds || e.d_type != DT_REG))) return Look::Known;
    return typeKnown ? Look::NeedsDetails : Look::NeedsAnswer;
}

}  // namespace

core::SysError searchFolder(const std::string& path, SearchDepth depth, FolderEntries& out,
                            const std::function<void(bool allRead)>& answered) {
    out.clear();
    FolderReader folder(path);
    if (folder.error() != 0) return core::SysError::fromErrno(folder.error());
    // A folder's file takes some 24 bytes per entry beside its names: room for about that
    // many, grown as needed and cut to size at the end.
    const std::size_t folderBytes = folder.fileSize();
    out.reserve(folderBytes / 24, folderBytes * 2 / 3);

    FollowedLinks links;
    std::vector<std::size_t> linkAt;  // where each entry to follow stands in out
    std::size_t needDetails = 0;
    std::size_t read = 0;
    while (const dirent* e = folder.next()) {
        if ((++read & (AnsweredEvery - 1)) == 0 && answered) answered(false);
        const std::string_view name(e->d_name);
        const bool hidden = name.front() == '.';
        switch (lookOf(*e, hidden, depth)) {
        case Look::NeedsDetails:
            out.add(name, FolderEntries::NeedsDetails);
            ++needDetails;
            break;
        case Look::NeedsAnswer:  // never a hidden one
            links.add(name, e->d_type);
            linkAt.push_back(out.size());
            out.add(name, FolderEntries::Unsettled);
            break;
        case Look::Known: out.add(name, kindOfType(e->d_type) | (hidden ? AttrHidden : 0u)); break;
        }
    }
    bool vanished = needDetails > 0 && lookUpDetails(folder.fd(), out, needDetails);
    if (answered) answered(true);
    const std::vector<std::optional<Found>> followed = links.follow(folder.fd(), depth);
    for (std::size_t k = 0; k < followed.size(); ++k) {
        if (followed[k])
            out.settle(linkAt[k], followed[k]->attrs, followed[k]->size, followed[k]->mtime);
        else
            vanished = true;  // left Unsettled, taken out below
    }
    if (vanished) out.dropUnsettled();
    out.fit();
    return core::SysError::fromErrno(folder.error());
}

core::SysError listSubfolders(const std::string& path, std::vector<std::string>& out) {
    out.clear();
    FolderReader folder(path);
    FollowedLinks links;
    std::vector<std::string> linked;
    while (const dirent* e = folder.next()) {
        const std::string_view name(e->d_name);
        if (name.front() == '.') continue;
        if (e->d_type == DT_DIR)
            out.emplace_back(name);
        else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            links.add(name, e->d_type);
            linked.emplace_back(name);
        }
    }
    const std::vector<std::optional<Found>> followed = links.follow(folder.fd(), SearchDepth::Kinds);
    for (std::size_t k = 0; k < followed.size(); ++k)
        if (followed[k] && (followed[k]->attrs & AttrDirectory)) out.push_back(std::move(linked[k]));
    return core::SysError::fromErrno(folder.error());
}

}  // namespace os
