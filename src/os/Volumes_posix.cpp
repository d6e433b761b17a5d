#include "os/Volumes.h"

#include "os/LetterCase.h"
#include "os/MountInfo_posix.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <limits.h>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>

namespace os {

namespace {

bool isOneOf(std::string_view value, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

bool isNetworkType(std::string_view type) {
    return isOneOf(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "ceph", "fuse.sshfs", "fuse.rclone", "davfs",
                          "fuse.davfs", "fuse.davfs2"});
}

bool isCdRomType(std::string_view type) {
    return isOneOf(type, {"iso9660", "udf"});
}

bool isRamType(std::string_view type) {
    return isOneOf(type, {"tmpfs", "ramfs"});
}

// File systems of the kernel's own making that nobody browses.
// Disk file systems served through FUSE, whose mount line may name the serving program rather
// than a device or image (fusefat does): volumes all the same.
bool isFuseDiskType(std::string_view type) {
    return isOneOf(type, {"fuse.fusefat", "fuse.exfat", "fuse.fuse2fs", "fuse.ntfs-3g", "fuse.ntfs", "fuse.fuseiso"});
}

bool isPseudoType(std::string_view type) {
    return type.starts_with("cgroup")
           || isOneOf(type, {"proc",    "sysfs",           "devpts",      "devtmpfs",  "mqueue",
                             "debugfs", "tracefs",         "securityfs",  "pstore",    "bpf",
                             "autofs",  "fusectl",         "configfs",    "hugetlbfs", "binfmt_misc",
                             "nsfs",    "efivarfs",        "rpc_pipefs",  "selinuxfs", "nfsd",
                             "overlay", "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs"});
}

// path is prefix itself or lies below it.
bool isUnder(std::string_view path, std::string_view prefix) {
    return path.starts_with(prefix) && (path.size() == prefix.size() || path[prefix.size()] == '/');
}

// The mount table writes space, tab, newline and backslash as \ooo.
std::string unescapeOctal(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            auto isOct = [](char c) { return c >= '0' && c <= '7'; };
            if (isOct(field[i + 1]) && isOct(field[i + 2]) && isOct(field[i + 3])) {
                out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// udev writes unsafe bytes of a label as \xHH.
std::string unescapeHex(std::string_view name) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && hex(name[i + 2]) >= 0
            && hex(name[i + 3]) >= 0) {
            out += static_cast<char>(hex(name[i + 2]) * 16 + hex(name[i + 3]));
            i += 3;
            continue;
        }
        out += name[i];
    }
    return out;
}

std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (pos < line.size()) {
        size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) end = line.size();
        if (end > pos) fields.push_back(line.substr(pos, end - pos));
        pos = end + 1;
    }
    return fields;
}

struct MountLine {
    std::string device;  // major:minor of the mounted file system
    std::string root;
    std::string mountPoint;
    std::string type;
    std::string source;
    std::string_view superOptions;
};

std::optional<MountLine> parseLine(std::string_view line) {
    std::vector<std::string_view> f = splitFields(line);
    // id parent major:minor root mount-point options [optional...] - type source super-options
    if (f.size() < 9) return std::nullopt;
    size_t dash = 6;
    while (dash < f.size() && f[dash] != "-") ++dash;
    if (dash + 2 >= f.size()) return std::nullopt;
    MountLine m;
    m.device = std::string(f[2]);
    m.root = unescapeOctal(f[3]);
    m.mountPoint = unescapeOctal(f[4]);
    m.type = unescapeOctal(f[dash + 1]);
    m.source = unescapeOctal(f[dash + 2]);
    if (dash + 3 < f.size()) m.superOptions = f[dash + 3];
    return m;
}

