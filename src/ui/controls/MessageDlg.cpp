#include "ui/controls/MessageDlg.h"

#include "ui/controls/Accessibility.h"
#include "ui/controls/Centring.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include "core/ErrorText.h"
#include "core/Texts.h"
#include "ui/controls/Fonts.h"

namespace {

// The text of a box, wrapped at word boundaries where they fit and anywhere inside a word
// (a long file name) where none does, so that nothing is cut off.
class WrappedText : public QLabel {
public:
    WrappedText(const QString& text, QWidget* parent) : QLabel(text, parent) { setTextFormat(Qt::PlainText); }

    // Sets the width, and the height that the wrapped text takes at that width.
    void fitWidth(int width) {
        QTextLayout layout;
        setFixedSize(width, layOut(layout, width));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QTextLayout layout;
        const int used = layOut(layout, width());
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        layout.draw(&painter, QPointF(0, std::max(0, (height() - used) / 2)));
    }

private:
    int layOut(QTextLayout& layout, int width) const {
        QString shown = text();
        shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
        layout.setText(shown);
        layout.setFont(font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        qreal y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        return static_cast<int>(std::ceil(y));
    }
};

// The box itself. A QDialog of our own rather than QMessageBox: Qt's Japanese translation
// renames its buttons and its button roles decide Esc and the close box differently.
class MessageBox : public QDialog {
public:
    MessageBox(const QString& title, QStyle::StandardPixmap icon, const QString& text, bool withCancel)
        : QDialog(QApplication::activeWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                                                    | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                    | Qt::WindowCloseButtonHint),
          withCancel_(withCancel) {
        setWindowTitle(title);
        setFont(systemFont());

        auto* iconLabel = new QLabel(this);
        const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(iconSize));
        iconLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

        auto* textLabel = new WrappedText(text, this);
        // The width of the longest line, up to half the screen, so short texts stay on one
        // line and long ones wrap well inside the screen.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        int textWidth = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            textWidth = std::max(textWidth, textLabel->fontMetrics().horizontalAdvance(line));
        textLabel->fitWidth(std::min(textWidth + 2, screen.width() / 2));

        auto* top = new QHBoxLayout;
        top->setSpacing(12);
        top->addWidget(iconLabel, 0, Qt::AlignTop);
        top->addWidget(textLabel, 1);

        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addStretch(1);
        auto* ok = addButton(buttons, QString::fromUtf8(texts::OkCaption), mrOk);
        if (withCancel) addButton(buttons, QString::fromUtf8(texts::CancelCaption), mrCancel);
        buttons->addStretch(1);

        auto* layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->setContentsMargins(16, 16, 16, 12);
        layout->setSpacing(16);
        layout->addLayout(top);
        layout->addLayout(buttons);

        ok->setDefault(true);
        ok->setFocus();

        adjustSize();
        centreByFrame(this, QGuiApplication::primaryScreen());

        // Screen readers take the box for an alert and read its text as it comes up.
        setAccessibleRole(this, QAccessible::AlertMessage);
        setAccessibleDescription(text);
    }

    // The close box and anything else that rejects the box give Cancel's value.
    void reject() override { done(mrCancel); }

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        announceAlert(this);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            done(withCancel_ ? mrCancel : mrOk);
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    QPushButton* addButton(QHBoxLayout* row, const QString& caption, int result) {
        auto* button = new QPushButton(caption, this);
        button->setAutoDefault(true);
        button->setMinimumWidth(75);
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        row->addWidget(button);
        return button;
    }

    bool withCancel_;
};

int runBox(const QString& title, QStyle::StandardPixmap icon, const QString& text, bool withCancel) {
    MessageBox box(title, icon, text, withCancel);
    return box.exec();
}

}  // namespace

int MessageDlg(const QString& text, MsgKind kind, bool withCancel) {
    switch (kind) {
    case MsgKind::Warning:
        return runBox(QString::fromUtf8(texts::WarningTitle), QStyle::SP_MessageBoxWarning, text, withCancel);
    case MsgKind::Error:
        return runBox(QString::fromUtf8(texts::ErrorTitle), QStyle::SP_MessageBoxCritical, text, withCancel);
    case MsgKind::Information:
        return runBox(QString::fromUtf8(texts::InformationTitle), QStyle::SP_MessageBoxInformation, text, withCancel);
    case MsgKind::Confirmation:
        return runBox(QString::fromUtf8(texts::ConfirmationTitle), QStyle::SP_MessageBoxQuestion, text, withCancel);
    }
    return mrCancel;
}

void ShowErrorBox(const QString& text) {
    const std::string shown = core::withPeriod(text.toUtf8().toStdString());
    runBox(applicationTitle(), QStyle::SP_MessageBoxCritical, QString::fromStdString(shown), false);
}

void reportErrors(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
}

QString applicationTitle() {
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) name.chop(4);  // as the taskbar names it
    return name;
}
