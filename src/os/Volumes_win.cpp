/*
 * Lists the Windows drives and answers questions about them. listVolumes gathers the drive roots
 * and passes them with a SystemDriveProbe to volumesFromDrives; the probe asks Windows for kind,
 * label and remote name, an empty optional meaning no answer. quietDrivePrompts has to run before
 * the first look at a drive, since the probe counts on the prompts being off.
 */
#include "os/Volumes.h"

#include "os/Bounded.h"
#include "os/DriveLetters.h"
#include "os/Wide_win.h"
#include "os/Win32Calls_win.h"

#include <winnetwk.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace os {

namespace {

std::string lowerCase(std::wstring text) {
    if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return narrow(text);
}

// The Win32 drive calls. The critical-error prompts are off for the whole run
// (quietDrivePrompts), so a drive without a medium answers at once, without a prompt. A label
// is read on a thread of its own: a network drive whose server has gone would keep the start
// waiting; one that gets no answer in time counts as unreadable.
class SystemDriveProbe : public DriveProbe {
public:
    std::optional<VolumeKind> kindOf(const std::string& root) const override {
        const std::optional<std::wstring> wroot = wide(root);
        if (!wroot) return std::nullopt;
        switch (win32Calls().getDriveType(wroot->c_str())) {
        case DRIVE_REMOVABLE: return VolumeKind::Removable;
        case DRIVE_FIXED: return VolumeKind::Fixed;
        case DRIVE_REMOTE: return VolumeKind::Network;
        case DRIVE_CDROM: return VolumeKind::CdRom;
        case DRIVE_RAMDISK: return VolumeKind::Ram;
        default: return std::nullopt;  // DRIVE_UNKNOWN, DRIVE_NO_ROOT_DIR
        }
    }

    std::optional<std::string> labelOf(const std::string& root) const override {
        const std::optional<std::wstring> wroot = wide(root);
        if (!wroot) return std::nullopt;
        struct Read {
            std::mutex mutex;
            std::optional<std::wstring> label;
        };
        // Shared with the reading thread, which may still be in its call after the wait is given
        // up; whichever lets go last frees it. The lambda copies the path and the function pointer
        // for the same reason.
        const auto read = std::make_shared<Read>();
        const std::wstring path = *wroot;
        const auto getVolumeInformation = win32Calls().getVolumeInformation;
        const bool answered = waitWhileAnswering([read, path, getVolumeInformation](const std::function<void()>&) {
            wchar_t label[MAX_PATH + 1] = {};
            if (!getVolumeInformation(path.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0)) return;
            // Locked only after the call: held during it, the lock would keep a caller that had
            // given up waiting for the drive after all.
            const std::lock_guard lock(read->mutex);
            read->label = std::wstring(label);
        });
        const std::lock_guard lock(read->mutex);
        if (!answered || !read->label) return std::nullopt;
        // A drive without a label gives an empty string here, not an empty optional.
        return lowerCase(*read->label);
    }

    std::optional<std::string> remoteNameOf(const std::string& drive) const override {
        const std::optional<std::wstring> wdrive = wide(drive);
        if (!wdrive) return std::nullopt;
        std::vector<wchar_t> name(MAX_PATH);
        for (int attempt = 0; attempt < 2; ++attempt) {
            DWORD size = static_cast<DWORD>(name.size());
            const DWORD rc = win32Calls().getConnection(wdrive->c_str(), name.data(), &size);
            if (rc == NO_ERROR) return lowerCase(name.data());
            // ERROR_MORE_DATA leaves the needed length in size, so one more try with a larger
            // buffer follows; any other code ends the search.
            if (rc != ERROR_MORE_DATA) break;
            name.resize(size + 1);
        }
        return std::nullopt;
    }
};

}  // namespace

std::vector<Volume> listVolumes() {
    std::vector<wchar_t> buf(128);
    for (;;) {
        const DWORD n = win32Calls().getLogicalDriveStrings(static_cast<DWORD>(buf.size()), buf.data());
        if (n == 0) return {};
        // When the list fits, n leaves out the final null and is below the buffer size; otherwise
        // n is the size needed. Three roots such as "C:\" take 4 units each, so n is 12 and 128 is
        // enough.
        if (n < buf.size()) break;
        buf.resize(n + 1);
    }
    std::vector<std::string> roots;
    // Each root ends in a null and an empty string ends the list, hence the step of length plus
    // one.
    for (const wchar_t* p = buf.data(); *p; p += wcslen(p) + 1) roots.push_back(narrow(p));
    return volumesFromDrives(roots, SystemDriveProbe());
}

void quietDrivePrompts() {
    // The inner call is there for its return value, the mode so far, so that flags already set are
    // kept.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

std::string volumeEntryText(const Volume& volume) {
    return driveEntryText(volume);
}

std::string volumeStartPath(const Volume& volume) {
    // Cuts "d:\" to "d:", without the backslash that would name the drive's top folder.
    return volume.mountPoint.substr(0, 2);
}

int volumeOfFolder(const std::vector<Volume>& volumes, std::string_view folder) {
    return driveOfFolder(volumes, folder);
}

}  // namespace os
