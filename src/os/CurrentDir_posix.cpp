#include "os/CurrentDir.h"

#include "os/Bounded.h"
#include "os/Refusal.h"
#include "os/Syscalls.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace os {

core::SysError setCurrentDir(const std::string& path) {
    // The folder is looked up on a thread of its own: on a share whose server has gone the
    // look-up waits in the kernel until the server answers. A late answer is dropped there,
    // so the current directory changes here or not at all.
    struct Probe {
        std::mutex mutex;
        int fd = -1;
        int err = 0;
        bool givenUp = false;
    };
    const auto probe = std::make_shared<Probe>();
    const bool answered = waitWhileAnswering([probe, path](const std::function<void()>&) {
        int fd = syscalls().openat(AT_FDCWD, path.c_str(), O_PATH | O_CLOEXEC, 0);
        int err = fd < 0 ? errno : 0;
        // The check that entering the folder makes, asked here first: on a network file system
        // the server answers it (the mount point of a share is opened without asking).
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) != 0)
                err = errno;
            else if (!S_ISDIR(st.st_mode))
                err = ENOTDIR;
            else if (::faccessat(fd, "", X_OK, AT_EACCESS | AT_EMPTY_PATH) != 0 && errno != EINVAL)
                err = errno;
            if (err != 0) {
                ::close(fd);
                fd = -1;
            }
        }
        const std::lock_guard lock(probe->mutex);
        if (probe->givenUp) {
            if (fd >= 0) ::close(fd);
            return;
        }
        probe->fd = fd;
        probe->err = err;
    });
    const std::lock_guard lock(probe->mutex);
    if (!answered) {
        probe->givenUp = true;
        if (probe->fd >= 0) ::close(probe->fd);  // answered just now: too late all the same
        return notAnswering();
    }
    if (probe->fd < 0) return core::SysError::fromErrno(probe->err);
    const int rc = syscalls().fchdir(probe->fd);
    const int err = errno;
    ::close(probe->fd);
    return rc == 0 ? core::SysError() : core::SysError::fromErrno(err);
}

std::string currentDir(core::SysError& err) {
    err = {};
    std::vector<char> buf(4096);
    for (;;) {
        if (syscalls().getcwd(buf.data(), buf.size())) return std::string(buf.data());
        if (errno != ERANGE) break;
        buf.resize(buf.size() * 2);  // a path deeper than PATH_MAX: grow until it fits
    }
    err = core::SysError::fromErrno(errno);
    return {};
}

}  // namespace os
