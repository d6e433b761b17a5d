#include "os/Memory.h"

namespace os {

// The Windows heap gives large blocks back when they are freed.
void returnFreeMemory() {}

}  // namespace os
