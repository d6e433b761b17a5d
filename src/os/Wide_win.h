#pragma once

// Between the program's UTF-8 names and the wide strings of the Win32 calls.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/SysError.h"
#include "os/Utf16.h"

namespace os {

// text for a W call; nothing when it is not text (the caller reports ERROR_INVALID_NAME).
inline std::optional<std::wstring> wide(std::string_view text) {
    std::optional<std::u16string> u16 = toUtf16(text);
    if (!u16) return std::nullopt;
    return std::wstring(u16->begin(), u16->end());
}

// What a W call gave, as the program's UTF-8.
inline std::string narrow(std::wstring_view text) {
    return toUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

inline core::SysError lastError() {
    return core::SysError::fromWin32(GetLastError());
}

inline const core::SysError InvalidName = core::SysError::fromWin32(ERROR_INVALID_NAME);

}  // namespace os
