#include "DeadMount.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

DeadMount::DeadMount(std::string server, std::string mountPoint)
    : server_(std::move(server)), mountPoint_(std::move(mountPoint)) {}

DeadMount::~DeadMount() {
    if (pid_ <= 0) return;
    kill();
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    // The server is gone, so the file system answers every request with an error at once.
    ::umount2(mountPoint_.c_str(), MNT_DETACH);
}

std::string DeadMount::mount() {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) return "no /dev/fuse";
    if (::access(server_.c_str(), X_OK) != 0) return "no blockfs helper at " + server_;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return std::string("pipe: ") + std::strerror(errno);
    // Spawned, not forked: a fork write-protects every page of this (large, sanitized) test
    // process, and the faults that follow until each page is written again slow the next
    // window by tens of milliseconds, which would be counted against the dead share.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string server = server_, mountPoint = mountPoint_;
    char* argv[] = {server.data(), mountPoint.data(), nullptr};
    const int spawned = ::posix_spawn(&pid_, server_.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        pid_ = -1;
        ::close(out[0]);
        return std::string("posix_spawn: ") + std::strerror(spawned);
    }
    std::string said;
    pollfd p{out[0], POLLIN, 0};
    char buf[64];
    while (said.find('\n') == std::string::npos && ::poll(&p, 1, 10'000) > 0) {
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (said != "ready\n") return "blockfs did not mount (said \"" + said + "\")";
    return {};
}

void DeadMount::kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}