// A btrfs subvolume mounted by itself shows its path as root, like a bind mount does; its
// super options name the same path.
bool isSubvolumeMount(const MountLine& m) {
    if (m.type != "btrfs") return false;
    std::string subvol = "subvol=" + m.root;
    std::string_view options = m.superOptions;
    size_t pos = 0;
    while (pos <= options.size()) {
        size_t end = options.find(',', pos);
        if (end == std::string_view::npos) end = options.size();
        if (options.substr(pos, end - pos) == subvol) return true;
        pos = end + 1;
    }
    return false;
}

std::string labelText(const MountLine& m, const VolumeProbe& probe) {
    return bracketedLabel(m.source.starts_with("/dev/") ? probe.labelOf(m.source) : std::string());
}

// The volume a mount line stands for, or nothing when it is not one a user would browse.
std::optional<Volume> volumeOf(const MountLine& m, const VolumeProbe& probe) {
    Volume v;
    v.mountPoint = m.mountPoint;
    bool isRoot = m.mountPoint == "/";
    bool isDevice = m.source.starts_with("/dev/");
    if (isNetworkType(m.type)) {
        v.kind = VolumeKind::Network;
        v.volumeText = m.source;
        return v;
    }
    if (isRamType(m.type)) {
        v.kind = VolumeKind::Ram;
        v.volumeText = labelText(m, probe);
        return v;
    }
    if (isCdRomType(m.type)) {
        v.kind = VolumeKind::CdRom;
        v.volumeText = labelText(m, probe);
        return v;
    }
    bool browsable = isRoot
                     || (!isPseudoType(m.type) && (isDevice || m.type == "zfs" || isFuseDiskType(m.type))
                         && !(m.type == "squashfs" && isUnder(m.mountPoint, "/snap")));
    if (!browsable) return std::nullopt;
    if (isDevice && probe.isRemovable(m.source)) {
        v.kind = VolumeKind::Removable;
        return v;
    }
    v.kind = VolumeKind::Fixed;
    v.volumeText = labelText(m, probe);
    return v;
}

