/*
 * Selects the drive-aware backslash path rules for builds that compile this definition.
 */
#include "core/PathRules.h"

namespace core {

const PathRules& nativeRules() {
    return windowsRules;
}

}  // namespace core
