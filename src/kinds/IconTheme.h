#pragma once

namespace kinds {

// Points Qt at the system icon themes and selects breeze; call once after the application
// object exists.
void setupIconTheme();

}  // namespace kinds
