#include "BenchUtil.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace bench {

Folder::Folder() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/extchange-bench-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

Folder::~Folder() {
    clear();
    rmdir(path_.c_str());
}

void Folder::fill(int count, const std::vector<std::string>& extensions) {
    const int dirfd = open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < count; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        name += '.';
        name += extensions[i % extensions.size()];
        const int fd = openat(dirfd, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
    }
    close(dirfd);
}

void Folder::clear() {
    const int dirfd = open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirfd < 0) return;
    std::vector<std::string> names;
    if (DIR* d = fdopendir(dup(dirfd))) {
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.emplace_back(e->d_name);
        }
        closedir(d);
    }
    for (const auto& n : names) unlinkat(dirfd, n.c_str(), 0);
    close(dirfd);
}

double sideBySide(const char* title, int rounds, const std::function<void()>& baseline,
                  const std::function<void()>& candidate, const std::function<void()>& reset) {
    baseline();
    candidate();
    if (reset) reset();
    std::vector<double> b, c;
    for (int i = 0; i < rounds; ++i) {
        b.push_back(seconds(baseline));
        c.push_back(seconds(candidate));
        if (reset) reset();
    }
    const double ratio = median(c) / median(b);
    std::printf("%s: baseline %.1f ms, ours %.1f ms, ratio %.2f\n", title, median(b) * 1e3,
                median(c) * 1e3, ratio);
    return ratio;
}

} // namespace bench
