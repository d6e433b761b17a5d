#pragma once

#include <QLineEdit>

// A one-line text field that reports every key press before handling it.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    // key is the Qt key code, passed by reference as the handler may change it.
    void keyDown(int& key, Qt::KeyboardModifiers shift);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
