#include "ui/Application.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QProxyStyle>
#include <QTranslator>

#include "kinds/IconTheme.h"
#include "os/Volumes.h"
#include "ui/controls/Accessibility.h"
#include "ui/controls/Fonts.h"
#include "ui/controls/MessageDlg.h"
#include "ui/controls/Pictures.h"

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

// Qt takes X11 unless the session type says Wayland, and gives up when there is no X
// display. A session that offers a Wayland display and no X display gets Wayland, with X11
// still tried after it. A platform chosen by the user (QT_QPA_PLATFORM) is left alone.
int& withPlatformChosen(int& argc) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    return argc;
}

// While the application object connects to the display, Qt's messages are held back: where no
// display answers, Qt would print its plug-in diagnostics and abort; the user gets one line
// instead, and exit code 1.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};
QtMessageHandler qtHandler = nullptr;
QList<HeldMessage>* heldBack = nullptr;

void passMessagesOn();

void holdBack(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && !text.contains(QLatin1String("platform plugin"))) {
        // Some other end: said as Qt says it.
        passMessagesOn();
        qt_message_output(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        // What was tried, from the variables that chose it.
        QByteArrayList tried;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            if (const QByteArray value = qgetenv(name); !value.isEmpty()) tried << QByteArray(name) + "=" + value;
        // A Wayland display given, and Qt without its Wayland plug-in: that is what to mend.
        const bool noWaylandPlugin = std::any_of(heldBack->cbegin(), heldBack->cend(), [](const HeldMessage& m) {
            return m.text.contains(QLatin1String("Could not find the Qt platform plugin \"wayland"));
        });
        const QByteArray why = tried.isEmpty() ? QByteArray("set DISPLAY or WAYLAND_DISPLAY")
                               : noWaylandPlugin
                                   ? "Qt's Wayland plug-in is missing, install qt6-wayland: " + tried.join(", ")
                                   : "none answers: " + tried.join(", ");
        std::fprintf(stderr, "extchange: no display to open the window on (%s)\n", why.constData());
        std::_Exit(1);
    }
    heldBack->append({type, context.file, context.function, context.category, context.line, text});
}

int& holdingMessagesBack(int& argc) {
    heldBack = new QList<HeldMessage>;
    qtHandler = qInstallMessageHandler(holdBack);
    return withPlatformChosen(argc);
}

// The display answered: what was held back goes out as Qt would have printed it.
void passMessagesOn() {
    qInstallMessageHandler(qtHandler);
    for (const HeldMessage& m : *heldBack) {
        const QMessageLogContext context(m.file.constData(), m.line, m.function.constData(), m.category.constData());
        qt_message_output(m.type, context, m.text);
    }
    delete heldBack;
    heldBack = nullptr;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(holdingMessagesBack(argc), argv) {
    passMessagesOn();
    setStyle(new TooltipTiming);
    installAccessibleRoles();
    os::quietDrivePrompts();
    // The program's default face is the System face: Qt's own texts (the edit field's context
    // menu, tooltips) are Japanese, and a line edit lays an empty text out in the default face
    // as it is made, which would load a Latin face at start-up for nothing.
    setFont(systemFont());
    // The pictures are linked in from a static library; nothing else would pull them in.
    Q_INIT_RESOURCE(resources);
    // The menu entry's name: the Wayland app id, so that the window and its entry match.
    setDesktopFileName(QStringLiteral(EXTCHANGE_APP_ID));
    // Type names and other texts that Qt looks up by locale are to come in Japanese.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Texts that Qt draws itself (the edit field's context menu) from Qt's own Japanese
    // catalogue: one file opened by its full name. Every text of ours is set explicitly
    // and never goes through it.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
    else
        delete qtTexts;
    setQuitOnLastWindowClosed(true);
    kinds::setupIconTheme();
    setWindowIcon(programIcon(applicationDirPath()));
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

QIcon programIcon(const QString& programDir) {
    const QString appId = QGuiApplication::desktopFileName();
    // One look beside the program: an installed copy keeps its icon in the hicolor theme of
    // its own prefix, <prefix>/share/icons next to <prefix>/bin. The files are named with
    // their sizes, so none is read before the window asks for that size. A search of the
    // user's icon theme by name would probe every folder of breeze and hicolor at start-up.
    const QString theme = QDir::cleanPath(programDir + QStringLiteral("/../share/icons/hicolor"));
    const QString file = QStringLiteral("/apps/") + appId + QStringLiteral(".png");
    if (QFile::exists(theme + QStringLiteral("/32x32") + file)) {
        QIcon icon;
        // Window icons: larger sizes only make the window's icon property bigger.
        for (const int side : {16, 24, 32, 48, 64}) {
            icon.addFile(theme + QStringLiteral("/%1x%1").arg(side) + file, QSize(side, side));
        }
        return icon;
    }
    // The program's own pictures, read in their known formats: adding them by file name would
    // have every image plug-in loaded to tell what the files are.
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(loadPicture(QStringLiteral(":/icons/mainicon.xpm"))));
    icon.addPixmap(QPixmap::fromImage(loadPicture(QStringLiteral(":/icons/mainicon-64.rgba"))));
    return icon;
}