// Resolves a device path through its symlinks (/dev/disk/by-uuid/..., /dev/mapper/...).
std::string resolved(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

std::string firstLineOf(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The system behind the probe: sysfs for removability, /dev/disk/by-label for labels.
// Reads only /sys and /dev, never the mounted volumes.
class SystemProbe : public VolumeProbe {
public:
    SystemProbe() {
        const std::string dir = "/dev/disk/by-label";
        if (DIR* d = ::opendir(dir.c_str())) {
            while (const dirent* e = ::readdir(d)) {
                std::string_view name(e->d_name);
                if (name == "." || name == "..") continue;
                labels_[resolved(dir + "/" + e->d_name)] = unescapeHex(name);
            }
            ::closedir(d);
        }
    }

    bool isRemovable(const std::string& device) const override {
        std::string dev = resolved(device);
        std::string name = dev.substr(dev.rfind('/') + 1);
        if (name.empty()) return false;
        // A partition has no flag of its own; its parent disk's folder lies one step up.
        const std::string base = "/sys/class/block/" + name;
        return firstLineOf(base + "/removable") == "1" || firstLineOf(base + "/../removable") == "1";
    }

    std::string labelOf(const std::string& device) const override {
        auto it = labels_.find(resolved(device));
        return it == labels_.end() ? std::string() : it->second;
    }

private:
    std::unordered_map<std::string, std::string> labels_;
};

// The system folders of "/" and of every other root that has its own proc, sysfs or
// devtmpfs mounted (a chroot, a container's tree): what is mounted under their proc, sys
// and dev is the kernel's, under run the running system's, except for the disks and
// network shares a desktop mounts below run (/run/media/user/...).
class SystemTrees {
public:
    explicit SystemTrees(const std::vector<const MountLine*>& mounts) {
        for (const MountLine* m : mounts) {
            const size_t slash = m->mountPoint.rfind('/');
            if (slash == std::string::npos) continue;
            const std::string_view last = std::string_view(m->mountPoint).substr(slash + 1);
            if ((m->type == "proc" && last == "proc") || (m->type == "sysfs" && last == "sys")
                || (m->type == "devtmpfs" && last == "dev"))
                roots_.insert(m->mountPoint.substr(0, slash));  // "" for "/"
        }
        roots_.insert("");
    }

    // True when the mount lies in the system folders of one of the roots.
    bool holds(const MountLine& m) const {
        const bool userVolume = m.source.starts_with("/dev/") || isNetworkType(m.type);
        for (const std::string& root : roots_) {
            if (isUnder(m.mountPoint, root + "/proc") || isUnder(m.mountPoint, root + "/sys")
                || isUnder(m.mountPoint, root + "/dev"))
                return true;
            if (!userVolume && isUnder(m.mountPoint, root + "/run")) return true;
        }
        return false;
    }

private:
    std::set<std::string> roots_;
};

}  // namespace

std::vector<Volume> volumesFromMountInfo(std::string_view mountInfo, const VolumeProbe& probe) {
    std::vector<MountLine> lines;
    size_t pos = 0;
    while (pos < mountInfo.size()) {
        size_t end = mountInfo.find('\n', pos);
        if (end == std::string_view::npos) end = mountInfo.size();
        if (std::optional<MountLine> m = parseLine(mountInfo.substr(pos, end - pos))) lines.push_back(std::move(*m));
        pos = end + 1;
    }

    // A later mount on the same mount point hides the earlier ones.
    std::unordered_map<std::string, size_t> lastOn;
    for (size_t i = 0; i < lines.size(); ++i) lastOn[lines[i].mountPoint] = i;
    std::vector<const MountLine*> shown;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lastOn[lines[i].mountPoint] == i) shown.push_back(&lines[i]);
    // "/" first: the one volume that is listed whatever it is.
    std::stable_partition(shown.begin(), shown.end(), [](const MountLine* m) { return m->mountPoint == "/"; });

    const SystemTrees trees(shown);
    std::set<std::string> volumesSeen;  // device and root of each whole volume listed so far
    std::map<std::string, Volume> byMountPoint;
    for (const MountLine* m : shown) {
        const bool isRoot = m->mountPoint == "/";
        // A mount that shows part of a volume is a bind mount; one that shows a whole volume
        // seen before is the same volume mounted again. A btrfs subvolume mounted by itself
        // is a volume of its own.
        const bool whole = m->root == "/" || isSubvolumeMount(*m);
        if (!isRoot && !whole) continue;
        if (!volumesSeen.insert(m->device + " " + m->root).second && !isRoot) continue;
        if (!isRoot && trees.holds(*m)) continue;
        if (std::optional<Volume> volume = volumeOf(*m, probe)) byMountPoint[m->mountPoint] = std::move(*volume);
    }
    if (!byMountPoint.contains("/")) byMountPoint["/"] = Volume{"/", VolumeKind::Fixed, bracketedLabel({})};

    std::vector<Volume> volumes;
    for (auto& [mountPoint, volume] : byMountPoint) volumes.push_back(std::move(volume));
    return volumes;
}

std::vector<Volume> listVolumes() {
    std::ifstream in("/proc/self/mountinfo");
    std::ostringstream text;
    text << in.rdbuf();
    SystemProbe probe;
    return volumesFromMountInfo(text.str(), probe);
}

void quietDrivePrompts() {}

std::string volumeEntryText(const Volume& volume) {
    if (volume.volumeText.empty()) return volume.mountPoint;
    return volume.mountPoint + " " + toLowerCase(volume.volumeText);  // like a drive letter
}

std::string volumeStartPath(const Volume& volume) {
    return volume.mountPoint;
}

int volumeOfFolder(const std::vector<Volume>& volumes, std::string_view folder) {
    int best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < volumes.size(); ++i) {
        const std::string& mp = volumes[i].mountPoint;
        bool covers = mp == "/" ? folder.starts_with('/') : isUnder(folder, mp);
        if (covers && (best < 0 || mp.size() > bestLength)) {
            best = static_cast<int>(i);
            bestLength = mp.size();
        }
    }
    return best;
}

}  // namespace os
