#include "ModalDriver.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QWidget>

ModalDriver::ModalDriver() {
    connect(&timer_, &QTimer::timeout, this, &ModalDriver::poll);
    timer_.start(5);
}

ModalDriver& ModalDriver::then(Answer answer) {
    answers_.push_back(std::move(answer));
    return *this;
}

void ModalDriver::poll() {
    // Wait until the modal answered last has gone before answering the next one: a box
    // shown in a loop may come up again at the same address.
    if (current_ && current_->isVisible()) return;
    current_ = nullptr;

    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;

    Seen seen;
    seen.title = modal->windowTitle();
    QStringList texts;
    for (QLabel* label : modal->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) texts << label->text();
    }
    seen.text = texts.join("\n");
    current_ = modal;
    if (answers_.empty()) {
        // A box no one expected fails the test that brought it up; it is then rejected so
        // that the test can go on and report whatever else went wrong.
        if (!closeTheRest_)
            ADD_FAILURE() << "a modal that no answer was queued for: \"" << seen.title.toStdString()
                          << "\": " << seen.text.toStdString();
        seen_.push_back(seen);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    seen.answered = true;
    seen_.push_back(seen);
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    answer(modal);
}

ModalDriver::Answer ModalDriver::typeAndEnter(const QString& text) {
    return [text](QWidget* modal) {
        QWidget* focus = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClicks(focus, text);
        QTest::keyClick(focus, Qt::Key_Return);
    };
}

ModalDriver::Answer ModalDriver::pressEnter() {
    return [](QWidget* modal) { QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Return); };
}

ModalDriver::Answer ModalDriver::pressEscape() {
    return [](QWidget* modal) { QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape); };
}

ModalDriver::Answer ModalDriver::clickButton(const QString& caption) {
    return [caption](QWidget* modal) {
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
            if (b->text() == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        qWarning("ModalDriver: no button '%s'", qPrintable(caption));
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    };
}

ModalDriver::Answer ModalDriver::closeBox() {
    return [](QWidget* modal) {
        // What the title bar's close box asks of the window.
        modal->close();
    };
}
