#pragma once

#include <string>
#include <sys/types.h>

#include "TempDir.h"

// A folder shared by a private SSH server of its own, listening on 127.0.0.1 alone with keys
// made for it, and mounted through sshfs with sshfs's default options, the way users reach a
// remote folder. The server and the mount go away with it. Call enterPrivateMountNamespace()
// first, so that no one else sees the mount.
class SshShare {
public:
    explicit SshShare(const TempDir& dir);
    ~SshShare();
    SshShare(const SshShare&) = delete;
    SshShare& operator=(const SshShare&) = delete;

    // Empty when mounted, else why not.
    std::string mount();
    const std::string& path() const { return mountPoint_; }    // the share as mounted
    const std::string& serverPath() const { return served_; }  // the same folder on the server
    // The server's process that answers the file requests of this mount, or 0.
    pid_t fileServer() const;

private:
    std::string dir_, served_, mountPoint_;
    pid_t sshd_ = 0;
    bool mounted_ = false;
};
