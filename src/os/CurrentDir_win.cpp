/*
 * Sets and reads the process's current directory through win32Calls(), with paths turned from
 * bytes to wide text and back.
 */
#include "os/CurrentDir.h"

#include "os/Wide_win.h"
#include "os/Win32Calls_win.h"

#include <vector>

namespace os {

core::SysError setCurrentDir(const std::string& path) {
    const std::optional<std::wstring> wpath = wide(path);
    if (!wpath) return InvalidName;
    return win32Calls().setCurrentDirectory(wpath->c_str()) ? core::SysError() : lastError();
}

std::string currentDir(core::SysError& err) {
    err = {};
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = win32Calls().getCurrentDirectory(static_cast<DWORD>(buf.size()), buf.data());
        if (n == 0) break;
        // On success n leaves out the terminating zero, so it stays below the size: 259 characters
        // still fit in 260.
        if (n < buf.size()) return narrow(std::wstring_view(buf.data(), n));
        buf.resize(n);  // n counts the terminating zero when the buffer is too small
    }
    err = lastError();
    return {};
}

}  // namespace os
