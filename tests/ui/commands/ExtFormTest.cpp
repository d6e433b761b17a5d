// The extension dialog on its own: what it gives back for each way of closing it, its
// layout and where it opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include "CommandWindow.h"
#include "core/Texts.h"
#include "ModalDriver.h"
#include "ui/controls/BitBtn.h"
#include "ui/controls/Fonts.h"
#include "ui/ExtSet.h"

namespace {

// Copies of what a dialog held when it closed, so that the checks can run after the dialog is
// deleted.
struct Outcome {
    int tag;
    QString text;
    int modalResult;
};

// Runs one dialog owned by owner, answered by answer.
Outcome runDialog(QWidget& owner, ModalDriver::Answer answer) {
    // The driver has to hold its answer before exec() starts, because exec() blocks until
    // something closes the dialog.
    ModalDriver driver;
    driver.then(std::move(answer));
    auto* form = new TExtForm(&owner);
    const int result = form->exec();
    // Tag and the text are read after exec() returns and before the delete, while the form and its
    // field still exist.
    Outcome out{form->Tag, form->ExtEdit->text(), result};
    delete form;
    EXPECT_TRUE(driver.finished());
    return out;
}

// What has the focus: "field", or a button's caption.
QString focusName(QWidget* modal) {
    // Asks the dialog for its own focus widget, which is known even when the window is not the
    // active one.
    QWidget* focus = modal->focusWidget();
    if (!focus) return "none";
    if (focus->inherits("QLineEdit")) return "field";
    if (auto* button = qobject_cast<QAbstractButton*>(focus)) return button->text();
    return focus->metaObject()->className();
}

// Types into the field, tabs to a control, notes which one has the focus and presses the key
// there. The answer copies its arguments but writes through focusSeen, so that string must live
// until the dialog has closed.
ModalDriver::Answer typeTabsAndKey(const QString& text, int tabs, int key, Qt::KeyboardModifiers modifiers,
                                   QString* focusSeen) {
    return [=](QWidget* modal) {
        QWidget* focus = modal->focusWidget();
        typeText(focus, text);
        for (int i = 0; i < tabs; ++i) {
            // Looks the focus widget up again for each Tab, since the previous Tab has moved it.
            // With 2 tabs the first goes to the field and the second to OK, leaving Cancel
            // focused.
            QTest::keyClick(modal->focusWidget(), Qt::Key_Tab);
        }
        *focusSeen = focusName(modal);
        QTest::keyClick(modal->focusWidget(), static_cast<Qt::Key>(key), modifiers);
    };
}

// A key with a modifier that must do nothing, then a plain key that closes the dialog.
ModalDriver::Answer modifiedThenPlain(const QString& text, int modifiedKey, Qt::KeyboardModifiers modifiers,
                                      int plainKey, bool* stayedOpen) {
    // Captures by value, so text and keys outlive this call. The bool behind stayedOpen belongs to
    // the caller and must outlast the dialog.
    return [=](QWidget* modal) {
        QWidget* focus = modal->focusWidget();
        typeText(focus, text);
        QTest::keyClick(focus, static_cast<Qt::Key>(modifiedKey), modifiers);
        *stayedOpen = modal->isVisible();
        // Closes the dialog in the normal case. Without a second, plain key, exec() would go on
        // waiting after an ignored one.
        QTest::keyClick(focus, static_cast<Qt::Key>(plainKey));
    };
}

class ExtForm : public ::testing::Test {
protected:
    void SetUp() override {
        owner.resize(300, 200);
        owner.move(0, 0);
        owner.show();
        // Waits until the owner is really on screen, so that dialogs open over a shown window and
        // not one still being mapped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }
    QWidget owner;
};

// One row of the table below. tag is the expected result, and typed must come back unchanged,
// including its spaces and periods.
struct KeyCase {
    const char* name;
    QString typed;
    int tabs;  // Tab presses before the key: 1 reaches OK, 2 reaches Cancel
    int key;
    int tag;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;  // the keypad's keys carry KeypadModifier
};

// Enter acts on the focused button and not always on OK: with 0 or 1 tabs it gives Tag 1, with 2
// tabs it presses Cancel and gives 0. Esc gives 0 from each of the three places.
TEST_F(ExtForm, KeysGiveTagAndExactText) {
    const KeyCase cases[] = {
        {"EnterInField", "bak", 0, Qt::Key_Return, 1},
        {"KeypadEnterInField", "bak", 0, Qt::Key_Enter, 1, Qt::KeypadModifier},
        {"KeypadEnterOnOk", "bak", 1, Qt::Key_Enter, 1, Qt::KeypadModifier},
        {"KeypadEnterOnCancel", "bak", 2, Qt::Key_Enter, 0, Qt::KeypadModifier},
        {"EscInField", "bak", 0, Qt::Key_Escape, 0},
        {"EnterOnOk", "bak", 1, Qt::Key_Return, 1},
        {"EscOnOk", "bak", 1, Qt::Key_Escape, 0},
        {"EnterOnCancel", "bak", 2, Qt::Key_Return, 0},
        {"EscOnCancel", "bak", 2, Qt::Key_Escape, 0},
        {"EmptyEnter", "", 0, Qt::Key_Return, 1},
        {"SpacesAndPeriods", QStringLiteral("  .tar. gz  "), 0, Qt::Key_Return, 1},
        {"Japanese", QStringLiteral("ﾃｷｽﾄ．日本"), 0, Qt::Key_Return, 1},
        {"Long", QString(300, QLatin1Char('x')), 0, Qt::Key_Return, 1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString focusSeen;
        const Outcome out = runDialog(owner, typeTabsAndKey(c.typed, c.tabs, c.key, c.modifiers, &focusSeen));
        EXPECT_EQ(out.tag, c.tag);
        EXPECT_EQ(out.text, c.typed);
        EXPECT_EQ(out.modalResult, QDialog::Rejected);  // the outcome is Tag alone
        // Indexed by the number of tabs: 0 is the field, 1 is OK and 2 is Cancel. This proves that
        // the key was sent to the control the row means.
        const QString focusWanted[] = {"field", QString::fromUtf8(texts::OkCaption),
                                       QString::fromUtf8(texts::CancelCaption)};
        EXPECT_EQ(focusSeen, focusWanted[c.tabs]);
    }
}

// The ways out that use the mouse or the window frame. OK with an empty field still gives 1, so
// the dialog itself does not reject empty input.
TEST_F(ExtForm, ButtonsAndCloseBox) {
    struct Case {
        const char* name;
        ModalDriver::Answer answer;
        int tag;
    };
    const Case cases[] = {
        {"ClickOkEmpty", ModalDriver::clickButton("OK"), 1},
        {"ClickCancel", ModalDriver::clickButton(QString::fromUtf8(texts::CancelCaption)), 0},
        {"CloseBox", answer::typeAndClose("bak"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = runDialog(owner, c.answer);
        EXPECT_EQ(out.tag, c.tag);
    }
}

// Each plain key gives the opposite tag to its modified key. If Shift+Enter were accepted, Tag
// would be 1, but the Esc that follows must give 0.
TEST_F(ExtForm, EnterAndEscWithModifiersDoNothing) {
    struct Case {
        const char* name;
        int modifiedKey;
        Qt::KeyboardModifiers modifiers;
        int plainKey;
        int tag;  // what the plain key gives afterwards
    };
    const Case cases[] = {
        {"ShiftEnter", Qt::Key_Return, Qt::ShiftModifier, Qt::Key_Escape, 0},
        {"CtrlEnter", Qt::Key_Return, Qt::ControlModifier, Qt::Key_Escape, 0},
        {"AltEnter", Qt::Key_Return, Qt::AltModifier, Qt::Key_Escape, 0},
        {"ShiftEsc", Qt::Key_Escape, Qt::ShiftModifier, Qt::Key_Return, 1},
        {"CtrlEsc", Qt::Key_Escape, Qt::ControlModifier, Qt::Key_Return, 1},
        {"AltEsc", Qt::Key_Escape, Qt::AltModifier, Qt::Key_Return, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool stayedOpen = false;
        const Outcome out =
            runDialog(owner, modifiedThenPlain("bak", c.modifiedKey, c.modifiers, c.plainKey, &stayedOpen));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(out.tag, c.tag);
        EXPECT_EQ(out.text, "bak");
    }
}

TEST_F(ExtForm, TwoRunsInARowStartEmptyWithTagZero) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ModalDriver driver;
        // Start values that the dialog cannot produce here. If the answer never ran, -1 and
        // "unset" would fail the checks for 0 and the empty text.
        int tagAtOpen = -1;
        QString textAtOpen = "unset";
        TExtForm* form = new TExtForm(&owner);
        driver.then([&](QWidget* modal) {
            auto* shown = qobject_cast<TExtForm*>(modal);
            // Inside the lambda a failed ASSERT leaves only the lambda. It still keeps the lines
            // below from using a null or wrong form.
            ASSERT_EQ(shown, form);
            tagAtOpen = shown->Tag;
            textAtOpen = shown->ExtEdit->text();
            EXPECT_EQ(modal->focusWidget(), shown->ExtEdit);
            // typeAndEnter returns an answer, which is called here at once on the open dialog,
            // after its starting state has been noted.
            ModalDriver::typeAndEnter("first")(modal);
        });
        // Tag must be 0 even before exec(), so closing the dialog without a choice reads as
        // Cancel.
        EXPECT_EQ(form->Tag, 0);
        form->exec();
        EXPECT_EQ(tagAtOpen, 0);
        EXPECT_EQ(textAtOpen, "");
        EXPECT_EQ(form->Tag, 1);
        EXPECT_EQ(form->ExtEdit->text(), "first");
        delete form;
    }
}

TEST_F(ExtForm, Layout) {
    // Never shown: the layout must be complete after construction. The form lives on the stack and
    // is destroyed before owner, so its parent does not delete it a second time.
    TExtForm form(&owner);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8(texts::ExtCaption));
    EXPECT_EQ(form.size(), QSize(239, 107));
    // Minimum and maximum equal to the size mean that the user cannot resize the dialog.
    EXPECT_EQ(form.minimumSize(), QSize(239, 107));
    EXPECT_EQ(form.maximumSize(), QSize(239, 107));
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_EQ(form.font().family(), systemFont().family());
    EXPECT_EQ(form.parentWidget(), &owner);

    EXPECT_EQ(form.Label1->geometry(), QRect(16, 8, 208, 18));
    EXPECT_EQ(form.Label1->text(), QString::fromUtf8(texts::ExtPrompt));
    EXPECT_EQ(form.Label2->geometry(), QRect(72, 40, 16, 18));
    EXPECT_EQ(form.Label2->text(), QString::fromUtf8(texts::ExtPeriod));
    EXPECT_EQ(form.ExtEdit->geometry(), QRect(88, 32, 49, 26));
    EXPECT_EQ(form.ExtEdit->text(), "");
    EXPECT_EQ(form.BitBtn1->geometry(), QRect(32, 72, 75, 25));
    EXPECT_EQ(form.BitBtn1->text(), QString::fromUtf8(texts::OkCaption));
    // The default button is the one that Enter in the field presses.
    EXPECT_TRUE(form.BitBtn1->isDefault());
    EXPECT_EQ(form.BitBtn2->geometry(), QRect(136, 72, 81, 25));
    EXPECT_EQ(form.BitBtn2->text(), QString::fromUtf8(texts::CancelCaption));
    EXPECT_EQ(form.Tag, 0);

    // Tab order: field, OK, Cancel.
    EXPECT_EQ(form.ExtEdit->nextInFocusChain(), form.BitBtn1);
    EXPECT_EQ(form.BitBtn1->nextInFocusChain(), form.BitBtn2);
}

TEST_F(ExtForm, OpensCentredOnTheScreenWhereverTheOwnerIs) {
    // The whole screen, including any space kept for panels, is the area the dialog must be
    // centred on.
    const QRect screen = owner.screen()->geometry();
    // The second position puts the 300 by 200 owner near the far corner. On a 1024 by 768 screen
    // that is (704, 528), so a dialog centred on its owner would land far from the middle.
    for (const QPoint ownerAt : {QPoint(0, 0), QPoint(screen.width() - 320, screen.height() - 240)}) {
        SCOPED_TRACE(ownerAt.x());
        owner.move(ownerAt);
        QRect shownAt;
        runDialog(owner, [&](QWidget* modal) {
            // Under a window manager, by the frame it gives once the dialog is mapped.
            if (QGuiApplication::platformName() == "xcb") {
                // The window manager adds the frame and may move the window some time after it is
                // shown. This keeps handling events until the frame differs from the contents and
                // its centre is within 1 pixel vertically, or the wait times out.
                EXPECT_TRUE(QTest::qWaitFor([&] {
                    return modal->frameGeometry() != modal->geometry()
                           && std::abs(modal->frameGeometry().center().y() - screen.center().y()) <= 1;
                }));
            }
            // Measured while the dialog is still open, then close() ends the exec() inside
            // runDialog.
            shownAt = modal->frameGeometry();
            modal->close();
        });
        // A default QRect is invalid, so this stops the test if the answer never stored a
        // position.
        ASSERT_TRUE(shownAt.isValid());
        // QRect::center() rounds to whole pixels, so odd and even sizes may differ by 1 without
        // being off centre.
        EXPECT_LE(std::abs(shownAt.center().x() - screen.center().x()), 1);
        EXPECT_LE(std::abs(shownAt.center().y() - screen.center().y()), 1);
    }
}

}  // namespace
