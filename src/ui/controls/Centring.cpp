#include "ui/controls/Centring.h"

#include <algorithm>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

void place(QWidget* window, QScreen* screen) {
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->geometry().center());
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    window->move(frame.topLeft());
}

// Waits for the window's first expose after it is mapped: its frame is known then, and the
// window is placed again by it when it differs from the one counted at first.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, QScreen* screen, QMargins counted)
        : QObject(window), window_(window), screen_(screen), counted_(counted) {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose)
            QMetaObject::invokeMethod(
                this, [this] { settle(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void settle() {
        if (!window_->windowHandle()) return;
        const QMargins frame = window_->windowHandle()->frameMargins();
        if (frame.isNull()) return;  // not framed yet, or never
        if (frame != counted_ && screen_) place(window_, screen_);
        deleteLater();
    }

    QWidget* window_;
    QPointer<QScreen> screen_;
    QMargins counted_;
};

}  // namespace

void centreByFrame(QWidget* window, QScreen* screen) {
    if (!screen) return;
    window->winId();  // the frame is known once the window exists, where the platform tells it
    place(window, screen);
    new FrameWatch(window, screen, window->windowHandle()->frameMargins());
}
