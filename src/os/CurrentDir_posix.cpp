#include "os/CurrentDir.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace os {

int setCurrentDir(const std::string& path) {
    return ::chdir(path.c_str()) == 0 ? 0 : errno;
}

std::string currentDir(int& err) {
    err = 0;
    std::vector<char> buf(4096);
    for (;;) {
        if (::getcwd(buf.data(), buf.size())) return std::string(buf.data());
        if (errno != ERANGE) break;
        buf.resize(buf.size() * 2);  // a path deeper than PATH_MAX: grow until it fits
    }
    err = errno;
    return {};
}

} // namespace os
