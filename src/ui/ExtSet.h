#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class TBitBtn;

// The extension dialog: asks for one extension. Tag is 1 only when closed by OK.
class TExtForm : public QDialog {
    Q_OBJECT
public:
    explicit TExtForm(QWidget* owner);

    TBitBtn* BitBtn1 = nullptr;  // OK
    TBitBtn* BitBtn2 = nullptr;  // Cancel
    QLabel* Label1 = nullptr;
    QLineEdit* ExtEdit = nullptr;
    QLabel* Label2 = nullptr;

    int Tag = 0;

    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
