#pragma once

#include <QApplication>
#include <QIcon>

// Tooltips: shown after the pointer has rested this long, taken away after the second.
inline constexpr int TooltipDelayMs = 500;
inline constexpr int TooltipDurationMs = 2500;

// The application object: an error that escapes an event handler is shown in the error box
// and the event loop goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The program's icon: the hicolor theme's icon named after the program's id where the
// program runs from its install (programDir/../share/icons/hicolor holds it), else the
// pictures linked in.
QIcon programIcon(const QString& programDir);
