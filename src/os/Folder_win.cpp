#include "os/Folder.h"

#include "core/NameRules.h"
#include "os/Wide_win.h"

namespace os {

namespace {

// The entry of folder (ending in '\\') that name reaches, spelled as the folder holds it;
// empty when there is none.
std::wstring storedSpelling(const std::wstring& folder, const std::wstring& name) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((folder + name).c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return {};
    FindClose(find);
    return data.cFileName;
}

bool equalIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

// Moves from to to inside folder; MoveFileExW without MOVEFILE_REPLACE_EXISTING never
// replaces a file or a folder. Returns 0 or the Win32 error code.
DWORD move(const std::wstring& folder, const std::wstring& from, const std::wstring& to) {
    return MoveFileExW((folder + from).c_str(), (folder + to).c_str(), 0) ? 0 : GetLastError();
}

bool isTaken(DWORD err) {
    return err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS;
}

// from -> a free temporary name -> to, each step without replacing; when the second step
// fails the entry goes back to from.
DWORD moveThroughTemporary(const std::wstring& folder, const std::wstring& from, const std::wstring& to) {
    std::wstring temp;
    DWORD err = ERROR_ALREADY_EXISTS;
    for (int attempt = 0; attempt < 100 && isTaken(err); ++attempt) {
        temp = L".extchange-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt) + L".tmp";
        err = move(folder, from, temp);
    }
    if (err != 0) return err;
    err = move(folder, temp, to);
    if (err != 0) move(folder, temp, from);
    return err;
}

} // namespace

Folder::Folder(const std::string& path) {
    const std::optional<std::wstring> wpath = wide(path);
    if (!wpath || wpath->empty()) {
        error_ = ERROR_INVALID_NAME;
        return;
    }
    const DWORD attributes = GetFileAttributesW(wpath->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error_ = static_cast<int>(GetLastError());
        return;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error_ = ERROR_DIRECTORY;
        return;
    }
    path_ = path;
    if (path_.back() != '\\' && path_.back() != '/') path_ += '\\';
}

Folder::~Folder() = default;

int Folder::renameNoReplace(const std::string& oldName, const std::string& newName) {
    if (error_) return error_;
    const std::wstring folder = *wide(path_);
    const std::optional<std::wstring> from = wide(oldName);
    const std::optional<std::wstring> to = wide(newName);
    if (!from || !to || !core::isPlainName(oldName, core::windowsRules) ||
        !core::isPlainName(newName, core::windowsRules))
        return ERROR_INVALID_NAME;
    if (*from == *to)
        return GetFileAttributesW((folder + *from).c_str()) != INVALID_FILE_ATTRIBUTES ? 0 : GetLastError();

    const bool caseOnly = equalIgnoringCase(*from, *to);
    const DWORD err = move(folder, *from, *to);
    if (!caseOnly || !(err == 0 || isTaken(err))) return static_cast<int>(err);
    // A case-only change: some systems (Wine) report success and keep the old spelling,
    // others refuse it as taken although the only entry is the source itself.
    if (storedSpelling(folder, *to) == *from) return static_cast<int>(moveThroughTemporary(folder, *from, *to));
    return static_cast<int>(err);
}

} // namespace os
