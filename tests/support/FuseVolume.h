#pragma once

#include <ostream>
#include <string>

#include "TempDir.h"

// A small exFAT or FAT volume in an image file, served through FUSE (exfat-fuse on a loop
// device, fusefat on the image), mounted inside a temp folder. Both file systems refuse
// RENAME_NOREPLACE and hard links and ignore letter case. Unmounted and released in all
// cases. Call enterPrivateMountNamespace() first, so that no one else sees the mount.
class FuseVolume {
public:
    enum class Kind { Exfat, Fat };

    FuseVolume(Kind kind, const TempDir& dir);
    ~FuseVolume();
    FuseVolume(const FuseVolume&) = delete;
    FuseVolume& operator=(const FuseVolume&) = delete;

    // Empty when mounted, else why not.
    std::string mount();
    // Unmounts the volume and mounts it again, so that what it shows is read from its image
    // afresh; empty when done, else why not.
    std::string remount();
    const std::string& path() const { return mountPoint_; }

    static const char* name(Kind kind) { return kind == Kind::Exfat ? "exFAT" : "FAT"; }

private:
    Kind kind_;
    std::string image_;
    std::string mountPoint_;
    std::string loop_;
    bool mounted_ = false;
};

// Test names and messages show the file system's name.
inline void PrintTo(FuseVolume::Kind kind, std::ostream* out) {
    *out << FuseVolume::name(kind);
}
