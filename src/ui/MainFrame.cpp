// The main window's frame: its size and place at the first showing, frame counted, put right
// once where the window manager frames it only later, and the minimum width kept.
#include "ui/Main.h"

#include <algorithm>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>

void TMainForm::placeFirstTime() {
    // The layout size counts the frame; where the platform knows the frame before the
    // window is shown, the client area gives way to it.
    winId();
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    frameUsed_ = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                          outer.bottom() - inner.bottom());
    if (size() == QSize(LayoutWidth, LayoutHeight))
        resize(LayoutWidth - frameUsed_.left() - frameUsed_.right(),
               LayoutHeight - frameUsed_.top() - frameUsed_.bottom());

    // Centred once on the primary screen, frame included, by the size at this moment; never
    // again.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize size = frameGeometry().size();
    const int left = std::max(0, (screen.width() - size.width()) / 2);
    const int top = std::max(0, (screen.height() - size.height()) / 2);
    centredAt_ = QPoint(screen.x() + left, screen.y() + top);
    move(centredAt_);

    frameSettled_ = false;
    windowHandle()->installEventFilter(this);
}

// The minimum width as a size hint too, frame counted, so that a window manager never lets a
// drag make the window narrower in the first place (FormResize alone puts it right only after,
// and a window manager in the middle of a drag may not take that request).
void TMainForm::holdMinimumWidth() {
    // A maximised window has no side borders under some window managers: the hint kept from the
    // normal frame is the one the window is restored by.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int least = std::max(0, MinimumWidth - frame.left() - frame.right());
    if (minimumWidth() != least) setMinimumWidth(least);
}

void TMainForm::settleFrame() {
    if (frameSettled_ || !windowHandle()) return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull()) return;  // not known yet, or no frame at all
    frameSettled_ = true;
    holdMinimumWidth();
    windowHandle()->removeEventFilter(this);
    if (frame == frameUsed_) return;  // counted from the start
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    // The size the window is first seen at, frame included (the minimum width applied), at
    // the place it was centred at: one request for the client area inside that frame.
    setGeometry(QRect(centredAt_ + QPoint(frame.left(), frame.top()),
                      QSize(std::max(LayoutWidth, MinimumWidth) - frame.left() - frame.right(),
                            LayoutHeight - frame.top() - frame.bottom())));
}

// A window manager that takes the borders off a maximised window may give the client area
// back at the outer size it had (openbox: 2 pixels wider each time): restored, the window is
// put back at the outer size it had before.
void TMainForm::restoreOuterSize() {
    if (restoreTo_.isEmpty() || !windowHandle()
        || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull()) return;  // not framed again yet
    const QSize outer = restoreTo_;
    restoreTo_ = QSize();
    const QSize inner(outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom());
    if (size() != inner) resize(inner);
}

bool TMainForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates was = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const Qt::WindowStates large = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (!(was & large) && (windowState() & large)) restoreTo_ = frameGeometry().size();
    }
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize: restoreOuterSize(); [[fallthrough]];
    case QEvent::Show:
    case QEvent::WindowActivate: settleFrame(); break;
    default: break;
    }
    return handled;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // Mapped: the frame may be known now; put things right once the expose is handled.
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        QMetaObject::invokeMethod(
            this, [this] { settleFrame(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void TMainForm::FormResize() {
    if (!shownOnce_) return;
    // The frame as the window system reports it: while a window manager reconfigures the
    // window, the frame geometry that Qt has put together can be out of step with the size.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int outer = width() + frame.left() + frame.right();
    if (outer < MinimumWidth) resize(MinimumWidth - frame.left() - frame.right(), height());
}
