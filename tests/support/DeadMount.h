#pragma once

#include <string>
#include <sys/types.h>

// A FUSE file system that answers no request, mounted at a folder: what a network share
// looks like once its server has gone (any stat of it blocks). Served by the blockfs
// helper. Call enterPrivateMountNamespace() first, so that no one else sees the mount.
class DeadMount {
public:
    DeadMount(std::string server, std::string mountPoint);
    // Ends the server, which fails every request still waiting, and detaches the mount.
    ~DeadMount();
    DeadMount(const DeadMount&) = delete;
    DeadMount& operator=(const DeadMount&) = delete;

    // Empty when mounted, else why not.
    std::string mount();
    // Ends the server at once, so that whatever waits on the mount gets an error; safe to
    // call from another thread.
    void kill();

private:
    std::string server_;
    std::string mountPoint_;
    pid_t pid_ = -1;
};
