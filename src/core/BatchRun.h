#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/PathRules.h"

namespace core {

enum class Command { Add, Change };

// The new plain name for one file under a command.
std::string composeName(Command command, std::string_view name, std::string_view ext,
                        const PathRules& rules = nativeRules());

// Renames each of names (the selected entries, top to bottom) by the command's rule.
// rename(oldName, newName) returns true on success; it is not called when the new name
// would leave the folder (isPlainName false), which counts as a failure. report(oldFullPath)
// is called once for each failure, the full path being folderPrefix(folderPath) + name.
// Names are composed and joined by the given rules, the running system's unless told.
// The list is taken as given: a name produced by the batch is never taken up again.
using RenameFn = std::function<bool(const std::string& oldName, const std::string& newName)>;
using ReportFn = std::function<void(const std::string& oldFullPath)>;
void runBatch(Command command, std::string_view folderPath, std::string_view ext, std::span<const std::string> names,
              const RenameFn& rename, const ReportFn& report, const PathRules& rules = nativeRules());

}  // namespace core
