/*
 * Drives the main window the way a user would, with simulated mouse and key events, and compares
 * the modal boxes met on the way with expected ones. A test builds the window on a folder, selects
 * names, queues answers in a ModalDriver and presses a button; the answers run while that press is
 * still in progress. Afterwards the boxes the driver recorded are checked against Box values built
 * from the program's own texts.
 */
#include "CommandWindow.h"
#include "Files.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <QTest>
#include <sstream>

#include "core/Texts.h"
#include "os/CurrentDir.h"
#include "ui/controls/BitBtn.h"
#include "ui/controls/FileListBox.h"

// The directory is entered before the form is made, so the window starts out in that folder.
// Failures are recorded with ADD_FAILURE because the ASSERT macros return from the function, which
// a constructor does not allow.
CommandWindow::CommandWindow(const std::string& folder) {
    if (os::setCurrentDir(folder)) ADD_FAILURE() << "cannot enter " << folder;
    form_ = std::make_unique<TMainForm>();
    form_->show();
    if (!QTest::qWaitForWindowExposed(form_.get())) ADD_FAILURE() << "main window not exposed";
}

CommandWindow::~CommandWindow() {
    // The window is gone before cwd_ puts the former directory back.
    form_.reset();
}

// Adds to whatever is already selected, and takes only the first entry that matches each name.
void CommandWindow::select(const std::vector<std::string>& names) {
    TFileListBox* list = form_->FileListBox1;
    for (const std::string& wanted : names) {
        bool found = false;
        for (int i = 0; i < list->count() && !found; ++i) {
            if (list->name(i) == wanted) {
                list->setSelected(i, true);
                found = true;
            }
        }
        if (!found) ADD_FAILURE() << "not listed: " << wanted;
    }
}

std::vector<std::string> CommandWindow::listed() const {
    std::vector<std::string> out;
    for (int i = 0; i < form_->FileListBox1->count(); ++i) out.emplace_back(form_->FileListBox1->name(i));
    return out;
}

int CommandWindow::selected() const {
    return form_->FileListBox1->selCount();
}

void CommandWindow::pressAdd() {
    QTest::mouseClick(form_->AddBitBtn, Qt::LeftButton);
}

void CommandWindow::pressChange() {
    QTest::mouseClick(form_->ChangeBitBtn, Qt::LeftButton);
}

QString failureText(const QString& fullPath) {
    return QString::fromUtf8(texts::RenameFailedHead) + fullPath + QString::fromUtf8(texts::RenameFailedTail);
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        // Printable ASCII, 0x20 to 0x7e, has key codes that keyClick can send. Anything else, such
        // as half-width kana, has none here and travels as the text of an unknown key, pressed and
        // released.
        if (ch.unicode() >= 0x20 && ch.unicode() < 0x7f) {
            QTest::keyClick(widget, static_cast<char>(ch.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
}

Box dialogBox() {
    // The text is left empty, so only the title is compared.
    return {texts::ExtCaption, {}};
}

Box confirmBox(bool change) {
    return {texts::ConfirmationTitle, QString::fromUtf8(change ? texts::ConfirmChange : texts::ConfirmAdd)};
}

Box errorBox(const QString& fullPath) {
    return {texts::ErrorTitle, failureText(fullPath)};
}

void expectBoxes(const ModalDriver& driver, const std::vector<Box>& expected) {
    const auto& seen = driver.seen();
    // A wrong count ends this function only, not the calling test, so a test that goes on to index
    // seen() needs its own size check.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].title, QString::fromUtf8(expected[i].title));
        if (!expected[i].text.isEmpty()) {
            EXPECT_EQ(seen[i].text, expected[i].text);
        }
        EXPECT_TRUE(seen[i].answered);
    }
}

namespace answer {

ModalDriver::Answer typeAndKey(const QString& text, int key) {
    // The text and key are captured by value because the answer runs later, when the box is up.
    return [text, key](QWidget* modal) {
        // Keys go to the widget with the focus, or to the box itself when none has it.
        QWidget* focus = modal->focusWidget() ? modal->focusWidget() : modal;
        typeText(focus, text);
        QTest::keyClick(focus, static_cast<Qt::Key>(key));
    };
}

ModalDriver::Answer typeAndClose(const QString& text) {
    return [text](QWidget* modal) {
        QWidget* focus = modal->focusWidget() ? modal->focusWidget() : modal;
        typeText(focus, text);
        modal->close();
    };
}

}  // namespace answer
