/*
 * Checks the way from a system error to the sentence shown for it. An errno is mapped to a small
 * set of codes, while a Win32 number is kept as it is; SysError remembers which of the two it
 * holds, and errorCode picks the treatment from that. errorText then turns the code into text, and
 * withPeriod may add a closing period. Table rows run under SCOPED_TRACE, so a failure names its
 * row.
 */
#include "core/ErrorText.h"
#include "core/Texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

TEST(ErrorCodeFromErrno, MapsByMeaning) {
    struct Row {
        const char* row;
        int err;
        int code;
    };
    // Several errnos share one code, as EACCES and EPERM share 5. An errno with no meaning of its
    // own here comes back unchanged; the last rows name the macro on both sides because its number
    // differs between systems.
    const Row rows[] = {
        {"ENOENT", ENOENT, 2},
        {"ENOTDIR", ENOTDIR, 3},
        {"ENAMETOOLONG", ENAMETOOLONG, 3},
        {"EINVAL", EINVAL, 3},
        {"EMFILE", EMFILE, 4},
        {"ENFILE", ENFILE, 4},
        {"EACCES", EACCES, 5},
        {"EPERM", EPERM, 5},
        {"ENOSPC", ENOSPC, 101},
        {"EIO", EIO, 21},
        {"ENXIO", ENXIO, 21},
        {"ENODEV", ENODEV, 21},
        {"ENOTCONN", ENOTCONN, 21},
        {"ETIMEDOUT", ETIMEDOUT, 21},
// Linux only: the Windows C library has no such errno.
#ifdef ENOMEDIUM
        {"ENOMEDIUM", ENOMEDIUM, 21},
        {"ESTALE", ESTALE, 21},
        {"EHOSTDOWN", EHOSTDOWN, 21},
#endif
        {"ELOOP_as_is", ELOOP, ELOOP},
        {"EEXIST_as_is", EEXIST, EEXIST},
        {"EROFS_as_is", EROFS, EROFS},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(core::errorCodeFromErrno(r.err), r.code);
    }
}

TEST(ErrorCode, TheSystemsOwnCode) {
    struct Row {
        const char* row;
        core::SysError err;
        std::string text;
    };
    // Win32 numbers are not regrouped: 123 prints as itself, whereas the errno EINVAL would become
    // 3 and read as an invalid file name.
    const Row rows[] = {
        {"errno_ENOENT", core::SysError::fromErrno(ENOENT), "ﾌｧｲﾙが見つかりません"},
        {"errno_EACCES", core::SysError::fromErrno(EACCES), "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
        {"errno_as_is", core::SysError::fromErrno(ELOOP), "I/O ｴﾗｰ (" + std::to_string(ELOOP) + ")"},
        {"win32_file_not_found", core::SysError::fromWin32(2), "ﾌｧｲﾙが見つかりません"},
        {"win32_path_not_found", core::SysError::fromWin32(3), "不正なﾌｧｲﾙ名です"},
        {"win32_access_denied", core::SysError::fromWin32(5), "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
        {"win32_not_ready", core::SysError::fromWin32(21), "I/O ｴﾗｰ (21)"},
        {"win32_invalid_name", core::SysError::fromWin32(123), "I/O ｴﾗｰ (123)"},
        // 13 is EACCES as an errno but "invalid data" from Win32: never mapped as an errno.
        {"win32_13_is_not_eacces", core::SysError::fromWin32(13), "I/O ｴﾗｰ (13)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        // Each row runs both steps: ENOENT becomes code 2, and code 2 becomes the text for a file
        // not found.
        EXPECT_EQ(core::errorText(core::errorCode(r.err)), r.text);
    }
}

TEST(SysError, ZeroIsNoError) {
    EXPECT_FALSE(core::SysError());
    EXPECT_FALSE(core::SysError::fromErrno(0));
    EXPECT_FALSE(core::SysError::fromWin32(0));
    EXPECT_TRUE(core::SysError::fromErrno(ENOENT));
    // The same number from two sources is not the same error, so comparison has to take the source
    // into account as well.
    EXPECT_NE(core::SysError::fromErrno(2), core::SysError::fromWin32(2));
}

TEST(ErrorText, ExactTextPerCode) {
    struct Row {
        int code;
        std::string text;
    };
    // Codes without a sentence of their own fall back to the general text with the number in
    // parentheses. That includes 0 and negative codes: errorText does not treat 0 as success, so
    // whether there is an error must be asked of SysError.
    const Row rows[] = {
        {2, "ﾌｧｲﾙが見つかりません"},
        {3, "不正なﾌｧｲﾙ名です"},
        {4, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"},
        {5, "ﾌｧｲﾙへのｱｸｾｽが拒否されました"},
        {100, "ﾌｧｲﾙの末尾以降を読み込みました"},
        {101, "ﾃﾞｨｽｸがいっぱいです"},
        {106, "入力値が数値ではありません"},
        {21, "I/O ｴﾗｰ (21)"},
        {40, "I/O ｴﾗｰ (40)"},
        {0, "I/O ｴﾗｰ (0)"},
        {-1, "I/O ｴﾗｰ (-1)"},
        {1, "I/O ｴﾗｰ (1)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(core::errorText(r.code), r.text);
    }
}

TEST(WithPeriod, AppendedWhenLastByteSortsAbovePeriod) {
    struct Row {
        const char* row;
        std::string text;
        std::string shown;
    };
    // The last byte is compared with the period, 0x2E. A hyphen (0x2D) and a closing parenthesis
    // (0x29) sort below it and get nothing; a slash (0x2F) gets one. The last byte of a multi-byte
    // character is 0x80 or more and counts as above, so the comparison must be unsigned: "。" ends
    // in 0x82 and still gains a period. Empty text has no last byte and stays empty.
    const Row rows[] = {
        {"letter", "abc", "abc."},
        {"period", "abc.", "abc."},
        {"hyphen_below_period", "a-", "a-"},
        {"slash_above_period", "a/", "a/."},
        {"empty", "", ""},
        {"multibyte_last", texts::ErrFileNotFound, std::string(texts::ErrFileNotFound) + "."},
        {"ideographic_full_stop", "終わり。", "終わり。."},
        {"io_error_paren", core::errorText(21), "I/O ｴﾗｰ (21)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(core::withPeriod(r.text), r.shown);
    }
}

}  // namespace
