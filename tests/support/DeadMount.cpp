#include "DeadMount.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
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
    if (::pipe(out) != 0) return std::string("pipe: ") + std::strerror(errno);
    pid_ = ::fork();
    if (pid_ < 0) return std::string("fork: ") + std::strerror(errno);
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(server_.c_str(), server_.c_str(), mountPoint_.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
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
