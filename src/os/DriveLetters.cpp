#include "os/DriveLetters.h"

#include "os/LetterCase.h"

#include <algorithm>

namespace os {

namespace {

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string bracketed(const std::optional<std::string>& label) {
    std::string text(1, '[');  // appended, not "[" + label: GCC 12 -O3 warns falsely of that
    if (label) text += *label;
    text += ']';
    return text;
}

}  // namespace

std::vector<Volume> volumesFromDrives(const std::vector<std::string>& roots, const DriveProbe& probe) {
    std::vector<std::string> sorted;
    for (const std::string& root : roots)
        if (root.size() >= 2 && isLetter(root[0]) && root[1] == ':') sorted.push_back(root);
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return lowerAscii(a[0]) < lowerAscii(b[0]); });

    std::vector<Volume> volumes;
    for (const std::string& root : sorted) {
        const std::optional<VolumeKind> kind = probe.kindOf(root);
        if (!kind) continue;
        Volume volume{root, *kind, {}};
        if (*kind == VolumeKind::Network) {
            std::optional<std::string> remote = probe.remoteNameOf(root.substr(0, 2));
            volume.volumeText = remote ? *remote : bracketed(probe.labelOf(root));
        } else if (*kind != VolumeKind::Removable) {
            volume.volumeText = bracketed(probe.labelOf(root));
        }
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

std::string driveEntryText(const Volume& volume) {
    std::string text{lowerAscii(volume.mountPoint.empty() ? '?' : volume.mountPoint[0]), ':'};
    if (!volume.volumeText.empty()) text.append(1, ' ').append(toLowerCase(volume.volumeText));
    return text;
}

int driveOfFolder(const std::vector<Volume>& volumes, std::string_view folder) {
    if (folder.size() < 2 || folder[1] != ':') return -1;
    for (size_t i = 0; i < volumes.size(); ++i) {
        const std::string& root = volumes[i].mountPoint;
        if (!root.empty() && lowerAscii(root[0]) == lowerAscii(folder[0])) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace os
