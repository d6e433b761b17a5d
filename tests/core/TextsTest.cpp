// Every text the user sees, written out here as the program must show it, character for
// character (half-width katakana included), and compared with what the program holds.
#include <gtest/gtest.h>

#include <string>

#include "core/ErrorText.h"
#include "core/Texts.h"

namespace {

struct TextRow {
    const char* row;
    std::string held;
    std::string expected;
};

TEST(Texts, EachTextIsExactlyAsWritten) {
    // clang-format off
    const TextRow rows[] = {
        // Main window
        {"MainCaption", texts::MainCaption, "拡張子の追加・変更"},
        {"Label2", texts::Label2, "拡張子を変更したいﾌｧｲﾙを選択して"},
        {"Label3", texts::Label3, "追加か変更ﾎﾞﾀﾝを押してください。"},
        {"Label1", texts::Label1, "表示したいﾌｧｲﾙの種類:"},
        {"InitialMask", texts::InitialMask, "*.*"},
        {"AddCaption", texts::AddCaption, "追加"},
        {"ChangeCaption", texts::ChangeCaption, "変更"},
        {"CloseCaption", texts::CloseCaption, "閉じる"},
        {"AddHint", texts::AddHint, "拡張子を無条件に追加します。"},
        {"ChangeHint", texts::ChangeHint,
         "拡張子を変更します。ﾌｧｲﾙ名の最後のﾋﾟﾘｵﾄﾞから後を拡張子と判断します。"},
        // Extension dialog
        {"ExtCaption", texts::ExtCaption, "拡張子の指定"},
        {"ExtPrompt", texts::ExtPrompt, "拡張子を入力してください。"},
        {"ExtPeriod", texts::ExtPeriod, "．"},
        {"OkCaption", texts::OkCaption, "OK"},
        {"CancelCaption", texts::CancelCaption, "ｷｬﾝｾﾙ"},
        // Message boxes
        {"WarningTitle", texts::WarningTitle, "警告"},
        {"ErrorTitle", texts::ErrorTitle, "ｴﾗｰ"},
        {"InformationTitle", texts::InformationTitle, "情報"},
        {"ConfirmationTitle", texts::ConfirmationTitle, "確認"},
        // Commands
        {"NoSelection", texts::NoSelection, "ﾌｧｲﾙが選択されていません。"},
        {"ConfirmAdd", texts::ConfirmAdd, "拡張子を追加します。いいですか？"},
        {"ConfirmChange", texts::ConfirmChange, "拡張子を変更します。いいですか？"},
        {"RenameFailedHead", texts::RenameFailedHead, "ﾌｧｲﾙ"},
        {"RenameFailedTail", texts::RenameFailedTail, "が変更できませんでした。"},
        {"RenameLeftHead", texts::RenameLeftHead, "ﾌｧｲﾙは"},
        {"RenameLeftTail", texts::RenameLeftTail, "にあります。"},
        // Details table headers
        {"GridHeader0", texts::GridHeaders[0], "No."},
        {"GridHeader1", texts::GridHeaders[1], " "},
        {"GridHeader2", texts::GridHeaders[2], "名前"},
        {"GridHeader3", texts::GridHeaders[3], "ｻｲｽﾞ"},
        {"GridHeader4", texts::GridHeaders[4], "ﾌｧｲﾙの種類"},
        {"GridHeader5", texts::GridHeaders[5], "更新日"},
        {"GridHeader6", texts::GridHeaders[6], "更新時間"},
        // Errors, by code
        {"Error2", core::errorText(2), "ﾌｧｲﾙが見つかりません"},
        {"Error3", core::errorText(3), "不正なﾌｧｲﾙ名です"},
        {"Error4", core::errorText(4), "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
        {"Error5", core::errorText(5), "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
        {"Error100", core::errorText(100), "ﾌｧｲﾙの末尾以降を読み込みました"},
        {"Error101", core::errorText(101), "ﾃﾞｨｽｸがいっぱいです"},
        {"Error106", core::errorText(106), "入力値が数値ではありません"},
        {"Error21", core::errorText(21), "I/O ｴﾗｰ (21)"},
        {"ErrIoFormat", texts::ErrIoFormat, "I/O ｴﾗｰ (%d)"},
    };
    // clang-format on
    for (const TextRow& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(r.held, r.expected);
    }
}

}  // namespace
