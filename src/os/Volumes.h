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

// The volumes of this machine, from its mount table (never blocks on a network volume).
std::vector<Volume> listVolumes();

// Turns the system's prompts for a drive without a medium off for the whole run, so that no
// look at such a drive brings one up (Windows); nothing elsewhere. Once, at start-up.
void quietDrivePrompts();

// A volume's label as its volume text: "[label]", "[]" for none.
std::string bracketedLabel(std::string_view label);

// The selector's text for a volume: the mount point, then " " and the volume text when
// there is one.
std::string volumeEntryText(const Volume& volume);

// Where choosing a volume first goes: its mount point; on Windows the bare drive ("d:"), which
// the system resolves to its own current folder on that drive.
std::string volumeStartPath(const Volume& volume);

// Index of the volume whose mount point is the longest prefix of folder (by path
// components), or -1.
int volumeOfFolder(const std::vector<Volume>& volumes, std::string_view folder);

}  // namespace os
