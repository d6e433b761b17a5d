#pragma once

// Every text the user sees, exactly as written (UTF-8), half-width katakana included.
namespace texts {

// Main window
inline constexpr const char* MainCaption = "拡張子の追加・変更";
inline constexpr const char* Label2 = "拡張子を変更したいﾌｧｲﾙを選択して";
inline constexpr const char* Label3 = "追加か変更ﾎﾞﾀﾝを押してください。";
inline constexpr const char* Label1 = "表示したいﾌｧｲﾙの種類:";
inline constexpr const char* InitialMask = "*.*";
inline constexpr const char* AddCaption = "追加";
inline constexpr const char* ChangeCaption = "変更";
inline constexpr const char* CloseCaption = "閉じる";
inline constexpr const char* AddHint = "拡張子を無条件に追加します。";
inline constexpr const char* ChangeHint = "拡張子を変更します。ﾌｧｲﾙ名の最後のﾋﾟﾘｵﾄﾞから後を拡張子と判断します。";
// Names that screen readers give the controls that have no label of their own.
inline constexpr const char* DrivesName = "ﾄﾞﾗｲﾌﾞ";
inline constexpr const char* FoldersName = "ﾌｫﾙﾀﾞ";
inline constexpr const char* FilesName = "ﾌｧｲﾙ";

// Extension dialog
inline constexpr const char* ExtCaption = "拡張子の指定";
inline constexpr const char* ExtPrompt = "拡張子を入力してください。";
inline constexpr const char* ExtPeriod = "．";
inline constexpr const char* OkCaption = "OK";
inline constexpr const char* CancelCaption = "ｷｬﾝｾﾙ";

// Message box titles
inline constexpr const char* WarningTitle = "警告";
inline constexpr const char* ErrorTitle = "ｴﾗｰ";
inline constexpr const char* InformationTitle = "情報";
inline constexpr const char* ConfirmationTitle = "確認";

// Commands
inline constexpr const char* NoSelection = "ﾌｧｲﾙが選択されていません。";
inline constexpr const char* ConfirmAdd = "拡張子を追加します。いいですか？";
inline constexpr const char* ConfirmChange = "拡張子を変更します。いいですか？";
inline constexpr const char* RenameFailedHead = "ﾌｧｲﾙ";
inline constexpr const char* RenameFailedTail = "が変更できませんでした。";
// Added on a line of its own when a case-only change could neither finish nor go back.
inline constexpr const char* RenameLeftHead = "ﾌｧｲﾙは";
inline constexpr const char* RenameLeftTail = "にあります。";

// Details table headers, columns 0 to 6
inline constexpr const char* GridHeaders[7] = {
    "No.", " ", "名前", "ｻｲｽﾞ", "ﾌｧｲﾙの種類", "更新日", "更新時間",
};

// Error codes
inline constexpr const char* ErrFileNotFound = "ﾌｧｲﾙが見つかりません";
inline constexpr const char* ErrInvalidName = "不正なﾌｧｲﾙ名です";
inline constexpr const char* ErrTooManyOpen = "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます";
inline constexpr const char* ErrAccessDenied = "ﾌｧｲﾙへのｱｸｾｽが拒否されました";
inline constexpr const char* ErrReadPastEnd = "ﾌｧｲﾙの末尾以降を読み込みました";
inline constexpr const char* ErrDiskFull = "ﾃﾞｨｽｸがいっぱいです";
inline constexpr const char* ErrNotNumber = "入力値が数値ではありません";
inline constexpr const char* ErrIoFormat = "I/O ｴﾗｰ (%d)";

}  // namespace texts
