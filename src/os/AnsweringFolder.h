#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "core/SysError.h"
#include "os/Bounded.h"

namespace os {

class Folder;

// A folder for one batch of renames, opened on a thread of its own and, where it may stop
// answering (Folder::mayStopAnswering), asked on a thread of its own each time, waited for as
// long as the file system answers (patience: AnswerWait): a share whose server has stopped
// answering holds no call of the batch longer than that. Once a call has not
// come back, nothing more is asked of the folder until it has: the renames meanwhile are
// refused at once (notAnswering()). A call given up on goes on alone: a rename the server
// carries out later is still one that never replaces.
class AnsweringFolder {
public:
    // As Folder(path, mustBeCurrentDir).
    AnsweringFolder(const std::string& path, bool mustBeCurrentDir, std::chrono::milliseconds patience = AnswerWait);
    ~AnsweringFolder();
    AnsweringFolder(const AnsweringFolder&) = delete;
    AnsweringFolder& operator=(const AnsweringFolder&) = delete;

    // As Folder::renameNoReplace; notAnswering() when the folder did not answer in time.
    core::SysError renameNoReplace(const std::string& oldName, const std::string& newName,
                                   std::string* leftAt = nullptr);

private:
    struct Shared;
    // Runs call on the folder's thread; false when it did not end in time.
    bool ask(const std::function<void(Shared&)>& call);

    std::shared_ptr<Shared> shared_;
    std::chrono::milliseconds patience_;
};

}  // namespace os
