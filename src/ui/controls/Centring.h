#pragma once

class QScreen;
class QWidget;

// Centres a top-level window on screen by its frame and keeps it inside the screen's free area.
// Where a window manager frames the window only once it is mapped, it is placed once more as
// soon as that frame is known.
void centreByFrame(QWidget* window, QScreen* screen);
