#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "os/Volumes.h"

// Linux: the volumes read from the mount table, with the seam its tests use.
namespace os {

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

}  // namespace os
