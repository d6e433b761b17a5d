#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/SysError.h"
#include "os/Refusal.h"

// A fresh folder under the system's temp folder, removed with everything in it at the end.
// Names are the system's bytes (UTF-8 on Windows); no Qt, so it serves every test program.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Absolute path, as the system reports it as current directory (symlinks resolved).
    const std::string& path() const { return path_; }
    // path() and name joined by the system's separator.
    std::string operator/(const std::string& name) const;

    // Creates a file (bytes of name relative to the folder) holding content.
    void touch(const std::string& name, const std::string& content = {}) const;
    void mkdir(const std::string& name) const;
    bool exists(const std::string& name) const;  // the entry itself exists (links not followed)
    bool isFolder(const std::string& name) const;
    // Sets the last-write time to seconds since 1970-01-01 UTC.
    void setTime(const std::string& name, long long seconds) const;
    // Makes a file read-only (no write permission, or the read-only attribute).
    void setReadOnly(const std::string& name) const;
    std::string read(const std::string& name) const;
    // The names in the folder (not "." or ".."), sorted by bytes.
    std::vector<std::string> names() const;

private:
    std::string path_;
};

// The system the tests run on, for the few rows where behaviour really differs.
enum class System { Posix, Windows };
System thisSystem();

// What a refused call means: the OS layer's own sorting of both systems' codes.
using os::Refusal;
using os::refusalOf;

// The errno of an error, 0 for none (the Linux tests).
inline int errnoOf(core::SysError err) {
    return err.kind() == core::SysError::Kind::Win32 ? -err.value() : err.value();
}

namespace core {
inline void PrintTo(const SysError& err, std::ostream* out) {
    switch (err.kind()) {
    case SysError::Kind::None: *out << "no error"; break;
    case SysError::Kind::Errno: *out << "errno " << err.value(); break;
    case SysError::Kind::Win32: *out << "Win32 error " << err.value(); break;
    }
}
}  // namespace core

// Restores the process's current directory when it goes out of scope.
class CwdGuard {
public:
    CwdGuard();
    ~CwdGuard();

private:
    std::string saved_;
};
