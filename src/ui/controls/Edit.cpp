/*
 * Directly connected keyDown handlers run before QLineEdit changes the text.
 */
#include "ui/controls/Edit.h"

#include <QKeyEvent>

void TEdit::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    emit keyDown(key, event->modifiers());
    QLineEdit::keyPressEvent(event);
}
