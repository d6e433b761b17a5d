#include "os/CurrentDir.h"

#include "os/Syscalls.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace os {

core::SysError setCurrentDir(const std::string& path) {
    return syscalls().chdir(path.c_str()) == 0 ? core::SysError() : core::SysError::fromErrno(errno);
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

} // namespace os
