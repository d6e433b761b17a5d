#include "core/NameRules.h"

#include <algorithm>

namespace core {

std::string folderPrefix(std::string_view folderPath, const PathRules& rules) {
    std::string prefix(folderPath);
    if (prefix.empty() || prefix.back() != rules.separator) prefix += rules.separator;
    return prefix;
}

FolderPathPieces splitFolderPath(std::string_view path, const PathRules& rules) {
    const auto isSeparator = [&](char c) { return rules.separators.find(c) != std::string_view::npos; };
    FolderPathPieces pieces;
    std::size_t root = 0;
    if (!rules.driveLetters) {
        while (root < path.size() && isSeparator(path[root])) ++root;
        root = std::min<std::size_t>(root, 1);
    } else if (path.size() >= 2 && path[1] == ':') {
        root = path.size() >= 3 && isSeparator(path[2]) ? 3 : 2;  // "C:\" or a bare "C:"
    } else if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        // "\\server\share\": the server and the share are the root.
        std::size_t at = 2;
        for (int part = 0; part < 2 && at < path.size(); ++part) {
            while (at < path.size() && !isSeparator(path[at])) ++at;
            if (part == 0 && at < path.size()) ++at;
        }
        root = at < path.size() ? at + 1 : at;
    }
    pieces.rootLength = root;
    for (std::size_t start = root; start < path.size();) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        if (end > start) {
            pieces.begins.push_back(start);
            pieces.ends.push_back(end);
        }
        start = end + 1;
    }
    return pieces;
}

std::string addExtension(std::string_view name, std::string_view ext) {
    std::string result;
    result.reserve(name.size() + 1 + ext.size());
    result.append(name).append(1, '.').append(ext);
    return result;
}

std::string changeExtension(std::string_view name, std::string_view ext, const PathRules& rules) {
    const std::size_t stop = name.find_last_of(rules.changeStops);
    const std::string_view stem = (stop != std::string_view::npos && name[stop] == '.') ? name.substr(0, stop) : name;
    return addExtension(stem, ext);
}

bool isPlainName(std::string_view newName, const PathRules& rules) {
    if (newName.empty() || newName == "." || newName == "..") return false;
    // The name is searched once for each character it may not hold (memchr), not the set of
    // them once for each of its characters: a batch asks this of every name, twice.
    const auto holds = [newName](char c) { return newName.find(c) != std::string_view::npos; };
    return !holds('\0') && std::none_of(rules.notInNames.begin(), rules.notInNames.end(), holds);
}

}  // namespace core
