#pragma once

#include <functional>

// What the details table of the main window shows to its tests.

// The number of distinct bitmaps held in IconBitmaps.
int HeldIconBitmaps();

// When set, runs inside SetIcon just before the row's bitmap is put in its slot; an exception it
// throws fails that SetIcon the way a refused bitmap would.
extern std::function<void(int row)> SetIconFault;
