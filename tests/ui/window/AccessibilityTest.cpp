// What a screen reader is told, through Qt's accessibility interface: the main window is a
// frame, every control has a name (the edit fields by their labels, with the label relation),
// the message boxes are alerts that hold their text, and the hidden details table offers no
// table.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "ModalDriver.h"
#include "ui/controls/BitBtn.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/DriveComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/FileListBox.h"
#include "ui/controls/MessageDlg.h"
#include "ui/controls/StringGrid.h"
#include "ui/ExtSet.h"
#include "WindowFixture.h"

namespace {

QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// True when the label is given as the label of the widget.
bool labelledBy(QWidget* widget, QLabel* label) {
    for (const auto& [other, relation] : accessible(widget)->relations(QAccessible::Label))
        if (other->object() == label) return true;
    return false;
}

// Every interface below iface, itself included.
void collect(QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& out) {
    out.push_back(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i)) collect(child, out);
}

using Accessibility = WindowTest;

TEST_F(Accessibility, MainWindowIsAFrameAndEveryControlHasAName) {
    dir_.mkdir("sub");
    dir_.touch("a.txt");
    TMainForm* form = showActive();

    EXPECT_EQ(QAccessible::Window, accessible(form)->role());
    EXPECT_EQ(QString::fromUtf8("拡張子の追加・変更"), accessible(form)->text(QAccessible::Name));

    EXPECT_EQ(QString::fromUtf8("表示したいﾌｧｲﾙの種類:"), accessible(form->Edit1)->text(QAccessible::Name));
    EXPECT_TRUE(labelledBy(form->Edit1, form->Label1));
    // On Linux Qt names a drop-down list by its current text; what it is comes as its description.
    EXPECT_FALSE(accessible(form->DriveComboBox1)->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(QString::fromUtf8("ﾄﾞﾗｲﾌﾞ"), accessible(form->DriveComboBox1)->text(QAccessible::Description));
    EXPECT_EQ(QString::fromUtf8("ﾌｫﾙﾀﾞ"), accessible(form->DirectoryListBox1)->text(QAccessible::Name));
    EXPECT_EQ(QString::fromUtf8("ﾌｧｲﾙ"), accessible(form->FileListBox1)->text(QAccessible::Name));
    for (QWidget* button : {static_cast<QWidget*>(form->AddBitBtn), static_cast<QWidget*>(form->ChangeBitBtn),
                            static_cast<QWidget*>(form->BitBtn1)})
        EXPECT_FALSE(accessible(button)->text(QAccessible::Name).isEmpty());

    // The details table: no table, no cells, to anyone who walks the window.
    EXPECT_NE(QAccessible::Table, accessible(form->StringGrid1)->role());
    std::vector<QAccessibleInterface*> all;
    collect(accessible(form), all);
    for (QAccessibleInterface* iface : all) {
        EXPECT_NE(QAccessible::Table, iface->role());
        EXPECT_NE(QAccessible::Cell, iface->role());
    }
}

TEST_F(Accessibility, ExtensionFieldIsNamedByItsPrompt) {
    TMainForm* form = showActive();
    TExtForm dialog(form);
    EXPECT_EQ(dialog.Label1->text(), accessible(dialog.ExtEdit)->text(QAccessible::Name));
    EXPECT_TRUE(labelledBy(dialog.ExtEdit, dialog.Label1));
}

// (The announcement itself, an Alert event as each box comes up, is not seen here: the
// offscreen platform has no accessibility bridge, and Qt drops the events without one.)
TEST_F(Accessibility, MessageBoxesAreAlertsThatHoldTheirText) {
    showActive();
    struct Seen {
        QAccessible::Role role = QAccessible::NoRole;
        QString description;
    };
    std::vector<Seen> seen;
    const auto look = [&](QWidget* modal) {
        seen.push_back({accessible(modal)->role(), accessible(modal)->text(QAccessible::Description)});
        ModalDriver::pressEnter()(modal);
    };
    ModalDriver driver;
    driver.then(look).then(look);
    MessageDlg(QString::fromUtf8("よろしいですか?"), MsgKind::Confirmation, true);
    ShowErrorBox(QString::fromUtf8("ﾌｧｲﾙが見つかりません"));

    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(QAccessible::AlertMessage, seen[0].role);
    EXPECT_EQ(QString::fromUtf8("よろしいですか?"), seen[0].description);
    EXPECT_EQ(QAccessible::AlertMessage, seen[1].role);
    EXPECT_EQ(QString::fromUtf8("ﾌｧｲﾙが見つかりません."), seen[1].description);
}

}  // namespace
