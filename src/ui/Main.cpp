#include "ui/Main.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include "core/AppError.h"
#include "core/Texts.h"
#include "kinds/SystemFileKinds.h"
#include "names/NameCodec.h"
#include "os/CurrentDir.h"
#include "os/Refusal.h"
#include "ui/Application.h"
#include "ui/controls/Accessibility.h"
#include "ui/controls/BitBtn.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/DriveComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/FileListBox.h"
#include "ui/controls/FolderReading.h"
#include "ui/controls/Fonts.h"
#include "ui/controls/MessageDlg.h"
#include "ui/controls/StringGrid.h"

TMainForm* MainForm = nullptr;

namespace {

// Fixed sizes of the aligned panels.
constexpr int StripHeight = 49;  // Panel1 at the top, Panel4 at the bottom
constexpr int LeftWidth = 209;   // Panel2

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A panel in the button colour with a one-pixel bevel, raised or sunken.
QFrame* makePanel(QWidget* parent, QFrame::Shadow bevel) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | bevel);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Button);
    panel->setFocusPolicy(Qt::NoFocus);
    return panel;
}

QLabel* makeLabel(QWidget* parent, const char* caption, int left, int top) {
    auto* label = new QLabel(text(caption), parent);
    label->setFont(systemFont());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

TBitBtn* makeButton(QWidget* parent, const char* caption, const char* glyph, const QRect& bounds) {
    auto* button = new TBitBtn(text(caption), QString::fromUtf8(glyph), parent);
    button->setFont(systemFont());
    button->setGeometry(bounds);
    // The window has no default button: Enter and Esc press none of these.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

TMainForm::TMainForm(std::unique_ptr<FileKindSource> kinds, QWidget* parent)
    : QWidget(parent), kinds_(kinds ? std::move(kinds) : systemFileKinds()) {
    setWindowTitle(text(texts::MainCaption));
    setFont(pGothicFont());
    setBackgroundRole(QPalette::Button);

    Panel1 = makePanel(this, QFrame::Raised);
    Label2 = makeLabel(Panel1, texts::Label2, 14, 8);
    Label3 = makeLabel(Panel1, texts::Label3, 94, 26);

    Panel4 = makePanel(this, QFrame::Raised);
    AddBitBtn = makeButton(Panel4, texts::AddCaption, ":/glyphs/hand.xpm", {88, 8, 97, 33});
    AddBitBtn->setToolTip(text(texts::AddHint));
    AddBitBtn->setToolTipDuration(TooltipDurationMs);
    ChangeBitBtn = makeButton(Panel4, texts::ChangeCaption, ":/glyphs/hand.xpm", {208, 8, 97, 33});
    ChangeBitBtn->setToolTip(text(texts::ChangeHint));
    ChangeBitBtn->setToolTipDuration(TooltipDurationMs);
    BitBtn1 = makeButton(Panel4, texts::CloseCaption, ":/glyphs/door.xpm", {328, 8, 89, 33});

    Panel2 = makePanel(this, QFrame::Raised);
    // The controls of the left and client strips all show the System face: their panels have
    // it too, so that no control measures a first text in another face as it is made (which
    // would load that face at start-up for nothing).
    Panel2->setFont(systemFont());
    DriveComboBox1 = new TDriveComboBox(Panel2);
    DriveComboBox1->setFont(systemFont());
    DriveComboBox1->setGeometry(15, 8, 186, 24);
    DirectoryListBox1 = new TDirectoryListBox(Panel2);
    DirectoryListBox1->setFont(systemFont());
    DirectoryListBox1->setGeometry(16, 40, 183, 241);
    Label1 = makeLabel(Panel2, texts::Label1, 16, 304);
    Edit1 = new TEdit(text(texts::InitialMask), Panel2);
    Edit1->setFont(systemFont());
    Edit1->setGeometry(16, 328, 177, 26);
    // For screen readers: the filter field named by its label, the lists by what they show.
    Label1->setBuddy(Edit1);
    DriveComboBox1->setAccessibleName(text(texts::DrivesName));
    DriveComboBox1->setAccessibleDescription(text(texts::DrivesName));  // Linux names it by its text
    DirectoryListBox1->setAccessibleName(text(texts::FoldersName));

    Panel3 = makePanel(this, QFrame::Sunken);
    Panel3->setFont(systemFont());
    FileListBox1 = new TFileListBox(Panel3);
    FileListBox1->setFont(systemFont());
    StringGrid1 = new TStringGrid(Panel3);
    StringGrid1->setFont(systemFont());
    StringGrid1->setGeometry(56, 145, 129, 192);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    StringGrid1->hide();
    FileListBox1->setAccessibleName(text(texts::FilesName));
    // The details table is never shown: not offered to screen readers as a table either.
    setAccessibleRole(StringGrid1, QAccessible::Client);
    setAccessibleRole(this, QAccessible::Window);  // a frame, as a main window is

    setTabOrder(DriveComboBox1, DirectoryListBox1);
    setTabOrder(DirectoryListBox1, Edit1);
    setTabOrder(Edit1, FileListBox1);
    setTabOrder(FileListBox1, AddBitBtn);
    setTabOrder(AddBitBtn, ChangeBitBtn);
    setTabOrder(ChangeBitBtn, BitBtn1);

    DriveComboBox1->setDirList(DirectoryListBox1);
    DirectoryListBox1->setFileList(FileListBox1);

    connect(DriveComboBox1, &TDriveComboBox::changed, this,
            [this](const FolderReading& reading) { reportErrors([&] { DriveComboBox1Change(reading); }); });
    connect(DirectoryListBox1, &TDirectoryListBox::changed, this,
            [this](const FolderReading& reading) { reportErrors([&] { DirectoryListBox1Change(reading); }); });
    connect(Edit1, &TEdit::keyDown, this,
            [this](int& key, Qt::KeyboardModifiers shift) { reportErrors([&] { Edit1KeyDown(key, shift); }); });
    connect(AddBitBtn, &QPushButton::clicked, this, [this] { reportErrors([this] { AddBitBtnClick(); }); });
    connect(ChangeBitBtn, &QPushButton::clicked, this, [this] { reportErrors([this] { ChangeBitBtnClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { reportErrors([this] { BitBtn1Click(); }); });

    resize(LayoutWidth, LayoutHeight);
    layoutPanels();

    reportErrors([this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

void TMainForm::setVisible(bool visible) {
    if (visible && !shownOnce_) {
        shownOnce_ = true;
        firstShowing();
    }
    QWidget::setVisible(visible);
}

void TMainForm::firstShowing() {
    // The start folder is read once for the details table and the two lists; one that cannot
    // be read (deleted under the program) is reported once.
    core::SysError err;
    const std::string folder = os::currentDir(err);
    // The program has not entered its start folder itself: it does so first, as with any
    // folder it lists (on a thread of its own, given up on after a few seconds), and one it
    // cannot enter is reported. One on a share that does not answer is not read at all.
    const core::SysError entering = folder.empty() ? core::SysError() : os::setCurrentDir(folder);
    const FolderReading reading = os::refusalOf(entering) == os::Refusal::NotAnswering
                                      ? FolderReading{folder, entering, std::make_shared<os::FolderEntries>()}
                                      : readCurrentFolder(folder);
    reportErrors([&] { DriveComboBox1->initFrom(reading); });
    reportErrors([&] {
        if (folder.empty()) throw systemError(err);
        DirectoryListBox1->initFrom(reading);
        FileListBox1->setDirectory(reading);
        if (entering) throw systemError(entering);
    });

    placeFirstTime();
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous() && !focusWidget()) DriveComboBox1->setFocus();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
    if (shownOnce_) holdMinimumWidth();
    layoutPanels();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        FormClose();
        emit formClosed();
    }
    event->accept();
}

void TMainForm::layoutPanels() {
    // Top strip first, then bottom, then left, then the client strip takes what is left.
    const int w = width();
    const int h = height();
    const int top = std::min(StripHeight, h);
    const int bottom = std::min(StripHeight, h - top);
    const int middle = h - top - bottom;
    const int left = std::min(LeftWidth, w);
    Panel1->setGeometry(0, 0, w, top);
    Panel4->setGeometry(0, h - bottom, w, bottom);
    Panel2->setGeometry(0, top, left, middle);
    Panel3->setGeometry(left, top, w - left, middle);
    // The file list fills the client strip inside its one-pixel bevel.
    FileListBox1->setGeometry(1, 1, std::max(0, Panel3->width() - 2), std::max(0, Panel3->height() - 2));
}

void TMainForm::BitBtn1Click() {
    close();
}

void TMainForm::Edit1KeyDown(int& key, Qt::KeyboardModifiers /*shift*/) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) FileListBox1->setMask(names::encodeName(Edit1->text()));
}

void TMainForm::DriveComboBox1Change(const FolderReading& reading) {
    SetDataToGrid(reading);
}

void TMainForm::DirectoryListBox1Change(const FolderReading& reading) {
    SetDataToGrid(reading);
}
