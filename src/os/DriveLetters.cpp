/*
 * Turns drive roots into volumes sorted by letter, asking the probe for each one's kind and text,
 * then words a volume's entry and finds a folder's drive among them. Letters are compared in lower
 * case, so "c:" and "C:" are the same drive.
 */
#include "os/DriveLetters.h"

#include "core/Ascii.h"
#include "os/LetterCase.h"

#include <algorithm>

namespace os {

namespace {

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::vector<Volume> volumesFromDrives(const std::vector<std::string>& roots, const DriveProbe& probe) {
    std::vector<std::string> sorted;
    for (const std::string& root : roots)
        if (root.size() >= 2 && isLetter(root[0]) && root[1] == ':') sorted.push_back(root);
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return core::asciiLower(a[0]) < core::asciiLower(b[0]);
    });

    std::vector<Volume> volumes;
    for (const std::string& root : sorted) {
        const std::optional<VolumeKind> kind = probe.kindOf(root);
        if (!kind) continue;
        Volume volume{root, *kind, {}};
        if (*kind == VolumeKind::Network) {
            // The remote name is asked by the drive alone, "Z:" from "Z:\"; the label is read only
            // when there is no such name.
            std::optional<std::string> remote = probe.remoteNameOf(root.substr(0, 2));
            volume.volumeText = remote ? *remote : bracketedLabel(probe.labelOf(root).value_or(""));
        } else if (*kind != VolumeKind::Removable) {
            volume.volumeText = bracketedLabel(probe.labelOf(root).value_or(""));
        }
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

std::string driveEntryText(const Volume& volume) {
    // The braces list two characters, the letter and ':'. "C:\" with the text "[Data]" gives "c:
    // [data]"; an empty mount point gives '?' for the letter.
    std::string text{core::asciiLower(volume.mountPoint.empty() ? '?' : volume.mountPoint[0]), ':'};
    if (!volume.volumeText.empty()) text.append(1, ' ').append(toLowerCase(volume.volumeText));
    return text;
}

int driveOfFolder(const std::vector<Volume>& volumes, std::string_view folder) {
    // A path without a drive letter, such as "\\server\share", has no ':' in second place and
    // belongs to no drive here.
    if (folder.size() < 2 || folder[1] != ':') return -1;
    for (size_t i = 0; i < volumes.size(); ++i) {
        const std::string& root = volumes[i].mountPoint;
        if (!root.empty() && core::asciiLower(root[0]) == core::asciiLower(folder[0])) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace os
