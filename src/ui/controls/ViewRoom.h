#pragma once

// Qt's item views keep some bytes a row for the longest list they have laid out, past any
// reset. A control whose list went from a long one to a small part of it gives its view a
// fresh layout (or a fresh header), which lets that room go.
inline bool leftALongList(int former, int now) {
    constexpr int LongList = 10000;  // rows
    return former >= LongList && now < former / 4;
}
