#include "os/Folder.h"

#include <algorithm>

namespace os {

std::string Folder::temporaryName(const std::string& name, unsigned n) {
    std::string suffix = ".extchange-tmp";
    if (n > 1) suffix += std::to_string(n);
    constexpr std::size_t NameMax = 255;  // bytes, on most file systems
    std::size_t keep = std::min(name.size(), NameMax - suffix.size());
    // Cut before a UTF-8 continuation byte, never inside a character.
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return name.substr(0, keep) + suffix;
}

}  // namespace os
