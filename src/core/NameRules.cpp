#include "core/NameRules.h"

namespace core {

std::string folderPrefix(std::string_view folderPath, const PathRules& rules) {
    std::string prefix(folderPath);
    if (prefix.empty() || prefix.back() != rules.separator)
        prefix += rules.separator;
    return prefix;
}

std::string addExtension(std::string_view name, std::string_view ext) {
    std::string result;
    result.reserve(name.size() + 1 + ext.size());
    result.append(name).append(1, '.').append(ext);
    return result;
}

std::string changeExtension(std::string_view name, std::string_view ext, const PathRules& rules) {
    const std::size_t stop = name.find_last_of(rules.changeStops);
    const std::string_view stem =
        (stop != std::string_view::npos && name[stop] == '.') ? name.substr(0, stop) : name;
    return addExtension(stem, ext);
}

bool isPlainName(std::string_view newName, const PathRules& rules) {
    return !newName.empty() && newName != "." && newName != ".."
        && newName.find_first_of(rules.notInNames) == std::string_view::npos
        && newName.find('\0') == std::string_view::npos;
}

} // namespace core
