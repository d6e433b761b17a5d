#pragma once

#include <functional>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace bench {

// Runs done (by default: quit the event loop) once a window's first frame is painted: the first
// paint event of any widget in it (a window whose client area is covered by opaque children
// gets none itself). done is queued, so the rest of that frame is painted first.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(
        QWidget* window, std::function<void()> done = [] { QCoreApplication::quit(); })
        : window_(window), done_(std::move(done)) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == window_) {
                seen_ = true;
                QTimer::singleShot(0, qApp, done_);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
    std::function<void()> done_;
    bool seen_ = false;
};

}  // namespace bench
