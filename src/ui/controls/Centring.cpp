#include "ui/controls/Centring.h"

#include <algorithm>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Where the window's frame goes: centred on the screen, inside its free area.
QPoint placeFor(const QWidget* window, const QScreen* screen) {
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->geometry().center());
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    return frame.topLeft();
}

void place(QWidget* window, QScreen* screen) {
    window->move(placeFor(window, screen));
}

// Waits for the window's frame to be known once it is mapped (at its expose, or at the move
// or activation that the window manager's framing brings), and places the window again by it
// while its frame does not stand where it should.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget* window, QScreen* screen) : QObject(window), window_(window), screen_(screen) {
        window->windowHandle()->installEventFilter(this);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            QMetaObject::invokeMethod(
                this, [this] { settle(); }, Qt::QueuedConnection);
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Once framed, the window is placed again whenever its frame does not stand where it should,
    // for a second and a few tries: a window manager may still move it after telling its frame.
    // Then it is left alone.
    void settle() {
        if (!window_->windowHandle() || !screen_) return;
        const QMargins frame = window_->windowHandle()->frameMargins();
        if (frame.isNull()) return;  // not framed yet, or never
        if (!framed_) {
            framed_ = true;
            QTimer::singleShot(1000, this, [this] { deleteLater(); });
        }
        if (window_->frameGeometry().topLeft() != placeFor(window_, screen_) && ++tries_ <= 4) place(window_, screen_);
    }

    QWidget* window_;
    QPointer<QScreen> screen_;
    bool framed_ = false;
    int tries_ = 0;
};

}  // namespace

void centreByFrame(QWidget* window, QScreen* screen) {
    if (!screen) return;
    window->winId();  // the frame is known once the window exists, where the platform tells it
    place(window, screen);
    new FrameWatch(window, screen);
}
