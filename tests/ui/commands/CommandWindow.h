#pragma once

#include <QString>

class QWidget;
#include <memory>
#include <string>
#include <vector>

#include "Files.h"
#include "ModalDriver.h"
#include "TempDir.h"
#include "ui/Main.h"

// The real main window, opened on a folder of a fresh temp folder, for driving the Add and
// Change commands. The process's current directory is restored afterwards.
class CommandWindow {
public:
    // Opens the window with the current directory at folder (absolute path).
    explicit CommandWindow(const std::string& folder);
    ~CommandWindow();

    TMainForm& form() { return *form_; }

    // Selects the listed entries with these names; a name not listed fails the test.
    void select(const std::vector<std::string>& names);
    // The listed names, top to bottom, and how many are selected.
    std::vector<std::string> listed() const;
    int selected() const;

    // Presses Add or Change; returns when the whole modal flow is over.
    void pressAdd();
    void pressChange();

private:
    CwdGuard cwd_;
    std::unique_ptr<TMainForm> form_;
};

// The failure text for the file at fullPath, as the error box shows it.
QString failureText(const QString& fullPath);

// Types text into widget key by key; characters outside ASCII go as key events with text.
void typeText(QWidget* widget, const QString& text);

// A modal box the commands bring up: its title and, unless empty, its text.
struct Box {
    const char* title;
    QString text;  // empty: not compared
};
Box dialogBox();                        // the extension dialog
Box confirmBox(bool change);            // the batch's confirmation
Box errorBox(const QString& fullPath);  // one failed rename
// The boxes the driver answered were these, in this order, each answered.
void expectBoxes(const ModalDriver& driver, const std::vector<Box>& expected);

namespace answer {
// Types text into the dialog's field, then presses the key (no modifiers).
ModalDriver::Answer typeAndKey(const QString& text, int key);
// Types text, then closes the dialog by its close box.
ModalDriver::Answer typeAndClose(const QString& text);
}  // namespace answer
