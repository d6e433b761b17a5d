#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os {

// A mounted volume a user would browse: what the drive selector lists.
enum class VolumeKind { Removable, Fixed, Network, CdRom, Ram };

struct Volume {
    std::string mountPoint;  // bytes, as the mount table gives them (octal escapes undone)
    VolumeKind kind = VolumeKind::Fixed;
    std::string volumeText;  // "[label]" for fixed, CD-ROM and RAM; remote source for network; empty for removable
};

// What the mount table parser asks of the system for one device; a seam for tests.
struct VolumeProbe {
    virtual ~VolumeProbe() = default;
    // True when the block device (e.g. "/dev/sdb1") or its parent disk is removable.
    virtual bool isRemovable(const std::string& device) const = 0;
    // The label of a block device, or empty when it has none.
    virtual std::string labelOf(const std::string& device) const = 0;
};

// The volumes in a /proc/self/mountinfo text, ordered by mount point, each volume once, at
// its first mount point in the table. Left out: pseudo file systems, bind mounts, snap
// images, whatever lies under /proc, /sys or /dev, and under /run all but disks and network
// shares, the same below the proc, sys, dev and run of a chroot or container tree. "/" is
// always kept. Never touches a mounted file system.
std::vector<Volume> volumesFromMountInfo(std::string_view mountInfo, const VolumeProbe& probe);

// The volumes of this machine, from its mount table (never blocks on a network volume).
std::vector<Volume> listVolumes();

// Turns the system's prompts for a drive without a medium off for the whole run, so that no
// look at such a drive brings one up (Windows); nothing elsewhere. Once, at start-up.
void quietDrivePrompts();

// The selector's text for a volume: the mount point, then " " and the volume text when
// there is one.
std::string volumeEntryText(const Volume& volume);

// Where choosing a volume first goes: its mount point; on Windows the bare drive ("d:"), which
// the system resolves to its own current folder on that drive.
std::string volumeStartPath(const Volume& volume);

// Index of the volume whose mount point is the longest prefix of folder (by path
// components), or -1.
int volumeOfFolder(const std::vector<Volume>& volumes, std::string_view folder);

} // namespace os
