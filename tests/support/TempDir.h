#pragma once

#include <string>
#include <vector>

// A fresh folder under the system's temp folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Absolute path (as getcwd would report it, symlinks resolved).
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Creates a file (bytes of name relative to the folder) holding content.
    void touch(const std::string& name, const std::string& content = {}) const;
    void mkdir(const std::string& name) const;
    bool exists(const std::string& name) const;  // lstat succeeds
    std::string read(const std::string& name) const;
    // The names in the folder (not "." or ".."), sorted by bytes.
    std::vector<std::string> names() const;

private:
    std::string path_;
};

// Restores the process's current directory when it goes out of scope.
class CwdGuard {
public:
    CwdGuard();
    ~CwdGuard();
private:
    std::string saved_;
};
