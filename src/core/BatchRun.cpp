/*
 * Composes each new name, checks it and hands it to the caller's rename; a failure is reported and
 * the batch goes on.
 */
#include "core/BatchRun.h"

#include "core/NameRules.h"

namespace core {

std::string composeName(Command command, std::string_view name, std::string_view ext, const PathRules& rules) {
    return command == Command::Add ? addExtension(name, ext) : changeExtension(name, ext, rules);
}

void runBatch(Command command, std::string_view folderPath, std::string_view ext, std::span<const std::string> names,
              const RenameFn& rename, const ReportFn& report, const PathRules& rules) {
    const std::string prefix = folderPrefix(folderPath, rules);
    for (const std::string& name : names) {
        const std::string newName = composeName(command, name, ext, rules);
        // The check comes first: ext "a/b" turns "x" into "x.a/b", which is reported without
        // rename being called.
        if (!isPlainName(newName, rules) || !rename(name, newName)) report(prefix + name);
    }
}

}  // namespace core
