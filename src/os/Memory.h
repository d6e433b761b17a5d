#pragma once

namespace os {

// Hands the pages the allocator holds free back to the system, so that leaving a large folder
// gives back what its listing took. Cheap enough to call once per change of folder.
void returnFreeMemory();

}  // namespace os
