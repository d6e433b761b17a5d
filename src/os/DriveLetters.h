#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/Volumes.h"

namespace os {

// The drive list of a system with drive letters, apart from the calls that read it.

// What the drive list asks of the system for one drive; a seam for tests.
struct DriveProbe {
    virtual ~DriveProbe() = default;
    // The kind of the drive at root ("C:\"); nothing for a drive of no known kind or
    // without a root folder.
    virtual std::optional<VolumeKind> kindOf(const std::string& root) const = 0;
    // The volume label in lower case; nothing when it cannot be read (no medium).
    virtual std::optional<std::string> labelOf(const std::string& root) const = 0;
    // A network drive's remote name in lower case; nothing when it cannot be read.
    virtual std::optional<std::string> remoteNameOf(const std::string& drive) const = 0;
};

// The volumes for the given drive roots, in letter order: a removable drive untouched and
// with no volume text; fixed, CD-ROM and RAM drives with "[label]" ("[]" when unreadable);
// a network drive with its remote name, else "[label]".
std::vector<Volume> volumesFromDrives(const std::vector<std::string>& roots, const DriveProbe& probe);

// The selector's text for a drive: "%s: %s" from the lower-case letter and the volume text,
// or the letter and ':' alone where there is no volume text.
std::string driveEntryText(const Volume& volume);

// Index of the drive whose letter begins folder (case ignored), or -1.
int driveOfFolder(const std::vector<Volume>& volumes, std::string_view folder);

}  // namespace os
