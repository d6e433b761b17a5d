/*
 * Formats a 32 MiB image file and serves it through a FUSE program, all by running system command
 * line tools. mount() comes first and records in loop_ and mounted_ what has been set up, which
 * the destructor then undoes, also after a mount that stopped halfway. remount() uses the same
 * image or loop device again without formatting it.
 */
#include "FuseVolume.h"

#include "MountNamespace.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

FuseVolume::FuseVolume(Kind kind, const TempDir& dir)
    : kind_(kind), image_(dir / "volume.img"), mountPoint_(dir / "vol") {}

FuseVolume::~FuseVolume() {
    // The reverse of mount(): the volume must let go of the loop device before that is detached,
    // and the image goes last.
    bool ok = true;
    if (mounted_) {
        runCommand("umount '" + mountPoint_ + "'", ok);
        // A volume still in use refuses a plain umount; the lazy one takes it out of the tree at
        // once.
        if (!ok) runCommand("umount -l '" + mountPoint_ + "'", ok);
    }
    if (!loop_.empty()) runCommand("losetup -d " + loop_, ok);
    ::unlink(image_.c_str());
}

std::string FuseVolume::remount() {
    if (!mounted_) return "not mounted";
    bool ok = true;
    runCommand("umount '" + mountPoint_ + "'", ok);
    if (!ok) return "could not unmount the volume";
    // Cleared before mounting again, so that after a failure there the destructor does not unmount
    // a folder with nothing on it.
    mounted_ = false;
    const bool exfat = kind_ == Kind::Exfat;
    runCommand(std::string(exfat ? "mount.exfat-fuse " : "fusefat -o rw+ ") + (exfat ? loop_ : image_) + " '"
                   + mountPoint_ + "'",
               ok);
    if (!ok) return "could not mount the volume again";
    mounted_ = true;
    return {};
}

std::string FuseVolume::mount() {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) return "no /dev/fuse";
    const bool exfat = kind_ == Kind::Exfat;
    const char* mkfs = exfat ? "mkfs.exfat" : "mkfs.fat";
    const char* server = exfat ? "mount.exfat-fuse" : "fusefat";
    bool ok = true;
    runCommand(std::string("command -v ") + mkfs, ok);
    if (!ok) return std::string(mkfs) + " not installed (" + (exfat ? "exfatprogs" : "dosfstools") + ")";
    runCommand(std::string("command -v ") + server, ok);
    if (!ok) return std::string(server) + " not installed (" + (exfat ? "exfat-fuse" : "fusefat") + ")";
    { std::ofstream f(image_, std::ios::binary); }
    if (::truncate(image_.c_str(), 32 << 20) != 0) return "cannot make the image file";
    // fusefat (0.1a) loses entries of a folder that grows past one cluster, whatever
    // program works in it (create, unlink and create long names shows it): clusters of
    // 32 KiB keep the tests' folders within one.
    runCommand(std::string(mkfs) + (exfat ? " '" : " -s 64 '") + image_ + "'", ok);
    if (!ok) return std::string(mkfs) + " failed";
    if (::mkdir(mountPoint_.c_str(), 0755) != 0) return "cannot make the mount point";
    std::string source = image_;
    if (exfat) {
        // exfat-fuse wants a block device.
        loop_ = runCommand("losetup -f --show '" + image_ + "'", ok);
        // An empty loop_ tells the destructor that there is no device to detach.
        if (!ok || loop_.empty()) {
            loop_.clear();
            return "no loop device available";
        }
        source = loop_;
    }
    runCommand(std::string(server) + (exfat ? " " : " -o rw+ ") + source + " '" + mountPoint_ + "'", ok);
    if (!ok) return std::string(server) + " could not mount the volume";
    mounted_ = true;
    return {};
}
