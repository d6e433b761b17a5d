#pragma once

#include <functional>
#include <QString>

// The four kinds of message box; the kind sets the title and the icon.
enum class MsgKind { Warning, Error, Information, Confirmation };

// Result values of the two buttons.
enum MsgResult { mrOk = 1, mrCancel = 2 };

// Shows a modal message box centred on the screen with the kind's title and icon, the text
// word-wrapped beside it and the buttons "OK" (and "ｷｬﾝｾﾙ" when withCancel) centred below.
// OK is the default and has the focus; Esc presses Cancel where present, else OK; the
// close box gives mrCancel. Returns the result value of the button that closed it.
int MessageDlg(const QString& text, MsgKind kind, bool withCancel);

// The error box for an error that escaped a handler: the error icon, the application's
// title, one OK button, the text with the period rule applied.
void ShowErrorBox(const QString& text);

// Runs an event handler of ours; an error it raises is shown in the error box here and the
// handler ends. Qt's own code is built without exception support, so an error must never
// unwind through it: every entry from Qt into our handlers goes through this.
void reportErrors(const std::function<void()>& handler);

// The application's title, which the error box carries: the program's file name without its
// folder and without ".exe".
QString applicationTitle();
