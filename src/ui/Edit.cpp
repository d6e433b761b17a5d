/*
 * Raises keyDown before QLineEdit handles the key, while the text is unchanged.
 */
#include "ui/Edit.h"

#include <QKeyEvent>

void TEdit::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    emit keyDown(key, event->modifiers());
    QLineEdit::keyPressEvent(event);
}
