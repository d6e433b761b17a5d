#pragma once

namespace core {

// A refused system call as the OS layer reports it: the errno of a POSIX call or the error
// code of a Win32 call, so that the code shown is always the system's own. Empty (false)
// when the call succeeded.
class SysError {
public:
    enum class Kind : unsigned char { None, Errno, Win32 };

    constexpr SysError() = default;
    // 0 gives the empty error.
    static constexpr SysError fromErrno(int err) { return err ? SysError(Kind::Errno, err) : SysError(); }
    static constexpr SysError fromWin32(unsigned long code) {
        return code ? SysError(Kind::Win32, static_cast<int>(code)) : SysError();
    }

    constexpr Kind kind() const { return kind_; }
    constexpr int value() const { return value_; }
    constexpr explicit operator bool() const { return kind_ != Kind::None; }
    friend constexpr bool operator==(SysError, SysError) = default;

private:
    constexpr SysError(Kind kind, int value) : kind_(kind), value_(value) {}

    Kind kind_ = Kind::None;
    int value_ = 0;
};

}  // namespace core
