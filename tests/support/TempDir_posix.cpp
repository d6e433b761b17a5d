/*
 * Makes a uniquely named folder, creates and inspects entries in it by relative name, and deletes
 * the whole tree in the destructor, all through POSIX calls. The constructor settles path_ once,
 * and the other members reach the disk by joining a name to it. Members that set something up
 * throw std::runtime_error when the system refuses, so a broken setup stops the test, while
 * queries answer false or an empty result. The guard of the current directory keeps its own saved
 * path and is independent of the folder.
 */
#include "TempDir.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <limits.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat, so a symlink is unlinked itself and what it points to stays untouched. Failures are
// passed over, since this runs from a destructor.
void removeTree(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        chmod(path.c_str(), 0700);  // tests make folders unreadable on purpose
        if (DIR* d = opendir(path.c_str())) {
            // The names are gathered and the stream closed before anything is deleted: entries
            // removed during readdir could upset the walk, and deep trees would hold one
            // descriptor open per level.
            std::vector<std::string> names;
            while (dirent* e = readdir(d)) {
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..")) names.emplace_back(e->d_name);
            }
            closedir(d);
            for (const auto& n : names) removeTree(path + "/" + n);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/extchange-test-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, terminated buffer.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    char real[PATH_MAX];
    if (!realpath(buf.data(), real)) throw std::runtime_error("realpath failed");
    path_ = real;
}

TempDir::~TempDir() {
    removeTree(path_);
}

std::string TempDir::operator/(const std::string& name) const {
    return path_ + "/" + name;
}

void TempDir::touch(const std::string& name, const std::string& content) const {
    // An existing file is emptied first; the parent folder must already exist.
    std::ofstream f(*this / name, std::ios::binary);
    if (!f) throw std::runtime_error("cannot create " + name);
    f << content;
}

void TempDir::mkdir(const std::string& name) const {
    if (::mkdir((*this / name).c_str(), 0755) != 0) throw std::runtime_error("cannot mkdir " + name);
}

bool TempDir::exists(const std::string& name) const {
    struct stat st {};
    return lstat((*this / name).c_str(), &st) == 0;
}

bool TempDir::isFolder(const std::string& name) const {
    struct stat st {};
    return lstat((*this / name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void TempDir::setTime(const std::string& name, long long seconds) const {
    // Access and modification time both get the same whole second, on a link itself and not its
    // target.
    const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    if (utimensat(AT_FDCWD, (*this / name).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("cannot set the time of " + name);
}

void TempDir::setReadOnly(const std::string& name) const {
    if (chmod((*this / name).c_str(), 0444) != 0) throw std::runtime_error("cannot make read-only " + name);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string TempDir::read(const std::string& name) const {
    std::ifstream f(*this / name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> TempDir::names() const {
    std::vector<std::string> out;
    if (DIR* d = opendir(path_.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..")) out.emplace_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

System thisSystem() {
    return System::Posix;
}

CwdGuard::CwdGuard() {
    char buf[PATH_MAX];
    // If getcwd fails, saved_ stays empty and the destructor leaves the directory alone.
    if (getcwd(buf, sizeof buf)) saved_ = buf;
}

CwdGuard::~CwdGuard() {
    if (!saved_.empty() && chdir(saved_.c_str()) != 0) {
        // Nothing sensible to do in a destructor; the next test sets its own folder.
    }
}
