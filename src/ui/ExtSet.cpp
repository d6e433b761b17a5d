#include "ui/ExtSet.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include "core/Texts.h"
#include "ui/controls/BitBtn.h"
#include "ui/controls/Centring.h"
#include "ui/controls/Fonts.h"

namespace {

// Enter and Esc count only without Shift, Ctrl or Alt; the keypad's Enter is still Enter.
bool plainKey(const QKeyEvent* key) {
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TExtForm::TExtForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QString::fromUtf8(texts::ExtCaption));
    // A fixed dialog frame: title bar and close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(239, 107);
    setFont(systemFont());

    Label1 = new QLabel(QString::fromUtf8(texts::ExtPrompt), this);
    Label1->setFont(systemFont());
    Label1->setGeometry(16, 8, 208, 18);

    Label2 = new QLabel(QString::fromUtf8(texts::ExtPeriod), this);
    Label2->setGeometry(72, 40, 16, 18);

    ExtEdit = new QLineEdit(QStringLiteral("ExtEdit"), this);
    ExtEdit->setGeometry(88, 32, 49, 26);
    Label1->setBuddy(ExtEdit);  // screen readers name the field by the prompt

    BitBtn1 = new TBitBtn(QString::fromUtf8(texts::OkCaption), QStringLiteral(":/glyphs/ok.xpm"), this);
    BitBtn1->setGeometry(32, 72, 75, 25);
    BitBtn2 = new TBitBtn(QString::fromUtf8(texts::CancelCaption), QStringLiteral(":/glyphs/cancel.xpm"), this);
    BitBtn2->setGeometry(136, 72, 81, 25);

    // Enter and Esc are handled here alone (see eventFilter), so the buttons do not take
    // the default role over from each other as the focus moves.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    BitBtn1->setDefault(true);

    setTabOrder(ExtEdit, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    for (QWidget* w : {static_cast<QWidget*>(ExtEdit), static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2)})
        w->installEventFilter(this);

    connect(BitBtn1, &QPushButton::clicked, this, &TExtForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TExtForm::BitBtn2Click);

    ExtEdit->setFocus();
    FormCreate();
}

void TExtForm::FormCreate() {
    Tag = 0;
    ExtEdit->clear();
}

void TExtForm::BitBtn1Click() {
    Tag = 1;
    reject();  // the modal result carries nothing; Tag is the outcome
}

void TExtForm::BitBtn2Click() {
    Tag = 0;
    reject();
}

bool TExtForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (plainKey(key)) {
            if (watched == BitBtn2)
                BitBtn2->click();
            else
                BitBtn1->click();
        }
        return true;
    case Qt::Key_Escape:
        if (plainKey(key)) BitBtn2->click();
        return true;
    default: return QDialog::eventFilter(watched, event);
    }
}

void TExtForm::keyPressEvent(QKeyEvent* event) {
    // Keys that reach the form itself (no child has the focus): the same rule.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (plainKey(event)) BitBtn1->click();
        return;
    case Qt::Key_Escape:
        if (plainKey(event)) BitBtn2->click();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

void TExtForm::showEvent(QShowEvent* event) {
    // Centred on the screen the owner is on, whatever the owner's own position.
    centreByFrame(this, parentWidget() ? parentWidget()->screen() : screen());
    QDialog::showEvent(event);
}
