#include "os/AnsweringFolder.h"

#include <atomic>
#include <optional>

#include "os/Folder.h"
#include "os/Refusal.h"

namespace os {

struct AnsweringFolder::Shared {
    std::optional<Folder> folder;  // made on a thread too: opening it may wait on the server
    core::SysError result;
    std::string leftAt;
    std::atomic<bool> busy{false};  // a call that did not end in time is still under way
};

AnsweringFolder::AnsweringFolder(const std::string& path, bool mustBeCurrentDir, std::chrono::milliseconds patience)
    : shared_(std::make_shared<Shared>()), patience_(patience) {
    ask([path, mustBeCurrentDir](Shared& s) { s.folder.emplace(path, mustBeCurrentDir); });
}

AnsweringFolder::~AnsweringFolder() = default;

bool AnsweringFolder::ask(const std::function<void(Shared&)>& call) {
    if (shared_->busy) return false;
    shared_->busy = true;
    const std::shared_ptr<Shared> shared = shared_;  // kept by a call that goes on alone
    const bool ended = waitWhileAnswering(
        [shared, call](const std::function<void()>&) {
            call(*shared);
            shared->busy = false;
        },
        patience_);
    return ended;
}

core::SysError AnsweringFolder::renameNoReplace(const std::string& oldName, const std::string& newName,
                                                std::string* leftAt) {
    if (shared_->busy) return notAnswering();
    if (!shared_->folder) return notAnswering();  // its opening came back late, or never
    if (const core::SysError opened = shared_->folder->error()) return opened;
    if (!shared_->folder->mayStopAnswering()) return shared_->folder->renameNoReplace(oldName, newName, leftAt);
    const bool ended = ask([oldName, newName](Shared& s) {
        s.leftAt.clear();
        s.result = s.folder->renameNoReplace(oldName, newName, &s.leftAt);
    });
    if (!ended) return notAnswering();
    if (leftAt) *leftAt = shared_->leftAt;
    return shared_->result;
}

}  // namespace os
