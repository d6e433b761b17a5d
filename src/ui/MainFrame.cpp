// The main window's frame: its size and place at the first showing, frame counted, put right
// once where the window manager frames it only later, and the minimum width kept.
#include "ui/Main.h"

#include <algorithm>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QWindow>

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

bool TMainForm::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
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
