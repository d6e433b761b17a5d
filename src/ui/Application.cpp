#include "ui/Application.h"

#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QProxyStyle>
#include <exception>

#include "os/FileTypes.h"
#include "ui/MessageDlg.h"

namespace {

// Tooltip timing: shown once the pointer has rested 500 ms (the time each widget's
// tooltip stays up is set where the tooltip is given).
class TooltipTiming : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return TooltipDelayMs;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setStyle(new TooltipTiming);
    // The pictures are linked in from a static library; nothing else would pull them in.
    Q_INIT_RESOURCE(resources);
    setWindowIcon(QIcon(QStringLiteral(":/icons/mainicon.xpm")));
    // Type names and other texts that Qt looks up by locale are to come in Japanese.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    setQuitOnLastWindowClosed(true);
    os::setupIconTheme();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowErrorBox(QString());
    }
    return true;
}

void reportErrors(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
}

QString TApplication::title() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}
