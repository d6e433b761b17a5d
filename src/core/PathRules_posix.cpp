/*
 * Selects the '/'-only path rules for builds that compile this definition.
 */
#include "core/PathRules.h"

namespace core {

const PathRules& nativeRules() {
    return posixRules;
}

}  // namespace core
