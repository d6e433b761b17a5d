#include "os/Folder.h"

#include "core/NameRules.h"
#include "os/LetterCase.h"
#include "os/Refusal.h"
#include "os/Wide_win.h"
#include "os/Win32Calls_win.h"

namespace os {

namespace {

// The entry of folder (ending in '\\') that name reaches, spelled as the folder holds it;
// empty when there is none.
std::wstring storedSpelling(const std::wstring& folder, const std::wstring& name) {
    WIN32_FIND_DATAW data;
    HANDLE find = win32Calls().findFirstFileEx((folder + name).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                               nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return {};
    win32Calls().findClose(find);
    return data.cFileName;
}

// Moves from to to inside folder; MoveFileExW without MOVEFILE_REPLACE_EXISTING never
// replaces a file or a folder. Returns 0 or the Win32 error code.
DWORD move(const std::wstring& folder, const std::wstring& from, const std::wstring& to) {
    return win32Calls().moveFileEx((folder + from).c_str(), (folder + to).c_str(), 0) ? 0 : GetLastError();
}

bool isTaken(DWORD err) {
    return refusalOf(core::SysError::fromWin32(err)) == Refusal::Taken;
}

// Enough for any folder a user keeps, and still an end where every name is refused as taken.
constexpr unsigned TemporaryTries = 1'000'000;

// from -> a free temporary name -> to, each step without replacing; when the second step
// fails the entry goes back to from, and failing that *leftAt names it.
DWORD moveThroughTemporary(const std::wstring& folder, const std::string& oldName, const std::wstring& from,
                           const std::wstring& to, std::string* leftAt) {
    std::string temp;
    DWORD err = ERROR_ALREADY_EXISTS;
    for (unsigned n = 1; n <= TemporaryTries && isTaken(err); ++n) {
        temp = Folder::temporaryName(oldName, n);
        err = move(folder, from, *wide(temp));
    }
    if (err != 0) return err;
    err = move(folder, *wide(temp), to);
    if (err != 0 && move(folder, *wide(temp), from) != 0 && leftAt) *leftAt = temp;
    return err;
}

}  // namespace

Folder::Folder(const std::string& path, bool /*mustBeCurrentDir: the system holds it*/) {
    const std::optional<std::wstring> wpath = wide(path);
    if (!wpath || wpath->empty()) {
        error_ = InvalidName;
        return;
    }
    const DWORD attributes = win32Calls().getFileAttributes(wpath->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error_ = lastError();
        return;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error_ = core::SysError::fromWin32(ERROR_DIRECTORY);
        return;
    }
    path_ = path;
    if (path_.back() != '\\' && path_.back() != '/') path_ += '\\';
    // A share reached by its UNC path, or by a drive letter mapped to one.
    const std::wstring& w = *wpath;
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    const bool unc = w.size() >= 2 && separator(w[0]) && separator(w[1]);
    mayStopAnswering_ = unc
                        || (w.size() >= 2 && w[1] == L':'
                            && win32Calls().getDriveType((w.substr(0, 2) + L"\\").c_str()) == DRIVE_REMOTE);
}

Folder::~Folder() = default;

core::SysError Folder::renameNoReplace(const std::string& oldName, const std::string& newName, std::string* leftAt) {
    if (error_) return error_;
    const std::wstring folder = *wide(path_);
    const std::optional<std::wstring> from = wide(oldName);
    const std::optional<std::wstring> to = wide(newName);
    if (!from || !to || !core::isPlainName(oldName, core::windowsRules)
        || !core::isPlainName(newName, core::windowsRules))
        return InvalidName;
    if (*from == *to)
        return win32Calls().getFileAttributes((folder + *from).c_str()) != INVALID_FILE_ATTRIBUTES ? core::SysError()
                                                                                                   : lastError();

    DWORD err = move(folder, *from, *to);
    // A case-only change: some systems (Wine) report success and keep the old spelling,
    // others refuse it as taken although the only entry is the source itself.
    if (equalIgnoringCase(oldName, newName) && (err == 0 || isTaken(err)) && storedSpelling(folder, *to) == *from)
        err = moveThroughTemporary(folder, oldName, *from, *to, leftAt);
    return core::SysError::fromWin32(err);
}

}  // namespace os
