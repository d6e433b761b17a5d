// The Add and Change commands of the main window.
#include "ui/Main.h"

#include <QLineEdit>
#include <string>
#include <vector>

#include "core/BatchRun.h"
#include "core/NameRules.h"
#include "core/Texts.h"
#include "names/NameCodec.h"
#include "os/AnsweringFolder.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/FileListBox.h"
#include "ui/controls/MessageDlg.h"
#include "ui/ExtSet.h"

namespace {

// A full path for display: each piece decoded on its own, since a folder and a name in it may
// be in different encodings; the separators as they stand. (A Shift-JIS trail byte is never
// '/'; on Windows paths are UTF-8.)
QString displayPath(const std::string& path) {
    const core::FolderPathPieces pieces = core::splitFolderPath(path);
    QString shown = names::shownName(path.substr(0, pieces.rootLength));
    std::size_t from = pieces.rootLength;
    for (std::size_t i = 0; i < pieces.ends.size(); ++i) {
        // What stands between two names is separators alone: kept as they are.
        const std::size_t begin = pieces.begins[i], end = pieces.ends[i];
        shown += QString::fromLatin1(path.data() + from, static_cast<qsizetype>(begin - from));
        shown += names::shownName(path.substr(begin, end - begin));
        from = end;
    }
    return shown + QString::fromLatin1(path.data() + from, static_cast<qsizetype>(path.size() - from));
}

}  // namespace

void TMainForm::AddBitBtnClick() {
    runCommand(core::Command::Add);
}

void TMainForm::ChangeBitBtnClick() {
    runCommand(core::Command::Change);
}

void TMainForm::runCommand(core::Command command) {
    if (FileListBox1->selCount() == 0) {
        MessageDlg(QString::fromUtf8(texts::NoSelection), MsgKind::Warning, false);
        return;
    }

    QString typed;
    {
        TExtForm extForm(this);  // for the span of this command only
        extForm.exec();
        if (extForm.Tag != 1) return;
        typed = extForm.ExtEdit->text();
    }

    const char* confirm = command == core::Command::Change ? texts::ConfirmChange : texts::ConfirmAdd;
    if (MessageDlg(QString::fromUtf8(confirm), MsgKind::Confirmation, true) != mrOk) return;

    const std::string folderPath = DirectoryListBox1->FolderPath();
    const std::vector<std::string> names = FileListBox1->selectedNames();
    // Renamed in the folder listed, which is the current directory, or not at all; a share
    // that stops answering holds no rename longer than a few seconds.
    os::AnsweringFolder folder(folderPath, true);
    std::string leftAt;  // where the last failed rename left its file, when not under its name
    core::runBatch(
        command, folderPath, names::encodeName(typed), names,
        [&folder, &leftAt](const std::string& oldName, const std::string& newName) {
            leftAt.clear();
            return !folder.renameNoReplace(oldName, newName, &leftAt);
        },
        [&leftAt, &folderPath](const std::string& oldFullPath) {
            QString text = QString::fromUtf8(texts::RenameFailedHead) + displayPath(oldFullPath)
                           + QString::fromUtf8(texts::RenameFailedTail);
            if (!leftAt.empty()) {
                text += QLatin1Char('\n') + QString::fromUtf8(texts::RenameLeftHead)
                        + displayPath(core::folderPrefix(folderPath) + leftAt)
                        + QString::fromUtf8(texts::RenameLeftTail);
                leftAt.clear();
            }
            MessageDlg(text, MsgKind::Error, false);
        });
    FileListBox1->Reread();
}
